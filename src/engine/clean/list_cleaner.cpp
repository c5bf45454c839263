#include "engine/clean/list_cleaner.h"

#include "engine/clean/exclusions.h"
#include "engine/clean/typo_check.h"
#include "engine/clean/word_set.h"
#include "engine/common/csv_text.h"
#include "engine/extract/domain_extensions.h"
#include "engine/extract/strict_check.h"
#include "engine/lists/list_operation_frame.h"
#include "engine/platform/file_lock.h"

#include <new>
#include <stdexcept>

namespace orvane {

void ListCleanerObserver::stageStarted(CleanStage, std::uint64_t) {}

bool ListCleanerObserver::step(std::uint64_t) {
    return true;
}

std::string_view cleanCheckName(CleanCheck check) {
    switch (check) {
    case CleanCheck::Strict:
        return "strict";
    case CleanCheck::Excluded:
        return "exclude";
    case CleanCheck::Role:
        return "role";
    case CleanCheck::Disposable:
        return "disposable";
    case CleanCheck::Typo:
        return "typo";
    case CleanCheck::Mail:
        return "mx";
    }
    return "";
}

std::string_view cleanVerdictName(CleanVerdict verdict) {
    switch (verdict) {
    case CleanVerdict::Dropped:
        return "dropped";
    case CleanVerdict::Kept:
        return "kept";
    case CleanVerdict::Fixed:
        return "fixed";
    case CleanVerdict::Unknown:
        return "unknown";
    }
    return "";
}

std::array<std::size_t, kCleanCheckCount> CleanResult::countByCheck() const {
    std::array<std::size_t, kCleanCheckCount> counts{};
    for (const CleanFinding& finding : findings) {
        ++counts[static_cast<std::size_t>(finding.check)];
    }
    return counts;
}

namespace {

// Entries between two calls of the observer.
constexpr std::size_t kStride = 4096;
constexpr std::uint32_t kNoDomain = UINT32_MAX;

// The data the chosen checks read. Not movable: the strict check refers to the tables.
struct CleanerData {
    ExtensionTable extensions;
    PublicSuffixList suffixes;
    std::optional<StrictCheck> strict;
    WordSet roles;
    WordSet disposable;
    WordSet common;
    Exclusions exclusions;
};

std::string dataPath(const CleanOptions& options, std::string_view name) {
    return options.dataFolder + "/" + std::string(name);
}

CleanResult failedWith(const FileError& error, std::string_view what) {
    CleanResult result;
    result.outcome = CleanOutcome::Failed;
    result.message = error.describe(what);
    result.error = error;
    return result;
}

CleanResult cancelled() {
    CleanResult result;
    result.outcome = CleanOutcome::Cancelled;
    result.message = listtext::kCanceledByUser;
    return result;
}

// Reads what the chosen checks need; a failure when a file cannot be read. The user's own additions
// to the throwaway domains may be missing.
std::optional<CleanResult> loadData(const CleanOptions& options, CleanerData& data) {
    constexpr std::string_view kCannotRead = "Cannot read the list cleaner's data file";
    if (options.strict) {
        const std::string path =
            options.domainsPath.empty() ? dataPath(options, "domains.ini") : options.domainsPath;
        DomainLoadOutcome domains = loadDomainExtensions(path);
        if (domains.status != DomainLoadStatus::Loaded) {
            return failedWith(domains.error.value_or(FileError{path, "it lists too many extensions"}),
                              "Cannot read the domain table");
        }
        data.extensions = std::move(domains.table);
        data.suffixes.load(options.publicSuffixPath);
        data.strict.emplace(data.extensions, data.suffixes);
    }
    if (options.roles) {
        if (auto error = readWordFile(dataPath(options, kRolesFile), data.roles)) {
            return failedWith(*error, kCannotRead);
        }
    }
    if (options.disposable) {
        if (auto error = readWordFile(dataPath(options, kDisposableFile), data.disposable)) {
            return failedWith(*error, kCannotRead);
        }
        const std::string own = dataPath(options, kOwnDisposableFile);
        if (fileIdentityOf(own)) {
            if (auto error = readWordFile(own, data.disposable)) {
                return failedWith(*error, kCannotRead);
            }
        }
    }
    if (options.typos != TypoMode::Off) {
        if (auto error = readWordFile(dataPath(options, kMailDomainsFile), data.common)) {
            return failedWith(*error, kCannotRead);
        }
    }
    if (!options.excludePath.empty()) {
        if (auto error = readExclusions(options.excludePath, data.exclusions)) {
            return failedWith(*error, "Cannot read the exclusion file");
        }
    }
    return std::nullopt;
}

// What the checks found about one distinct domain, worked out when it is first met.
struct DomainFacts {
    std::optional<std::string> excludedBy;   // the exclusion line
    std::optional<std::string> disposableAs; // the listed throwaway domain it is or lies under
    std::uint32_t suggestion = kNoDomain;    // the typo check's suggested domain (an index of the table)
    bool typoChecked = false;
    bool askDns = false;
};

class CheckRun {
public:
    CheckRun(const ListContents& list, const CleanOptions& options, CleanerData& data,
             ListCleanerObserver& observer)
        : m_list(list), m_options(options), m_data(data), m_observer(observer), m_typos(data.common) {}

