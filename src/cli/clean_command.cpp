// orvane-cli clean: the list cleaner's checks over a list file, each chosen by an option, a line per
// finding, then the list saved as purge and merge save it (unless --dry-run).
#include "cli/commands.h"
#include "cli/progress_line.h"
#include "cli/source_path.h"

#include "engine/clean/list_cleaner.h"
#include "engine/common/number_text.h"
#include "engine/lists/list_file.h"

#include <ostream>
#include <string>
#include <string_view>

namespace orvane::cli {

namespace {

// Draws the stage and its count, and lets a script's second command wait for the first.
class CleanProgress final : public ListCleanerObserver, public ListOperationObserver {
public:
    // Holds the line by reference: the ProgressLine must outlive this observer, as it does in
    // runClean, where both are locals.
    explicit CleanProgress(ProgressLine& line) : m_line(line) {}

    // Each stage restarts the count at zero against its own maximum.
    void stageStarted(CleanStage stage, std::uint64_t maximum) override {
        m_stage = stage;
        m_maximum = maximum;
        draw(0);
    }
    // Draws the value and always answers true.
    bool step(std::uint64_t value) override {
        draw(value);
        return true;
    }
    bool waitForActionList(const std::string&) override {
        if (m_line.due()) {
            m_line.draw("Waiting for another Orvane program to finish with the list...");
        }
        return true;
    }

private:
    void draw(std::uint64_t value) {
        // Nothing is drawn while data loads, nor between the line's due times, so frequent steps
        // cost only the due() check.
        if (!m_line.due() || m_stage == CleanStage::LoadingData) {
            return;
        }
        // Only the DNS stage gets ' domains' after the counts.
        std::string text = m_stage == CleanStage::Checking ? "Checking addresses... " : "Asking DNS... ";
        text += groupedNumber(value) + " of " + groupedNumber(m_maximum);
        text += m_stage == CleanStage::Checking ? "" : " domains";
        text += "  " + percentText(value, m_maximum);
        m_line.draw(text);
    }

