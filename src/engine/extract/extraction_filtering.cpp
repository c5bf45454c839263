// The filtering phase of an extraction job: trimming, the domain test, doubles removal, and the
// sources of the addresses kept.

#include "engine/common/text_set.h"
#include "engine/extract/address_scanner.h"
#include "engine/extract/extraction_job.h"

#include <algorithm>
#include <unordered_map>

namespace orvane {

namespace {

// Per address text after the domain test: where it was first found and how often.
struct SourceCount {
    std::uint32_t firstOrigin = 0;
    std::uint64_t count = 0;
};

std::unordered_map<std::string_view, SourceCount> countSources(const AddressTable& table) {
    std::unordered_map<std::string_view, SourceCount> counts;
    for (std::size_t k = 0; k < table.size(); ++k) {
        if (!table.isSkipped(k)) {
            auto [it, added] = counts.try_emplace(table.entry(k), SourceCount{table.origin(k), 0});
            ++it->second.count;
        }
    }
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

void listSources(ExtractionJob& job, const std::unordered_map<std::string_view, SourceCount>& counts) {
    const AddressTable& table = job.table;
    for (std::size_t k = 0; k < table.size(); ++k) {
        if (!table.isSkipped(k)) {
            const SourceCount& found = counts.at(table.entry(k));
            job.outcome.sources.push_back(
                AddressSource{std::string(table.entry(k)), job.origins[found.firstOrigin], found.count});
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

bool filterAddresses(ExtractionJob& job) {
    const std::size_t fileCount = job.outcome.fileCount;
    StageInfo stage;
    stage.fileIndex = fileCount;
    stage.fileCount = fileCount;
    stage.stage = ExtractionStage::Reformatting;
    job.observer.onStage(stage);
    if (!job.filteredOnPool) {
        reformatAddresses(job.table);
    }

    // The pool trimmed and tested each source's entries already (and the kept list deleted the
    // doubles as they came): the passes' steps are replayed.
    const StepHook hook = [&job](std::uint64_t done) { return job.observer.onStep(done); };
    const std::size_t entries = job.entriesTaken();
    stage.stage = ExtractionStage::TestingDomains;
    stage.total = std::max<std::uint64_t>(entries, 1);
    job.observer.onStage(stage);
    if (job.filteredOnPool ? !replayEntrySteps(job.observer, entries)
                           : !testDomainExtensions(job.table, job.domains, hook)) {
        return job.stop(ExtractionStatus::Cancelled);
    }
    std::unordered_map<std::string_view, SourceCount> counts;
    if (job.request.collectSources) {
        counts = countSources(job.table);
    }
    if (job.request.deleteDoubles) {
        stage.stage = ExtractionStage::DeletingDoubles;
        job.observer.onStage(stage);
        if (job.kept ? !replayEntrySteps(job.observer, entries) : !removeDoubles(job.table, hook)) {
            return job.stop(ExtractionStatus::Cancelled);
        }
    }
    if (job.request.collectSources) {
        listSources(job, counts);
    }
    return true;
}

} // namespace orvane