    CleanResult run() {
        CleanResult result;
        const std::size_t count = m_list.isEmptyList() ? 0 : m_list.size();
        result.entries = count;
        m_observer.stageStarted(CleanStage::Checking, count);
        if (!m_observer.step(0)) {
            return cancelled();
        }
        m_domainOf.assign(count, kNoDomain);
        for (std::size_t index = 0; index < count && index < kAhead; ++index) {
            m_hashes[index] = domainHash(index);
        }
        for (std::size_t index = 0; index < count; ++index) {
            const std::uint64_t hash = m_hashes[index % kAhead];
            if (index + kAhead < count) {
                m_hashes[index % kAhead] = domainHash(index + kAhead);
            }
            checkOffline(index, hash);
            if ((index + 1) % kStride == 0 && index + 1 != count && !m_observer.step(index + 1)) {
                return cancelled();
            }
        }
        if (count > 0 && !m_observer.step(count)) {
            return cancelled();
        }
        if (m_options.mx && !askDns(result)) {
            return result;
        }
        result.findings = collect(count);
        return result;
    }

private:
    // Entries whose domain is looked up ahead of their checks.
    static constexpr std::size_t kAhead = 16;

    // The hash of entry `index`'s domain, lower-cased, its slot in the domain table fetched early.
    std::uint64_t domainHash(std::size_t index) {
        if (!m_needDomains) {
            return 0;
        }
        const std::string_view entry = m_list.entry(index);
        const std::size_t at = entry.rfind('@');
        if (at == std::string_view::npos) {
            return 0;
        }
        const std::uint64_t hash = textHash(lowerInto(m_lowerAhead, entry.substr(at + 1)));
        m_domains.prefetch(hash);
        return hash;
    }

    void add(std::size_t index, CleanCheck check, CleanVerdict verdict, std::string detail) {
        m_offline.push_back(
            CleanFinding{index, check, verdict, std::string(m_list.entry(index)), std::move(detail)});
    }

