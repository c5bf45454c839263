// The filtering phase of an extraction job: trimming, the domain test, doubles removal, and the
// sources of the addresses kept.

#include "engine/common/text_set.h"
#include "engine/extract/address_scanner.h"
#include "engine/extract/candidate_filter.h"
#include "engine/extract/extraction_job.h"

#include <algorithm>
#include <vector>

namespace orvane {

namespace {

// Per address text after the domain test: the entry where it was first found (whose origin names
// the file) and how often it was found, both indexed by table entry. The set is the one the doubles
// removal uses: no allocation per address.
struct SourceCounts {
    std::vector<std::uint32_t> first; // for each entry: the first entry of the same text
    std::vector<std::uint32_t> count; // for each first entry: how many entries have its text
};

SourceCounts countSources(const AddressTable& table) {
    SourceCounts counts;
    counts.first.assign(table.size(), 0);
    counts.count.assign(table.size(), 0);
    TextSet<AddressTable> seen(table, table.survivorCount());
    seen.forEachHashed(table, table.size(), [&](std::size_t k, std::uint64_t hash) {
        if (!table.isSkipped(k)) {
            const std::size_t first = seen.insertOrFind(k, hash);
            counts.first[k] = static_cast<std::uint32_t>(first);
            ++counts.count[first];
        }
        return true;
    });
    return counts;
}

// The steps a pass over `count` entries gives: 0, every kEntryStepStride entries, the count.
bool replayEntrySteps(ExtractionObserver& observer, std::size_t count) {
    if (!observer.onStep(0)) {
        return false;
    }
    for (std::size_t k = kEntryStepStride; k < count; k += kEntryStepStride) {
        if (!observer.onStep(k)) {
            return false;
        }
    }
    return count == 0 || observer.onStep(count);
}

// The doubles removal when the sources were counted: every entry that is not the first of its text
// is a later copy, as removeDoubles() would find with a set of its own.
bool removeCountedDoubles(AddressTable& table, const SourceCounts& counts, const StepHook& hook) {
    return forEachEntryInSteps(table.size(), hook, [&](std::size_t k) {
        if (!table.isSkipped(k) && counts.first[k] != k) {
            table.remove(k);
        }
    });
}

void listSources(ExtractionJob& job, const SourceCounts& counts) {
    const AddressTable& table = job.table;
    job.outcome.sources.reserve(table.survivorCount());
    for (std::size_t k = 0; k < table.size(); ++k) {
        if (!table.isSkipped(k)) {
            const std::uint32_t first = counts.first[k];
            job.outcome.sources.add(k, table.origin(first), counts.count[first]);
        }
    }
}

} // namespace

bool removeDoubles(AddressTable& table, const StepHook& hook) {
    const std::size_t count = table.size();
    if (hook && !hook(0)) {
        return false;
    }
    // At most half full of the entries that take part (the domain test has usually removed many).
    // The set is visited at random: forEachHashed asks for what each lookup reads well ahead.
    TextSet<AddressTable> seen(table, table.survivorCount());
    const bool completed = seen.forEachHashed(table, count, [&](std::size_t k, std::uint64_t hash) {
        if (k != 0 && k % kEntryStepStride == 0 && hook && !hook(k)) {
            return false;
        }
        if (!table.isSkipped(k) && !seen.insert(k, hash)) {
            table.remove(k);
        }
        return true;
    });
    if (!completed) {
        return false;
    }
    return !(count != 0 && hook && !hook(count));
}

bool filterTable(const ExtractionJob& job, AddressTable& table, StrictCheck* strict,
                 std::vector<Rejection>* rejected, const StepHook& hook) {
    if (!job.judgesEachCandidate()) {
        reformatAddresses(table);
        return testDomainExtensions(table, job.domains, hook);
    }
    return filterCandidates(table, job.domains, strict, rejected, hook);
}

void prepareTable(const ExtractionJob& job, AddressTable& table) {
    if (job.tracksOrigins()) {
        table.trackOrigins();
    }
    if (job.request.reading.strictCheck) {
        table.markCutWords();
    }
}

void keepRejections(ExtractionJob& job, const std::vector<Rejection>& rejections,
                    const std::function<std::string(std::uint32_t origin)>& fileOf) {
    if (!job.request.collectRejected) {
        return;
    }
    for (const Rejection& rejection : rejections) {
        job.outcome.rejected.push_back(
            RejectedCandidate{rejection.candidate, rejection.rule, fileOf(rejection.origin)});
    }
}

bool filterAddresses(ExtractionJob& job) {
    const std::size_t fileCount = job.outcome.fileCount;
    StageInfo stage;
    stage.fileIndex = fileCount;
    stage.fileCount = fileCount;
    stage.stage = ExtractionStage::Reformatting;
    job.observer.onStage(stage);
    if (!job.filteredOnPool && !job.judgesEachCandidate()) {
        reformatAddresses(job.table);
    }

    // The pool trimmed and tested each source's entries already (and the kept list deleted the
    // doubles as they came): the passes' steps are replayed.
    const StepHook hook = [&job](std::uint64_t done) { return job.observer.onStep(done); };
    const std::size_t entries = job.entriesTaken();
    stage.stage = ExtractionStage::TestingDomains;
    stage.total = std::max<std::uint64_t>(entries, 1);
    job.observer.onStage(stage);
    if (job.filteredOnPool) {
        if (!replayEntrySteps(job.observer, entries)) {
            return job.stop(ExtractionStatus::Cancelled);
        }
    } else if (!job.judgesEachCandidate()) {
        if (!testDomainExtensions(job.table, job.domains, hook)) {
            return job.stop(ExtractionStatus::Cancelled);
        }
    } else {
        StrictCheck strict(job.domains, job.suffixes);
        std::vector<Rejection> rejections;
        if (!filterCandidates(job.table, job.domains, job.request.reading.strictCheck ? &strict : nullptr,
                              job.request.collectRejected ? &rejections : nullptr, hook)) {
            return job.stop(ExtractionStatus::Cancelled);
        }
        keepRejections(job, rejections, [&job](std::uint32_t origin) {
            return origin < job.origins.size() ? job.origins[origin] : job.singleName;
        });
    }
    // The kept list notes the sources itself; the table's are counted here.
    const bool countsSources = job.request.collectSources && !job.kept;
    SourceCounts counts;
    if (countsSources) {
        counts = countSources(job.table);
    }
    if (job.request.deleteDoubles) {
        stage.stage = ExtractionStage::DeletingDoubles;
        job.observer.onStage(stage);
        const bool completed = job.kept        ? replayEntrySteps(job.observer, entries)
                               : countsSources ? removeCountedDoubles(job.table, counts, hook)
                                               : removeDoubles(job.table, hook);
        if (!completed) {
            return job.stop(ExtractionStatus::Cancelled);
        }
    }
    if (countsSources) {
        listSources(job, counts);
    }
    return true;
}

} // namespace orvane
