// The scanning phase on all cores. Workers read and scan the sources (the files of a folder, or the
// parts of one big file) on their own buffers and tables, and trim and domain-test what they found;
// the calling thread takes their results in order, so the list is byte for byte what one thread
// finds, and it alone talks to the observer: the same stages and steps, and a poll of onStep at least
// every kPollInterval while it waits, so that a cancel is seen at once. Unless the sources of the
// addresses are collected, the results go straight into the job's kept list (the workers hash the
// entries for it), no table of every address found is built, and the list file is written as the
// kept list grows (see startStreamedList).

#include "engine/extract/extraction_pool.h"
#include "engine/extract/address_scanner.h"
#include "engine/extract/domain_extensions.h"

#include "engine/extract/extraction_intake.h"
#include "engine/platform/file_system.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace orvane {

namespace {

// How often the calling thread, while it waits for a source, polls the observer (onStep): within the
// 30 ms after which a window yields to its event loop, so that waiting for a slow file never holds up
// a repaint, and Escape stops the job well within the 50 ms it must.
constexpr std::chrono::milliseconds kPollInterval{20};

// The nominal length of the parts a big file is cut into: small enough that a part is still in the
// cache when it is scanned right after its read, and far within one block of a reader.
constexpr std::uint64_t kPartLength = std::uint64_t{1} << 20;
// Sources per worker that may wait, scanned, for the calling thread: files differ in size, so that a
// big one holds up no other; parts are all alike, and each one's table is memory touched anew.
constexpr std::size_t kFilesAhead = 8;
constexpr std::size_t kPartsAhead = 4;
// How far past its nominal place a cut is looked for.
constexpr std::uint64_t kCutSearch = std::uint64_t{1} << 20;

// One source's result (a file, or a part of the one file), waiting for the calling thread.
struct ScannedSource {
    explicit ScannedSource(std::size_t capacity) : table(capacity) {}
    SourceScan scan;
    AddressTable table;
    GrowingArray<std::uint64_t> hashes; // for the kept list's doubles, when it deletes them
    std::vector<std::string> members;
    std::vector<Rejection> rejections;
    bool done = false;
};

// Reads and scans source `index` into `scanned.table` with the worker's reader.
using ScanOneSource = std::function<SourceScan(SourceReader& reader, std::size_t index,
                                               ScannedSource& scanned, const SourceHooks& hooks)>;

// Workers claim sources in order, at most `window` ahead of the one the calling thread takes next.
class ScanPool {
public:
    // `ahead`: how many sources per worker may wait, scanned, for the calling thread.
    ScanPool(ExtractionJob& job, std::size_t workers, std::size_t ahead, std::size_t sources,
             ScanOneSource scanOne)
        : m_job(job), m_sources(sources), m_scanOne(std::move(scanOne)), m_window(workers * ahead) {
        for (std::size_t k = 0; k < m_window; ++k) {
            m_slots.push_back(std::make_unique<ScannedSource>(job.request.addressCapacity));
            prepareTable(job, m_slots.back()->table);
        }
        for (std::size_t k = 0; k < workers; ++k) {
            m_threads.emplace_back([this] { work(); });
        }
    }
    ~ScanPool() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_stopScans = true;
        m_room.notify_all();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
    }
    ScanPool(const ScanPool&) = delete;
    ScanPool& operator=(const ScanPool&) = delete;