    // The checks that need no network, in their order; the first that drops the entry ends them.
    void checkOffline(std::size_t index, std::uint64_t domainHash) {
        const std::string_view entry = m_list.entry(index);
        if (entry.empty()) {
            return;
        }
        const std::string_view address = lowerInto(m_lower, entry);
        const std::size_t at = address.rfind('@');
        const bool hasDomain = at != std::string_view::npos && at + 1 < address.size();
        std::uint32_t domain = kNoDomain;
        if (m_data.strict) {
            if (const auto rule = m_data.strict->judge(address, false)) {
                // An ending the typo check mends (".con") is fixed rather than dropped.
                const bool mended =
                    m_options.typos == TypoMode::Fix && hasDomain && endsBadly(*rule) &&
                    suggestFor(domain = domainIndex(address.substr(at + 1), domainHash)) != kNoDomain;
                if (!mended) {
                    add(index, CleanCheck::Strict, CleanVerdict::Dropped, std::string(dropRuleName(*rule)));
                    return;
                }
            }
        }
        if (!hasDomain) {
            return;
        }
        const std::string_view local = address.substr(0, at);
        if (!m_needDomains) {
            if (m_options.roles && isRole(local)) {
                add(index, CleanCheck::Role, CleanVerdict::Dropped, "role account");
            }
            return;
        }
        if (domain == kNoDomain) {
            domain = domainIndex(address.substr(at + 1), domainHash);
        }
        DomainFacts& facts = m_facts[domain];
        if (facts.excludedBy) {
            add(index, CleanCheck::Excluded, CleanVerdict::Dropped, "excluded by " + *facts.excludedBy);
            return;
        }
        if (!m_options.excludePath.empty()) {
            if (const auto line = m_data.exclusions.byAddress(address)) {
                add(index, CleanCheck::Excluded, CleanVerdict::Dropped, "excluded by " + std::string(*line));
                return;
            }
        }
        if (m_options.roles && isRole(local)) {
            add(index, CleanCheck::Role, CleanVerdict::Dropped, "role account");
            return;
        }
        if (facts.disposableAs) {
            add(index, CleanCheck::Disposable, CleanVerdict::Dropped,
                "disposable domain " + *facts.disposableAs);
            return;
        }
        m_domainOf[index] = domain;
        facts.askDns = true;
        if (m_options.typos != TypoMode::Off) {
            suggestFor(domain);
        }
    }

    // "info" and "info+news" are both the role "info".
    bool isRole(std::string_view local) const {
        if (m_data.roles.contains(local)) {
            return true;
        }
        const std::size_t plus = local.find('+');
        return plus != std::string_view::npos && plus > 0 && m_data.roles.contains(local.substr(0, plus));
    }

    // The domain's number in the table, its facts worked out when it is new.
    std::uint32_t domainIndex(std::string_view domain) { return domainIndex(domain, textHash(domain)); }
    std::uint32_t domainIndex(std::string_view domain, std::uint64_t hash) {
        const auto index = static_cast<std::uint32_t>(m_domains.insert(domain, hash));
        if (index < m_facts.size()) {
            return index;
        }
        DomainFacts& facts = m_facts.emplace_back();
        if (!m_options.excludePath.empty()) {
            facts.excludedBy = m_data.exclusions.byDomain(domain);
        }
        if (m_options.disposable) {
            if (const auto listed = m_data.disposable.domainOrParent(domain)) {
                facts.disposableAs.emplace(*listed);
            }
        }
        return index;
    }

    // The typo check's suggestion for a domain whose addresses passed the other checks (kNoDomain:
    // none), worked out once; a fixed address's new domain is asked of DNS too.
    std::uint32_t suggestFor(std::uint32_t domain) {
        if (!m_facts[domain].typoChecked) {
            m_facts[domain].typoChecked = true;
            if (const auto suggestion = m_typos.suggest(m_domains.word(domain))) {
                const std::uint32_t suggested = domainIndex(*suggestion);
                m_facts[domain].suggestion = suggested;
                m_facts[suggested].askDns = m_facts[suggested].askDns || m_options.typos == TypoMode::Fix;
            }
        }
        return m_facts[domain].suggestion;
    }

    // The strict check's rules that look at the domain's ending alone.
    static bool endsBadly(DropRule rule) {
        return rule == DropRule::PublicSuffix || rule == DropRule::DomainTable || rule == DropRule::CutToFit;
    }

    bool askDns(CleanResult& result) {
        std::vector<std::string_view> asked;
        m_answerOf.assign(m_facts.size(), kNoDomain);
        for (std::size_t d = 0; d < m_facts.size(); ++d) {
            if (m_facts[d].askDns) {
                m_answerOf[d] = static_cast<std::uint32_t>(asked.size());
                asked.push_back(m_domains.word(d));
            }
        }
        m_observer.stageStarted(CleanStage::AskingDns, asked.size());
        MailLookupResult lookup = lookUpMailDomains(
            asked, m_options.dns, [&](std::uint64_t done) { return m_observer.step(done); });
        if (lookup.cancelled) {
            result = cancelled();
            return false;
        }
        if (!lookup.error.empty()) {
            result.outcome = CleanOutcome::Failed;
            result.message = "Cannot ask DNS: " + lookup.error;
            return false;
        }
        m_answers = std::move(lookup.answers);
        return true;
    }

