#pragma once

#include "engine/clean/mail_domains.h"
#include "engine/extract/public_suffixes.h"
#include "engine/lists/list_file.h"
#include "engine/lists/list_operations.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The list cleaner: the checks a list's owner makes before using a list, each chosen on its own,
// run over a loaded list without changing it. Every entry a check has something to say about gets a
// finding (the check, the verdict and why); nothing is written until applyCleaning(), which writes
// the list as the other list operations do and keeps whatever entries the user chose to keep.
// Orvane never connects to a mail server: the mail check asks DNS only.

// The data files, in the folder of domains.ini.
inline constexpr std::string_view kRolesFile = "roles.txt";
inline constexpr std::string_view kDisposableFile = "disposable_domains.txt";
inline constexpr std::string_view kOwnDisposableFile = "disposable_domains_own.txt"; // the user's additions
inline constexpr std::string_view kMailDomainsFile = "mail_domains.txt";

// The closing text of applyCleaning().
inline constexpr std::string_view kListCleanedText = "The list has been cleaned.";

// The checks, in the order they look at an entry and in which their findings are reported. An entry
// that one check drops is looked at by no later check; but under TypoMode::Fix an address whose
// domain the strict check drops for its ending alone (".con") is fixed by the typo check instead.
enum class CleanCheck : std::uint8_t {
    Strict,     // the extraction's strict check: syntax and public suffix
    Excluded,   // listed in the user's exclusion file (address, @domain or * pattern)
    Role,       // the local part names a function, not a person (info@, noreply@, postmaster@, ...)
    Disposable, // a throwaway-mail domain, or a subdomain of one
    Typo,       // a mistyped common mail domain; the detail is the suggested address
    Mail,       // DNS says the domain takes no mail (no such domain, null MX, no records)
};
inline constexpr std::size_t kCleanCheckCount = 6;

// The check's name in reports and counts: "strict", "exclude", "role", "disposable", "typo", "mx".
std::string_view cleanCheckName(CleanCheck check);

enum class CleanVerdict : std::uint8_t {
    Dropped, // the entry leaves the list
    Kept,    // reported only (a typo under TypoMode::Report); the entry stays as it is
    Fixed,   // the entry is replaced by the finding's detail (a typo under TypoMode::Fix)
    Unknown, // DNS did not answer (time-out, server failure): the entry stays
};

// "dropped", "kept", "fixed", "unknown".
std::string_view cleanVerdictName(CleanVerdict verdict);

enum class TypoMode : std::uint8_t { Off, Report, Fix };

// Which checks run, and what they read. Everything is off by default.
struct CleanOptions {
    bool strict = false;
    bool roles = false;
    bool disposable = false;
    TypoMode typos = TypoMode::Off;
    bool mx = false;
    // The exclusion file; empty: no exclusion check.
    std::string excludePath;

    // The folder of domains.ini, where the cleaner's data files lie (roles.txt, disposable_domains.txt,
    // disposable_domains_own.txt, mail_domains.txt).
    std::string dataFolder;
    // The domain table of the strict check; empty: domains.ini in dataFolder.
    std::string domainsPath;
    // The public suffix list of the strict check.
    std::string publicSuffixPath = std::string(kPublicSuffixListPath);

    // How the mail check asks DNS.
    MailLookupOptions dns;
};

// One thing a check found about one entry.
struct CleanFinding {
    std::size_t entry = 0; // the entry's index in the list checked (0-based)
    CleanCheck check = CleanCheck::Strict;
    CleanVerdict verdict = CleanVerdict::Dropped;
    std::string address; // the entry as it stands in the list
    // Why, in a few words ("role account", "disposable domain mailinator.com", "null MX", "no such
    // domain", "excluded by @example.com", "DNS timed out"); for a typo: the suggested address.
    std::string detail;
};

// The stages of a check run, in order.
enum class CleanStage : std::uint8_t {
    LoadingData, // the data files and the exclusion file; no values
    Checking,    // the checks that need no network; maximum: the entry count; values: entries checked
    AskingDns,   // the mail check; maximum: the distinct domains to ask; values: domains answered
};

// Watches a check run. Every function has a do-nothing default.
class ListCleanerObserver {
public:
    virtual ~ListCleanerObserver() = default;
    virtual void stageStarted(CleanStage stage, std::uint64_t maximum);
    // Progress within the stage, called at a stride (while DNS is asked: also about every 50 ms while
    // waiting), last with the stage's maximum. Returning false cancels the run.
    virtual bool step(std::uint64_t value);
};

enum class CleanOutcome : std::uint8_t {
    Done,      // every chosen check ran
    Cancelled, // the observer stopped it; `message` is "Canceled by user."
    Failed,    // a data file or the exclusion file could not be read, or DNS could not be set up
};

struct CleanResult {
    CleanOutcome outcome = CleanOutcome::Done;
    std::string message;            // Failed: the file and the reason; Cancelled: "Canceled by user."
    std::optional<FileError> error; // Failed because of a file
    std::size_t entries = 0;        // entries checked
    // Ordered by entry, then in check order. An entry has at most one finding per check.
    std::vector<CleanFinding> findings;

    // Findings of each check (indexed by CleanCheck), whatever their verdict.
    std::array<std::size_t, kCleanCheckCount> countByCheck() const;
};

// Runs the chosen checks over `list` (entries compared without regard to letter case). The list is
// not changed; an empty list, or one with the empty-list entry, gives no findings.
CleanResult checkList(const ListContents& list, const CleanOptions& options, ListCleanerObserver& observer);

// What applyCleaning() writes.
struct CleanApplyOptions {
    bool backup = true; // copy the list to its ".bak" file first
    // Entries (indices into the list) the user chose to keep as they stand: their findings are not
    // applied (neither dropped nor fixed).
    std::vector<std::size_t> keepEntries;
};

// Writes `list` less its dropped entries and with its fixes, in its own separator, over the file at
// `path` it was loaded from, as purge and merge write: under the list's lock (observer's
// waitForActionList while another Orvane writer has it), only while the file is still the one
// loaded (list.fileIdentity(); kChangedSinceLoadedReason otherwise, nothing written), the ".bak"
// copy first when asked, atomically. The result is that of a list operation: Done with the list as
// loaded back and the backup's path, or Failed with the path and reason. `result` must come from
// checkList() over this same list.
ListOperationResult applyCleaning(const std::string& path, const ListContents& list,
                                  const CleanResult& result, const CleanApplyOptions& options,
                                  ListOperationObserver& observer);

// The report: a CSV file (address,check,detail,verdict; a heading line first), written atomically.
std::string cleanReportCsv(const CleanResult& result);
std::optional<FileError> writeCleanReport(const std::string& path, const CleanResult& result);

} // namespace orvane
