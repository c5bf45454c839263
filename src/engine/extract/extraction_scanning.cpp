// The scanning phase of an extraction job: every source read and scanned, in order, with progress.

#include "engine/extract/address_scanner.h"
#include "engine/extract/extraction_job.h"

#include <algorithm>
#include <sched.h>
#include <sys/stat.h>
#include <thread>

namespace orvane {

namespace {

// Reads and scans one source on the calling thread, the observer seeing its steps as they come.
bool scanInOrder(ExtractionJob& job, SourceReader& reader, std::size_t index, std::uint64_t bytesDone) {
    StageInfo stage = fileStage(job, ExtractionStage::Preloading, index, bytesDone);
    job.observer.onStage(stage);
    SourceHooks hooks;
    hooks.onLength = [&](std::uint64_t length) {
        stage.stage = ExtractionStage::Scanning;
        stage.total = std::max<std::uint64_t>(length, 1);
        stage.jobBytesDone = bytesDone + (job.singleFile() ? length : job.files.sizes[index - 1]);
        if (job.singleFile()) {
            stage.jobBytesTotal = length;
        }
        job.observer.onStage(stage);
    };
    hooks.onStep = [&](std::uint64_t done) { return job.observer.onStep(done); };
    const std::size_t firstOrigin = job.origins.size();
    hooks.members = job.request.collectSources ? &job.origins : nullptr;

    const AddressTable::Mark mark = job.table.mark();
    SourceScan scan;
    if (job.singleFile() && job.request.inputText != nullptr) {
        scan = reader.scanBytes(*job.request.inputText, job.singleName, job.table, hooks);
    } else {
        const std::string path = job.singleFile() ? job.singleName : job.prefix + job.files.names[index - 1];
        scan = reader.scanFile(path, job.table, hooks);
    }
    if (scan.status != SourceStatus::Read) {
        job.table.rollBack(mark); // a skipped file leaves nothing behind
    }
    nameOrigins(job, firstOrigin, job.singleFile() ? job.singleName : job.files.names[index - 1]);
    return settleSource(job, scan);
}

// A plain single file too big to hold whole, with more than one core: scanned in parts.
bool isBigPlainFile(const ExtractionJob& job) {
    const ReadingOptions& reading = job.request.reading;
    if (job.request.inputText != nullptr || reading.readDocuments || reading.decodeText) {
        return false;
    }
    struct stat info {};
    return ::stat(job.singleName.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           static_cast<std::uint64_t>(info.st_size) > SourceReader::kWholeFileLimit;
}

} // namespace

std::size_t scanWorkerCount() {
    // The cores this process may run on (a CPU set or `taskset` limits them), else all of them.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int usable = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
                           ? CPU_COUNT(&allowed)
                           : static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(static_cast<std::size_t>(std::max(usable, 1)), 1, 8);
}

TextOptions textOptions(const ReadingOptions& reading) {
    TextOptions options;
    options.documents = reading.readDocuments;
    options.decode = reading.decodeText;
    return options;
}

StageInfo fileStage(const ExtractionJob& job, ExtractionStage stage, std::size_t index,
                    std::uint64_t bytesDone) {
    StageInfo info;
    info.stage = stage;
    info.fileIndex = index;
    info.fileCount = job.outcome.fileCount;
    info.fileName =
        job.singleFile() ? std::string_view(job.singleName) : std::string_view(job.files.names[index - 1]);
    info.jobBytesDone = bytesDone;
    if (job.singleFile()) {
        info.jobBytesTotal = job.request.inputText != nullptr ? job.request.inputText->size() : 0;
    } else {
        info.jobBytesTotal = job.files.totalBytes;
    }
    return info;
}

bool settleSource(ExtractionJob& job, const SourceScan& scan) {
    switch (scan.status) {
    case SourceStatus::Read:
        return true;
    case SourceStatus::Stopped:
        return job.stop(ExtractionStatus::Cancelled);
    case SourceStatus::TableFull:
        job.outcome.limit = job.request.addressCapacity;
        return job.stop(ExtractionStatus::TooManyAddresses);
    case SourceStatus::Locked:
    case SourceStatus::OpenFailed:
    case SourceStatus::ReadFailed:
        break;
    }
    if (job.request.reading.skipUnreadable) {
        FileError skipped = scan.error;
        if (!job.singleFile() && skipped.path.starts_with(job.prefix)) {
            skipped.path.erase(0, job.prefix.size());
        }
        job.outcome.skipped.push_back(std::move(skipped));
        return true;
    }
    job.outcome.error = scan.error;
    return job.stop(scan.status == SourceStatus::Locked       ? ExtractionStatus::SourceLocked
                    : scan.status == SourceStatus::OpenFailed ? ExtractionStatus::SourceNotFound
                                                              : ExtractionStatus::SourceUnreadable);
}

bool replaySteps(ExtractionObserver& observer, std::uint64_t length) {
    if (!observer.onStep(0)) {
        return false;
    }
    for (std::uint64_t done = kScanStepStride; done <= length; done += kScanStepStride) {
        if (!observer.onStep(done)) {
            return false;
        }
    }
    return length % kScanStepStride == 0 && length != 0 ? true
                                                        : observer.onStep(std::max<std::uint64_t>(length, 1));
}

void nameOrigins(ExtractionJob& job, std::size_t first, const std::string& relative) {
    for (std::size_t k = first; k < job.origins.size(); ++k) {
        std::string& name = job.origins[k];
        name = name.empty() ? relative : relative + "/" + name;
    }
}

bool scanSources(ExtractionJob& job) {
    if (job.request.collectSources) {
        job.table.trackOrigins();
    }
    const std::size_t workers = std::min(scanWorkerCount(), job.outcome.fileCount);
    if (job.singleFile() && scanWorkerCount() > 1 && isBigPlainFile(job)) {
        return scanBigFileInParts(job, scanWorkerCount());
    }
    if (!job.singleFile() && workers > 1) {
        return scanFilesOnPool(job, workers);
    }
    SourceReader reader(textOptions(job.request.reading), job.request.documentLimits);
    std::uint64_t bytesDone = 0;
    for (std::size_t index = 1; index <= job.outcome.fileCount; ++index) {
        if (!scanInOrder(job, reader, index, bytesDone)) {
            return false;
        }
        bytesDone += job.singleFile() ? 0 : job.files.sizes[index - 1];
    }
    return true;
}

} // namespace orvane