    std::optional<MailAnswer> answerFor(std::uint32_t domain) const {
        if (!m_options.mx || m_answerOf[domain] == kNoDomain) {
            return std::nullopt;
        }
        return m_answers[m_answerOf[domain]];
    }

    // The findings in entry order: those of the offline checks, and for the entries they kept, the
    // typo and the mail check's.
    std::vector<CleanFinding> collect(std::size_t count) {
        std::vector<CleanFinding> findings;
        if (m_options.typos == TypoMode::Off && !m_options.mx) {
            return std::move(m_offline);
        }
        findings.reserve(m_offline.size());
        std::size_t next = 0;
        for (std::size_t index = 0; index < count; ++index) {
            if (next < m_offline.size() && m_offline[next].entry == index) {
                findings.push_back(std::move(m_offline[next++]));
                continue;
            }
            std::uint32_t domain = m_domainOf[index];
            if (domain == kNoDomain) {
                continue;
            }
            const std::string_view entry = m_list.entry(index);
            const std::uint32_t suggestion = m_facts[domain].suggestion;
            const std::optional<MailAnswer> answer = answerFor(domain);
            const bool hasMail = answer == MailAnswer::HasMx || answer == MailAnswer::AddressOnly;
            if (suggestion != kNoDomain && !hasMail) {
                std::string fixed(entry.substr(0, entry.rfind('@') + 1));
                fixed += m_domains.word(suggestion);
                const bool fix = m_options.typos == TypoMode::Fix;
                findings.push_back(CleanFinding{index, CleanCheck::Typo,
                                                fix ? CleanVerdict::Fixed : CleanVerdict::Kept,
                                                std::string(entry), std::move(fixed)});
                if (fix) {
                    domain = suggestion;
                }
            }
            if (const std::optional<MailAnswer> mail = answerFor(domain)) {
                if (takesNoMail(*mail) || *mail == MailAnswer::Unknown) {
                    findings.push_back(CleanFinding{index, CleanCheck::Mail,
                                                    *mail == MailAnswer::Unknown ? CleanVerdict::Unknown
                                                                                 : CleanVerdict::Dropped,
                                                    std::string(entry), std::string(mailAnswerText(*mail))});
                }
            }
        }
        return findings;
    }