    ProgressLine& m_line;
    CleanStage m_stage = CleanStage::LoadingData;
    std::uint64_t m_maximum = 0;
};

// "dropped  role        info@example.com  role account"; a typo's suggestion after "->".
void printFinding(std::string& text, const CleanFinding& finding) {
    const std::string_view verdict = cleanVerdictName(finding.verdict);
    const std::string_view check = cleanCheckName(finding.check);
    text += verdict;
    // Pads the verdict to 9 columns and the check to 12. 'dropped' (7 letters) gets 2 spaces and
    // 'role' (4) gets 8, so the addresses line up.
    text.append(9 - verdict.size(), ' ');
    text += check;
    text.append(12 - check.size(), ' ');
    text += finding.address;
    text += finding.check == CleanCheck::Typo ? "  -> " : "  ";
    text += finding.detail;
    text += '\n';
}

// "6 entries checked; found: role 2, disposable 1, mx 0" for the checks that ran.
std::string countsLine(const CleanOptions& options, const CleanResult& result) {
    // The flags follow CleanCheck's order, because the loop below turns index k into the check
    // whose count it prints. A check that did not run is left out of the line rather than shown as
    // 0.
    const std::array<bool, kCleanCheckCount> ran{
        options.strict,     !options.excludePath.empty(),   options.roles,
        options.disposable, options.typos != TypoMode::Off, options.mx};
    const std::array<std::size_t, kCleanCheckCount> counts = result.countByCheck();
    std::string line = groupedNumber(result.entries) + " entries checked; found:";
    bool first = true;
    for (std::size_t k = 0; k < kCleanCheckCount; ++k) {
        if (ran[k]) {
            line += first ? " " : ", ";
            line += cleanCheckName(static_cast<CleanCheck>(k));
            line += ' ' + groupedNumber(counts[k]);
            first = false;
        }
    }
    // If first is still true, no flag was set, so the line ends with 'no check was chosen'.
    return first ? line + " no check was chosen" : line;
}

std::optional<std::string> loadFailure(const LoadOutcome& loaded, const std::string& path) {
    // Only Loaded gives no message; a cancelled load falls through to the canceled-by-user text.
    switch (loaded.status) {
    case LoadStatus::Loaded:
        return std::nullopt;
    case LoadStatus::CannotRead:
        return loaded.error ? loaded.error->describe("Cannot read") : "Cannot read " + path;
    case LoadStatus::TooManyEntries:
        return "The list file " + path + " holds more than " + groupedNumber(kOperationTableCapacity) +
               " entries; it cannot be cleaned.";
    case LoadStatus::Cancelled:
        break;
    }
    return std::string(listtext::kCanceledByUser);
}

} // namespace

int runClean(const ParsedCommand& arguments, const Invocation& invocation, std::ostream& out,
             std::ostream& err) {
    // The parser has already refused a missing or empty operand, so front() is the list path.
    const std::string& path = arguments.operands().front();
    CleanOptions options;
    options.strict = arguments.has(OptionId::Strict);
    options.roles = arguments.has(OptionId::Roles);
    options.disposable = arguments.has(OptionId::Disposable);
    if (const std::string* typos = arguments.value(OptionId::Typos)) {
        // Any value but 'fix' means Report; the parser accepts only the option's declared values.
        options.typos = *typos == "fix" ? TypoMode::Fix : TypoMode::Report;
    }
    if (const std::string* exclude = arguments.value(OptionId::Exclude)) {
        options.excludePath = *exclude;
    }
    options.mx = arguments.has(OptionId::Mx);
    if (const std::string* server = arguments.value(OptionId::DnsServer)) {
        // A DNS server without --mx is refused before any file is read.
        if (!options.mx) {
            errorLine(err, arguments) << "--dns-server is for --mx, which was not given\n";
            return kExitFailed;
        }
        options.dns.server = *server;
    }
    options.dataFolder = invocation.programFolder;
    const std::string* report = arguments.value(OptionId::Report);
    // A report path of '-' sends the CSV report to standard output.
    const bool reportToOutput = report != nullptr && *report == "-";
    // Comparing absolute paths catches the same file when it is given once relative and once
    // absolute.
    if (report != nullptr && !reportToOutput && absolutePath(*report) == absolutePath(path)) {
        errorLine(err, arguments) << "the report would overwrite the list " << path << "\n";
        return kExitFailed;
    }

    ProgressLine line(wantsProgress(arguments, invocation), err, invocation.progressInterval);
    CleanProgress progress(line);
    // Loading is capped at kOperationTableCapacity entries; a longer list gives TooManyEntries.
    const LoadOutcome loaded = loadListFile(path, kOperationTableCapacity);
    if (auto failure = loadFailure(loaded, path)) {
        // The progress line is cleared before each message so the error does not share a line with
        // it.
        line.clear();
        errorLine(err, arguments) << *failure << "\n";
        return kExitFailed;
    }
    const CleanResult result = checkList(loaded.list, options, progress);
    line.clear();
    if (result.outcome != CleanOutcome::Done) {
        errorLine(err, arguments) << result.message << "\n";
        return kExitFailed;
    }

    // With the report on standard output, everything else goes to stderr.
    std::ostream& said = reportToOutput ? err : out;
    // The CSV takes the place of the per-finding lines on standard output.
    if (reportToOutput) {
        out << cleanReportCsv(result);
    } else {
        std::string text;
        for (const CleanFinding& finding : result.findings) {
            printFinding(text, finding);
            // For a long list, findings are written in batches of about 64 KiB rather than built
            // up as one large string.
            if (text.size() >= 65536) {
                out << text;
                text.clear();
            }
        }
        out << text;
        if (report != nullptr) {
            if (auto error = writeCleanReport(*report, result)) {
                errorLine(err, arguments) << error->describe("cannot write the report to") << "\n";
                return kExitFailed;
            }
        }
    }
    said << countsLine(options, result) << "\n";
    // A dry run stops after the findings and counts, before applyCleaning writes anything.
    if (arguments.has(OptionId::DryRun)) {
        said << "Dry run: the list was not changed.\n";
        return kExitDone;
    }

    CleanApplyOptions apply;
    // A backup is made unless --no-backup is given.
    apply.backup = !arguments.has(OptionId::NoBackup);
    const ListOperationResult saved = applyCleaning(path, loaded.list, result, apply, progress);
    line.clear();
    if (saved.outcome != ListOperationOutcome::Done) {
        errorLine(err, arguments) << saved.message << "\n";
        return kExitFailed;
    }
    said << saved.message << "\n";
    // The closing count comes from the list as reloaded after saving.
    if (saved.reloaded.isEmptyList()) {
        said << "The list is now empty.\n";
    } else {
        said << countLabel(saved.reloaded.size()) << "\n";
    }
    return kExitDone;
}

} // namespace orvane::cli