    // Waits for source `index` (0-based), polling the observer with `done`; nullptr when it cancelled.
    // When it must wait, it waits for the next few sources together (at most kBatch, within the
    // window), so that it sleeps and wakes once for them rather than once each.
    ScannedSource* await(std::size_t index, std::uint64_t done) {
        ScannedSource& scanned = *m_slots[index % m_window];
        std::unique_lock lock(m_mutex);
        if (!scanned.done) {
            m_awaitFrom = index;
            m_awaitTo = std::min({index + kBatch, m_sources, index + m_window}) - 1;
            while (!m_ready.wait_for(lock, kPollInterval, [&] { return allDone(); })) {
                lock.unlock();
                if (!m_job.observer.onStep(done)) {
                    return nullptr;
                }
                lock.lock();
            }
            m_awaitTo = kNone;
        }
        return &scanned;
    }
    // Source `index` is taken: its slot is free for a later one.
    void release(std::size_t index) {
        {
            std::lock_guard lock(m_mutex);
            m_slots[index % m_window]->done = false;
            m_taken = index + 1;
        }
        m_room.notify_all();
    }

private:
    void work() {
        SourceReader reader(textOptions(m_job.request.reading), m_job.request.documentLimits,
                            SourceReader::kStreamPart, m_job.request.reading.skipUnreadable);
        SourceHooks hooks;
        hooks.onStep = [this](std::uint64_t) { return !m_stopScans.load(std::memory_order_relaxed); };
        const bool hashing = m_job.kept && m_job.request.deleteDoubles;
        StrictCheck strict(m_job.domains, m_job.suffixes);
        StrictCheck* const strictCheck = m_job.request.reading.strictCheck ? &strict : nullptr;
        while (true) {
            std::size_t index = 0;
            {
                std::unique_lock lock(m_mutex);
                m_room.wait(lock,
                            [&] { return m_stop || m_next >= m_sources || m_next < m_taken + m_window; });
                if (m_stop || m_next >= m_sources) {
                    return;
                }
                index = m_next++;
            }
            ScannedSource& scanned = *m_slots[index % m_window];
            scanned.table.clear();
            scanned.members.clear();
            scanned.rejections.clear();
            hooks.members = m_job.tracksOrigins() ? &scanned.members : nullptr;
            try {
                scanned.scan = m_scanOne(reader, index, scanned, hooks);
                if (scanned.scan.status == SourceStatus::Read) {
                    filterTable(m_job, scanned.table, strictCheck,
                                m_job.request.collectRejected ? &scanned.rejections : nullptr, hooks.onStep);
                    if (hashing) {
                        hashEntries(scanned.table, scanned.hashes);
                    }
                }
            } catch (const std::exception& error) { // out of memory: the job ends with a message
                scanned.scan.status = SourceStatus::ReadFailed;
                scanned.scan.error =
                    FileError{m_job.singleFile() ? m_job.singleName : m_job.files.names[index], error.what()};
            }
            bool awaited = false;
            {
                std::lock_guard lock(m_mutex);
                scanned.done = true;
                awaited = m_awaitTo != kNone && index >= m_awaitFrom && index <= m_awaitTo && allDone();
            }
            // Only the last of the sources the calling thread waits for wakes it.
            if (awaited) {
                m_ready.notify_one();
            }
        }
    }

    ExtractionJob& m_job;
    const std::size_t m_sources;
    const ScanOneSource m_scanOne;
    const std::size_t m_window;
    std::vector<std::unique_ptr<ScannedSource>> m_slots;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    static constexpr std::size_t kNone = ~std::size_t{0};
    // Sources the calling thread waits for together, so that it sleeps and wakes once for them.
    static constexpr std::size_t kBatch = 4;

    // The sources the calling thread waits for are all read (with the lock held).
    bool allDone() const {
        for (std::size_t k = m_awaitFrom; k <= m_awaitTo; ++k) {
            if (!m_slots[k % m_window]->done) {
                return false;
            }
        }
        return true;
    }

    std::size_t m_next = 0;
    std::size_t m_taken = 0;
    // The sources the calling thread waits for (m_awaitTo is kNone while it waits for none).
    std::size_t m_awaitFrom = 0;
    std::size_t m_awaitTo = kNone;
    bool m_stop = false;
    std::atomic<bool> m_stopScans{false};
};

// Takes one scanned file, in order. False when the job ends.
bool takeScannedFile(ExtractionJob& job, const ScannedSource& scanned, std::size_t index,
                     std::uint64_t bytesDone) {
    if (scanned.scan.status != SourceStatus::Read && scanned.scan.status != SourceStatus::TableFull) {
        return settleSource(job, scanned.scan);
    }
    StageInfo stage =
        fileStage(job, ExtractionStage::Scanning, index, bytesDone + job.files.sizes[index - 1]);
    stage.total = std::max<std::uint64_t>(scanned.scan.length, 1);
    job.observer.onStage(stage);
    if (scanned.scan.status == SourceStatus::TableFull) { // this file alone holds more than the capacity
        return settleSource(job, overCapacity(job, job.prefix + job.files.names[index - 1]));
    }
    if (!replaySteps(job.observer, scanned.scan.length)) {
        return job.stop(ExtractionStatus::Cancelled);
    }
    settleSource(job, scanned.scan); // the members it passed over
    const std::size_t firstOrigin = job.origins.size();
    if (!takeEntries(job, scanned.table, scanned.hashes.data(), static_cast<std::uint32_t>(firstOrigin))) {
        return settleSource(job, SourceScan{SourceStatus::TableFull, 0, {}, {}, {}}); // the job's capacity
    }
    job.origins.insert(job.origins.end(), scanned.members.begin(), scanned.members.end());
    nameOrigins(job, firstOrigin, job.files.names[index - 1]);
    keepRejections(job, scanned.rejections, [&](std::uint32_t origin) {
        return firstOrigin + origin < job.origins.size() ? job.origins[firstOrigin + origin]
                                                         : job.files.names[index - 1];
    });
    return true;
}

