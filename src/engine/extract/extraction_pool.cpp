// The scanning phase on all cores. Workers read and scan on their own buffers and tables; the calling
// thread takes their results in file order, so the list is byte for byte what one thread finds, and
// it alone talks to the observer: the same stages and steps, and a poll of onStep at least every
// kPollInterval while it waits, so that a cancel is seen at once.

#include "engine/extract/address_scanner.h"
#include "engine/extract/domain_extensions.h"
#include "engine/extract/extraction_job.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace orvane {

namespace {

constexpr std::chrono::milliseconds kPollInterval{20};

// One file's result, waiting for the calling thread.
struct FileWork {
    explicit FileWork(std::size_t capacity) : table(capacity) {}
    SourceScan scan;
    AddressTable table;
    std::vector<std::string> members;
    bool done = false;
};

// Workers claim files in order, at most `window` ahead of the file the calling thread takes next.
class FilePool {
public:
    FilePool(ExtractionJob& job, std::size_t workers) : m_job(job), m_window(workers * 4) {
        for (std::size_t k = 0; k < m_window; ++k) {
            m_slots.push_back(std::make_unique<FileWork>(job.request.addressCapacity));
            if (job.request.collectSources) {
                m_slots.back()->table.trackOrigins();
            }
        }
        for (std::size_t k = 0; k < workers; ++k) {
            m_threads.emplace_back([this] { work(); });
        }
    }
    ~FilePool() {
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
    FilePool(const FilePool&) = delete;
    FilePool& operator=(const FilePool&) = delete;

    // Waits for file `index` (0-based), polling the observer; nullptr when it cancelled.
    FileWork* await(std::size_t index) {
        FileWork& work = *m_slots[index % m_window];
        std::unique_lock lock(m_mutex);
        while (!m_ready.wait_for(lock, kPollInterval, [&] { return work.done; })) {
            lock.unlock();
            if (!m_job.observer.onStep(0)) {
                return nullptr;
            }
            lock.lock();
        }
        return &work;
    }
    // File `index` is taken: its slot is free for a later file.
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
        SourceReader reader(textOptions(m_job.request.reading));
        SourceHooks hooks;
        hooks.onStep = [this](std::uint64_t) { return !m_stopScans.load(std::memory_order_relaxed); };
        const std::size_t count = m_job.files.names.size();
        while (true) {
            std::size_t index = 0;
            {
                std::unique_lock lock(m_mutex);
                m_room.wait(lock, [&] { return m_stop || m_next >= count || m_next < m_taken + m_window; });
                if (m_stop || m_next >= count) {
                    return;
                }
                index = m_next++;
            }
            FileWork& work = *m_slots[index % m_window];
            work.table.clear();
            work.members.clear();
            hooks.members = m_job.request.collectSources ? &work.members : nullptr;
            const std::string path = m_job.prefix + m_job.files.names[index];
            try {
                work.scan = reader.scanFile(path, work.table, hooks);
                if (work.scan.status == SourceStatus::Read) {
                    reformatAddresses(work.table);
                    testDomainExtensions(work.table, m_job.domains, hooks.onStep);
                }
            } catch (const std::exception& error) { // out of memory: the job ends with a message
                work.scan.status = SourceStatus::ReadFailed;
                work.scan.error = FileError{path, error.what()};
            }
            {
                std::lock_guard lock(m_mutex);
                work.done = true;
            }
            m_ready.notify_one();
        }
    }

