// The filtering phase of an extraction job: trimming, the domain test, doubles removal, and the
// sources of the addresses kept.

#include "engine/extract/address_scanner.h"
#include "engine/extract/extraction_job.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unordered_map>

namespace orvane {

namespace {

std::uint64_t hashBytes(std::string_view text) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
    const char* bytes = text.data();
    std::size_t left = text.size();
    while (left >= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes, 8);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
        bytes += 8;
        left -= 8;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes, left);
    hash = (hash ^ tail) * 0xC4CEB9FE1A85EC53ull;
    hash ^= hash >> 29;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 32;
    return hash;
}

// A zeroed table of 8-byte slots. Large tables ask for huge pages: the slots are visited at random,
// and with small pages nearly every visit would also miss the address translation cache.
class SlotArray {
public:
    explicit SlotArray(std::size_t count) : m_bytes(count * sizeof(std::uint64_t)) {
        constexpr std::size_t kHugePage = std::size_t{2} << 20;
        if (m_bytes >= kHugePage) {
            m_bytes = (m_bytes + kHugePage - 1) / kHugePage * kHugePage;
            m_data = static_cast<std::uint64_t*>(std::aligned_alloc(kHugePage, m_bytes));
            if (m_data != nullptr) {
                ::madvise(m_data, m_bytes, MADV_HUGEPAGE);
            }
        }
        if (m_data == nullptr) {
            m_data = static_cast<std::uint64_t*>(std::malloc(m_bytes));
        }
        if (m_data == nullptr) {
            throw std::bad_alloc();
        }
        std::memset(m_data, 0, m_bytes);
    }
    ~SlotArray() { std::free(m_data); }
    SlotArray(const SlotArray&) = delete;
    SlotArray& operator=(const SlotArray&) = delete;
    std::uint64_t* data() { return m_data; }

private:
    std::size_t m_bytes;
    std::uint64_t* m_data = nullptr;
};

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
    // Open addressing, 8-byte slots: the upper half of the hash as a tag, the entry's index + 1 below
    // (0 marks a free slot). At most half full of the entries that take part (the domain test has
    // usually removed many).
    const std::size_t live = table.survivorCount();
    std::size_t slots = 16;
    while (slots < live * 2) {
        slots *= 2;
    }
    const std::size_t mask = slots - 1;
    SlotArray seen(slots);
    std::uint64_t* const slot0 = seen.data();

    // The slots are touched at random: hash a few entries ahead and fetch their slots early, so the
    // waits for memory overlap instead of adding up.
    constexpr std::size_t kAhead = 16;
    std::uint64_t hashes[kAhead];
    auto hashAt = [&](std::size_t k) -> std::uint64_t {
        if (k >= count || table.isSkipped(k)) {
            return 0;
        }
        const std::uint64_t hash = hashBytes(table.entry(k));
        __builtin_prefetch(slot0 + (hash & mask));
        return hash;
    };
    for (std::size_t k = 0; k < kAhead; ++k) {
        hashes[k] = hashAt(k);
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (k != 0 && k % kEntryStepStride == 0 && hook && !hook(k)) {
            return false;
        }
        const std::uint64_t hash = hashes[k % kAhead];
        hashes[k % kAhead] = hashAt(k + kAhead);
        if (table.isSkipped(k)) {
            continue;
        }
        const std::string_view entry = table.entry(k);
        const std::uint64_t tag = hash & 0xFFFFFFFF00000000ull;
        std::size_t slot = static_cast<std::size_t>(hash) & mask;
        while (true) {
            const std::uint64_t held = slot0[slot];
            if (held == 0) {
                slot0[slot] = tag | (static_cast<std::uint64_t>(k) + 1);
                break;
            }
            if ((held & 0xFFFFFFFF00000000ull) == tag && table.entry((held & 0xFFFFFFFFull) - 1) == entry) {
                table.remove(k);
                break;
            }
            slot = (slot + 1) & mask;
        }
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

    const StepHook hook = [&job](std::uint64_t done) { return job.observer.onStep(done); };
    stage.stage = ExtractionStage::TestingDomains;
    stage.total = std::max<std::uint64_t>(job.table.size(), 1);
    job.observer.onStage(stage);
    if (job.filteredOnPool ? !replayEntrySteps(job.observer, job.table.size())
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
        if (!removeDoubles(job.table, hook)) {
            return job.stop(ExtractionStatus::Cancelled);
        }
    }
    if (job.request.collectSources) {
        listSources(job, counts);
    }
    return true;
}

} // namespace orvane