// Cut positions for parts of about kPartLength of the open file: 0, then each at the first cut
// character from its nominal place on (looked for in the next kCutSearch bytes; none there: that cut
// is left out), then the size.
std::vector<std::uint64_t> findCuts(int fd, std::uint64_t size) {
    std::vector<std::uint64_t> cuts = {0};
    char page[4096];
    for (std::uint64_t nominal = kPartLength; nominal < size; nominal += kPartLength) {
        std::uint64_t at = std::max(nominal, cuts.back() + 1);
        const std::uint64_t limit = std::min(size, nominal + kCutSearch);
        bool found = false;
        while (at < limit && !found) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(sizeof page, limit - at));
            SystemFailure ignored;
            const std::int64_t got = readSomeAt(fd, page, want, at, ignored);
            if (got <= 0) {
                break; // the parts' own reads report it
            }
            const char* cut = std::find_if(page, page + got, isCutCharacter);
            found = cut != page + got;
            at += found ? static_cast<std::uint64_t>(cut - page) : static_cast<std::uint64_t>(got);
        }
        if (found) {
            cuts.push_back(at);
        }
    }
    cuts.push_back(size);
    return cuts;
}

} // namespace

bool scanFilesOnPool(ExtractionJob& job, std::size_t workers) {
    startKeptList(job);
    startStreamedList(job);
    ScanPool pool(
        job, workers, kFilesAhead, job.files.names.size(),
        [&job](SourceReader& reader, std::size_t index, ScannedSource& scanned, const SourceHooks& hooks) {
            return reader.scanFile(job.prefix + job.files.names[index], scanned.table, hooks);
        });
    std::uint64_t bytesDone = 0;
    for (std::size_t index = 1; index <= job.files.names.size(); ++index) {
        job.observer.onStage(fileStage(job, ExtractionStage::Preloading, index, bytesDone));
        const ScannedSource* scanned = pool.await(index - 1, 0);
        if (scanned == nullptr) {
            return job.stop(ExtractionStatus::Cancelled);
        }
        if (!takeScannedFile(job, *scanned, index, bytesDone)) {
            return false;
        }
        pool.release(index - 1);
        bytesDone += job.files.sizes[index - 1];
    }
    job.filteredOnPool = true;
    return true;
}

bool scanBigFileInParts(ExtractionJob& job, std::size_t workers) {
    StageInfo stage = fileStage(job, ExtractionStage::Preloading, 1, 0);
    job.observer.onStage(stage);
    std::uint64_t size = 0;
    SourceScan opened;
    const int fd = openSource(job.singleName, size, opened);
    if (fd < 0) {
        return settleSource(job, opened);
    }
    struct Closer {
        int fd;
        ~Closer() { closeFile(fd); }
    } closer{fd};
    stage.stage = ExtractionStage::Scanning;
    stage.total = std::max<std::uint64_t>(size, 1);
    stage.jobBytesDone = stage.jobBytesTotal = size;
    job.observer.onStage(stage);
    if (!job.observer.onStep(0)) {
        return job.stop(ExtractionStatus::Cancelled);
    }
    startKeptList(job);
    startStreamedList(job);
    const std::vector<std::uint64_t> cuts = findCuts(fd, size);
    const std::size_t parts = cuts.size() - 1;
    ScanPool pool(job, std::min(workers, parts), kPartsAhead, parts,
                  [&](SourceReader& reader, std::size_t k, ScannedSource& scanned, const SourceHooks& hooks) {
                      return reader.scanPart(fd, job.singleName, cuts[k], cuts[k + 1], k + 1 == parts,
                                             scanned.table, hooks.onStep);
                  });
    for (std::size_t k = 0; k < parts; ++k) {
        const ScannedSource* scanned = pool.await(k, cuts[k]);
        if (scanned == nullptr) {
            return job.stop(ExtractionStatus::Cancelled);
        }
        // The one file holds more than the capacity when a part alone does or the parts together do.
        const bool full = scanned->scan.status == SourceStatus::TableFull ||
                          (scanned->scan.status == SourceStatus::Read &&
                           !takeEntries(job, scanned->table, scanned->hashes.data(), 0));
        if (scanned->scan.status != SourceStatus::Read || full) {
            restartIntake(job); // and no list is written for it
            return settleSource(job, full ? overCapacity(job, job.singleName) : scanned->scan);
        }
        keepRejections(job, scanned->rejections, [&job](std::uint32_t) { return job.singleName; });
        pool.release(k);
        if (k + 1 < parts && !job.observer.onStep(cuts[k + 1])) {
            return job.stop(ExtractionStatus::Cancelled);
        }
    }
    if (job.request.collectSources) {
        job.origins.push_back(job.singleName);
    }
    job.filteredOnPool = true;
    return job.observer.onStep(size) || job.stop(ExtractionStatus::Cancelled);
}

// At most this many workers however many cores there are: reading, not scanning, is the cost (a
// warm 200 MB folder is scanned at the speed memchr reads it), so more readers add little, while
// each holds its own read buffer, a document reader of its own when documents are read, and
// kFilesAhead tables of results waiting for the calling thread.
constexpr std::size_t kMostWorkers = 8;

std::size_t scanWorkerCount() {
    return std::clamp<std::size_t>(usableProcessorCount(), 1, kMostWorkers);
}

} // namespace orvane