    ExtractionJob& m_job;
    const std::size_t m_window;
    std::vector<std::unique_ptr<FileWork>> m_slots;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::size_t m_next = 0;
    std::size_t m_taken = 0;
    bool m_stop = false;
    std::atomic<bool> m_stopScans{false};
};

// Takes one scanned file into the job's table, in order. False when the job ends.
bool takeFile(ExtractionJob& job, FileWork& work, std::size_t index, std::uint64_t bytesDone) {
    if (work.scan.status != SourceStatus::Read && work.scan.status != SourceStatus::TableFull) {
        return settleSource(job, work.scan);
    }
    StageInfo stage =
        fileStage(job, ExtractionStage::Scanning, index, bytesDone + job.files.sizes[index - 1]);
    stage.total = std::max<std::uint64_t>(work.scan.length, 1);
    job.observer.onStage(stage);
    // The capacity is met exactly where one pass over the files in order would meet it.
    if (work.scan.status == SourceStatus::TableFull ||
        work.table.size() > job.table.capacity() - job.table.size()) {
        job.outcome.limit = job.request.addressCapacity;
        return job.stop(ExtractionStatus::TooManyAddresses);
    }
    if (!replaySteps(job.observer, work.scan.length)) {
        return job.stop(ExtractionStatus::Cancelled);
    }
    const std::size_t firstOrigin = job.origins.size();
    job.table.appendTable(work.table, static_cast<std::uint32_t>(firstOrigin));
    job.origins.insert(job.origins.end(), work.members.begin(), work.members.end());
    nameOrigins(job, firstOrigin, job.files.names[index - 1]);
    return true;
}

// Cut positions for `parts` parts of the open file: 0, then each at the first cut character from its
// nominal place on (looked for in the next MiB; none there: that cut is left out), then the size.
std::vector<std::uint64_t> findCuts(int fd, std::uint64_t size, std::size_t parts) {
    std::vector<std::uint64_t> cuts = {0};
    std::vector<char> window(std::size_t{1} << 20);
    for (std::size_t k = 1; k < parts; ++k) {
        const std::uint64_t nominal = size / parts * k;
        const ssize_t got = ::pread(fd, window.data(), window.size(), static_cast<off_t>(nominal));
        for (ssize_t i = 0; i < got; ++i) {
            if (isCutCharacter(window[static_cast<std::size_t>(i)]) &&
                nominal + static_cast<std::uint64_t>(i) > cuts.back() &&
                nominal + static_cast<std::uint64_t>(i) < size) {
                cuts.push_back(nominal + static_cast<std::uint64_t>(i));
                break;
            }
        }
    }
    cuts.push_back(size);
    return cuts;
}

struct PartWork {
    explicit PartWork(std::size_t capacity) : table(capacity) {}
    SourceScan scan;
    AddressTable table;
};

// Waits for every part, polling the observer with the bytes scanned; false when it cancelled.
bool awaitParts(ExtractionJob& job, std::vector<std::thread>& threads, std::atomic<std::size_t>& finished,
                std::atomic<std::uint64_t>& progress, std::uint64_t size) {
    while (finished.load() < threads.size()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!job.observer.onStep(std::min(progress.load(), size - 1))) {
            return false;
        }
    }
    return true;
}

// Scans the parts between `cuts` of the open file, each on a thread of its own, while the calling
// thread polls the observer. False when it cancelled.
bool scanParts(ExtractionJob& job, int fd, std::uint64_t size, const std::vector<std::uint64_t>& cuts,
               std::vector<std::unique_ptr<PartWork>>& parts) {
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> finished{0};
    std::atomic<std::uint64_t> progress{0};
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        parts.push_back(std::make_unique<PartWork>(job.request.addressCapacity));
        threads.emplace_back([&, k] {
            SourceReader reader;
            const StepHook hook = [&](std::uint64_t) {
                progress += kScanStepStride;
                return !stop.load(std::memory_order_relaxed);
            };
            PartWork& part = *parts[k];
            try {
                part.scan = reader.scanPart(fd, job.singleName, cuts[k], cuts[k + 1], k + 2 == cuts.size(),
                                            part.table, hook);
            } catch (const std::exception& error) { // out of memory: the job ends with a message
                part.scan.status = SourceStatus::ReadFailed;
                part.scan.error = FileError{job.singleName, error.what()};
            }
            ++finished;
        });
    }
    const bool waited = awaitParts(job, threads, finished, progress, size);
    stop = !waited;
    for (std::thread& thread : threads) {
        thread.join();
    }
    return waited;
}

} // namespace

bool scanFilesOnPool(ExtractionJob& job, std::size_t workers) {
    FilePool pool(job, workers);
    std::uint64_t bytesDone = 0;
    for (std::size_t index = 1; index <= job.files.names.size(); ++index) {
        job.observer.onStage(fileStage(job, ExtractionStage::Preloading, index, bytesDone));
        FileWork* work = pool.await(index - 1);
        if (work == nullptr) {
            return job.stop(ExtractionStatus::Cancelled);
        }
        if (!takeFile(job, *work, index, bytesDone)) {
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
        ~Closer() { ::close(fd); }
    } closer{fd};
    stage.stage = ExtractionStage::Scanning;
    stage.total = std::max<std::uint64_t>(size, 1);
    stage.jobBytesDone = stage.jobBytesTotal = size;
    job.observer.onStage(stage);
    if (!job.observer.onStep(0)) {
        return job.stop(ExtractionStatus::Cancelled);
    }
    const std::vector<std::uint64_t> cuts = findCuts(fd, size, workers);
    std::vector<std::unique_ptr<PartWork>> parts;
    if (!scanParts(job, fd, size, cuts, parts)) {
        return job.stop(ExtractionStatus::Cancelled);
    }
    // The first part that failed speaks for the file (a skipped file leaves nothing behind).
    for (const auto& part : parts) {
        if (part->scan.status != SourceStatus::Read) {
            return settleSource(job, part->scan);
        }
    }
    for (const auto& part : parts) {
        if (part->table.size() > job.table.capacity() - job.table.size()) {
            job.outcome.limit = job.request.addressCapacity;
            return job.stop(ExtractionStatus::TooManyAddresses);
        }
        job.table.appendTable(part->table, 0);
    }
    if (job.request.collectSources) {
        job.origins.push_back(job.singleName);
    }
    return job.observer.onStep(size) || job.stop(ExtractionStatus::Cancelled);
}

} // namespace orvane
