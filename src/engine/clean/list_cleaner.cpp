#include "engine/clean/list_cleaner.h"

#include "engine/clean/exclusions.h"
#include "engine/clean/typo_check.h"
#include "engine/clean/word_set.h"
#include "engine/common/csv_text.h"
#include "engine/extract/domain_extensions.h"
#include "engine/extract/strict_check.h"
#include "engine/lists/list_operation_frame.h"
#include "engine/platform/file_lock.h"

#include <atomic>
#include <new>
#include <stdexcept>
#include <thread>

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

// The data the chosen checks read; only read once the checks run, by one or two threads.
struct CleanerData {
    ExtensionTable extensions;
    PublicSuffixList suffixes;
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
    // Checks entries [from, to) of the list.
    CheckRun(const ListContents& list, std::size_t from, std::size_t to, const CleanOptions& options,
             const CleanerData& data, ListCleanerObserver& observer)
        : m_list(list), m_from(from), m_to(to), m_options(options), m_data(data), m_observer(observer),
          m_typos(data.common) {
        if (options.strict) {
            m_strict.emplace(data.extensions, data.suffixes);
        }
    }

    // The checks that need no network over the range; after every kStride entries, afterStride(done)
    // says whether to go on. False when it stopped.
    template <typename AfterStride> bool checkRange(AfterStride afterStride) {
        const std::size_t count = m_to - m_from;
        m_domainOf.assign(count, kNoDomain);
        for (std::size_t k = 0; k < count && k < kAhead; ++k) {
            m_hashes[k] = domainHash(m_from + k);
        }
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint64_t hash = m_hashes[k % kAhead];
            if (k + kAhead < count) {
                m_hashes[k % kAhead] = domainHash(m_from + k + kAhead);
            }
            checkOffline(m_from + k, hash);
            if ((k + 1) % kStride == 0 && k + 1 != count && !afterStride(k + 1)) {
                return false;
            }
        }
        return true;
    }

    // Takes over what `later`, the run of the entries after this one's, found: its findings, and its
    // entries' domains under this run's numbers.
    void absorb(CheckRun& later) {
        std::vector<std::uint32_t> renumbered(later.m_facts.size(), kNoDomain);
        const auto renumber = [&](std::uint32_t theirs) {
            if (renumbered[theirs] == kNoDomain) {
                renumbered[theirs] = domainIndex(later.m_domains.word(theirs));
            }
            return renumbered[theirs];
        };
        for (const std::uint32_t theirs : later.m_domainOf) {
            if (theirs == kNoDomain) {
                m_domainOf.push_back(kNoDomain);
                continue;
            }
            const std::uint32_t ours = renumber(theirs);
            const DomainFacts& facts = later.m_facts[theirs];
            m_facts[ours].askDns = true;
            if (facts.typoChecked && !m_facts[ours].typoChecked) {
                m_facts[ours].typoChecked = true;
                if (facts.suggestion != kNoDomain) {
                    const std::uint32_t suggested = renumber(facts.suggestion);
                    m_facts[ours].suggestion = suggested;
                    m_facts[suggested].askDns =
                        m_facts[suggested].askDns || later.m_facts[facts.suggestion].askDns;
                }
            }
            m_domainOf.push_back(ours);
        }
        m_offline.insert(m_offline.end(), std::make_move_iterator(later.m_offline.begin()),
                         std::make_move_iterator(later.m_offline.end()));
        m_to = later.m_to;
    }

    // After checkRange() (and absorb()) over the whole list: the mail check, and the findings.
    CleanResult finish() {
        CleanResult result;
        result.entries = m_to;
        if (m_options.mx && !askDns(result)) {
            return result;
        }
        result.findings = collect(m_to);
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
        if (m_strict) {
            if (const auto rule = m_strict->judge(address, false)) {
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
            // A mistyped common mail domain that a throwaway service took (the public lists name
            // gmial.com) is the typo check's when it is on: the owner of the address meant the
            // common one. (The check may grow m_facts: `facts` is not used after it.)
            const bool mistyped = m_options.typos != TypoMode::Off && suggestFor(domain) != kNoDomain;
            if (!mistyped) {
                add(index, CleanCheck::Disposable, CleanVerdict::Dropped,
                    "disposable domain " + *m_facts[domain].disposableAs);
                return;
            }
        }
        m_domainOf[index - m_from] = domain;
        m_facts[domain].askDns = true;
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
    std::size_t m_from;
    std::size_t m_to;
    const CleanOptions& m_options;
    const CleanerData& m_data;
    ListCleanerObserver& m_observer;
    TypoCheck m_typos;
    std::optional<StrictCheck> m_strict; // one per thread: it remembers the domains it judged
    // Only the checks of domains (and not the strict check and roles alone) need the table of domains.
    const bool m_needDomains = !m_options.excludePath.empty() || m_options.disposable ||
                               m_options.typos != TypoMode::Off || m_options.mx;
    std::string m_lower;
    std::string m_lowerAhead;
    std::array<std::uint64_t, kAhead> m_hashes{};
    WordSet m_domains;
    std::vector<DomainFacts> m_facts; // by domain number
    std::vector<std::uint32_t>
        m_domainOf; // by entry from m_from: the domain still to be judged, or kNoDomain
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

// Below this many entries the checks stay on one thread: starting another costs more.
constexpr std::size_t kParallelFrom = 65536;

// The checks that need no network look at each entry alone: the second half of a big list is checked
// on a thread of its own while this thread checks the first half and reports the steps of both; the
// second's domains are then numbered as the first's, and DNS and the findings follow on this thread.
CleanResult runChecks(const ListContents& list, const CleanOptions& options, const CleanerData& data,
                      ListCleanerObserver& observer) {
    const std::size_t count = list.isEmptyList() ? 0 : list.size();
    observer.stageStarted(CleanStage::Checking, count);
    if (!observer.step(0)) {
        return cancelled();
    }
    const std::size_t half = count < kParallelFrom ? count : count / 2;
    CheckRun first(list, 0, half, options, data, observer);
    std::optional<CheckRun> second;
    std::atomic<std::size_t> secondDone{0};
    std::atomic<bool> stop{false};
    std::thread other;
    if (half < count) {
        second.emplace(list, half, count, options, data, observer);
        other = std::thread([&] {
            try {
                second->checkRange([&](std::size_t done) {
                    secondDone.store(done, std::memory_order_relaxed);
                    return !stop.load(std::memory_order_relaxed);
                });
            } catch (...) {
                stop = true;
            }
            secondDone.store(count - half, std::memory_order_relaxed);
        });
    }
    bool checked = false;
    try {
        checked = first.checkRange([&](std::size_t done) {
            return observer.step(done + secondDone.load(std::memory_order_relaxed));
        });
    } catch (...) {
        stop = true;
        if (other.joinable()) {
            other.join();
        }
        throw;
    }
    stop = stop || !checked;
    if (other.joinable()) {
        other.join();
    }
    if (!checked) {
        return cancelled();
    }
    if (second) {
        if (secondDone.load() != count - half || stop) {
            return outOfMemory();
        }
        first.absorb(*second);
        second.reset();
    }
    if (count > 0 && !observer.step(count)) {
        return cancelled();
    }
    return first.finish();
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
        return runChecks(list, options, data, observer);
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