    const ListContents& m_list;
    const CleanOptions& m_options;
    CleanerData& m_data;
    ListCleanerObserver& m_observer;
    TypoCheck m_typos;
    // Only the checks of domains (and not the strict check and roles alone) need the table of domains.
    const bool m_needDomains = !m_options.excludePath.empty() || m_options.disposable ||
                               m_options.typos != TypoMode::Off || m_options.mx;
    std::string m_lower;
    std::string m_lowerAhead;
    std::array<std::uint64_t, kAhead> m_hashes{};
    WordSet m_domains;
    std::vector<DomainFacts> m_facts;      // by domain number
    std::vector<std::uint32_t> m_domainOf; // by entry: the domain still to be judged, or kNoDomain
    std::vector<CleanFinding> m_offline;
    std::vector<std::uint32_t> m_answerOf; // by domain number: its place among the answers
    std::vector<MailAnswer> m_answers;
};

CleanResult outOfMemory() {
    CleanResult result;
    result.outcome = CleanOutcome::Failed;
    result.message = "Not enough memory to check the list.";
    return result;
}

ListOperationResult failedOperation(const FileError& error, std::string_view what) {
    ListOperationResult result;
    result.outcome = ListOperationOutcome::Failed;
    result.message = error.describe(what);
    result.error = error;
    return result;
}

// The bytes of the cleaned list: every entry but those dropped, the fixed ones replaced, the entries
// the user keeps as they stand.
std::string cleanedBytes(const ListContents& list, const CleanResult& result,
                         const CleanApplyOptions& options) {
    std::vector<std::uint8_t> keep(list.size(), 0);
    for (const std::size_t index : options.keepEntries) {
        if (index < keep.size()) {
            keep[index] = 1;
        }
    }
    ListFormatter formatter(list.separator(), list.bytes().size() + 64);
    std::size_t next = 0;
    const std::vector<CleanFinding>& findings = result.findings;
    const std::size_t count = list.isEmptyList() ? 0 : list.size();
    for (std::size_t index = 0; index < count; ++index) {
        std::string_view written = list.entry(index);
        bool dropped = false;
        for (; next < findings.size() && findings[next].entry == index; ++next) {
            if (keep[index] != 0) {
                continue;
            }
            if (findings[next].verdict == CleanVerdict::Dropped) {
                dropped = true;
            } else if (findings[next].verdict == CleanVerdict::Fixed) {
                written = findings[next].detail;
            }
        }
        if (!dropped) {
            formatter.add(written);
        }
    }
    return std::move(formatter).finish();
}

ListOperationResult applyWithin(const std::string& path, const ListContents& list, const CleanResult& result,
                                const CleanApplyOptions& options, ListOperationObserver& observer) {
    constexpr std::string_view kCannotSave = "Cannot save the list file";
    if (auto error = checkWritable(path)) {
        return failedOperation(*error, kCannotSave);
    }
    ListFileLock lock;
    bool gaveUp = false;
    if (auto error = lock.acquire(
            path, [&] { return observer.waitForActionList(path); }, gaveUp)) {
        return failedOperation(*error, "Cannot lock the list file");
    }
    if (gaveUp) {
        return failedOperation(FileError{path, kListBusyReason}, "Cannot change the list file");
    }
    if (fileIdentityOf(path) != list.fileIdentity()) {
        return failedOperation(FileError{path, kChangedSinceLoadedReason}, kCannotSave);
    }
    std::string bytes = cleanedBytes(list, result, options);

    ListOperationResult done;
    observer.stageStarted(ListOperationStage::BackingUp, 0);
    const std::string backup = backupPath(path);
    if (options.backup && backup != path) {
        if (!liesBeside(backup, path)) {
            return failedOperation(FileError{path, "the name is too short to name a backup file beside it"},
                                   "Cannot back up the list file");
        }
        if (const auto error = copyFileAtomically(path, backup)) {
            return failedOperation(*error, error->path == path ? "Cannot back up the list file"
                                                               : "Cannot write the backup file");
        }
        done.backupPath = backup;
    }
    observer.stageStarted(ListOperationStage::Saving, 0);
    WriteOptions writeOptions;
    writeOptions.unchangedFrom = list.fileIdentity();
    std::optional<FileIdentity> committed;
    if (const auto error = writeFileAtomically(path, bytes, writeOptions, &committed)) {
        return failedOperation(*error, kCannotSave);
    }
    observer.stageStarted(ListOperationStage::LoadingNewActionList, 0);
    done.outcome = ListOperationOutcome::Done;
    done.message = kListCleanedText;
    done.reloaded = parseList(std::move(bytes));
    done.reloaded.setFileIdentity(committed.value_or(FileIdentity{}));
    return done;
}

} // namespace

CleanResult checkList(const ListContents& list, const CleanOptions& options, ListCleanerObserver& observer) {
    try {
        observer.stageStarted(CleanStage::LoadingData, 0);
        CleanerData data;
        if (auto failure = loadData(options, data)) {
            return std::move(*failure);
        }
        return CheckRun(list, options, data, observer).run();
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    } catch (const std::length_error&) {
        return outOfMemory();
    }
}

ListOperationResult applyCleaning(const std::string& path, const ListContents& list,
                                  const CleanResult& result, const CleanApplyOptions& options,
                                  ListOperationObserver& observer) {
    return runWithinMemory(path, [&] { return applyWithin(path, list, result, options, observer); });
}

std::string cleanReportCsv(const CleanResult& result) {
    std::string csv = "address,check,detail,verdict\r\n";
    for (const CleanFinding& finding : result.findings) {
        appendCsvField(csv, utf8FromCp1252(finding.address));
        csv += ',';
        csv += cleanCheckName(finding.check);
        csv += ',';
        appendCsvField(csv, utf8FromCp1252(finding.detail));
        csv += ',';
        csv += cleanVerdictName(finding.verdict);
        csv += "\r\n";
    }
    return csv;
}

std::optional<FileError> writeCleanReport(const std::string& path, const CleanResult& result) {
    return writeFileAtomically(path, cleanReportCsv(result));
}

} // namespace orvane
