// The scanning phase of an extraction job: every source read and scanned, in order, with progress.

#include "engine/common/number_text.h"
#include "engine/extract/address_scanner.h"
#include "engine/extract/domain_extensions.h"
#include "engine/extract/extraction_job.h"
#include "engine/platform/file_system.h"

#include <algorithm>
#include <optional>

namespace orvane {

namespace {

// The parts of a streamed single source (standard input, or a file with decodeText) go straight into
// the kept list: trimmed, tested and hashed as the pool does with its sources, so that the job holds
// no table of every address whatever the input's length.
class PartTaker {
public:
    explicit PartTaker(ExtractionJob& job)
        : m_job(job), m_found(job.request.addressCapacity), m_strict(job.domains, job.suffixes) {
        prepareTable(job, m_found);
    }

    AddressTable& table() { return m_found; }
    SourceStatus take(AddressTable& found) {
        m_rejections.clear();
        filterTable(m_job, found, m_job.request.reading.strictCheck ? &m_strict : nullptr,
                    m_job.request.collectRejected ? &m_rejections : nullptr, {});
        // The texts are named once the source is read: here they are the source's own.
        keepRejections(m_job, m_rejections, [this](std::uint32_t origin) {
            const std::string& member = origin < m_job.origins.size() ? m_job.origins[origin] : std::string();
            return member.empty() ? m_job.singleName : m_job.singleName + "/" + member;
        });
        if (m_job.request.deleteDoubles) {
            hashEntries(found, m_hashes);
        }
        if (!takeEntries(m_job, found, m_hashes.data(), 0)) {
            return SourceStatus::TableFull;
        }
        found.clear();
        return SourceStatus::Read;
    }

private:
    ExtractionJob& m_job;
    AddressTable m_found;
    GrowingArray<std::uint64_t> m_hashes;
    StrictCheck m_strict;
    std::vector<Rejection> m_rejections;
};

// Whether file `path`, which filled the job's table after earlier files, holds more addresses than
// the capacity on its own (it is read again into a table of its own; the observer sees the steps).
bool aloneOverCapacity(ExtractionJob& job, SourceReader& reader, const std::string& path) {
    AddressTable alone(job.request.addressCapacity);
    prepareTable(job, alone);
    SourceHooks hooks;
    hooks.onStep = [&](std::uint64_t done) { return job.observer.onStep(done); };
    return reader.scanFile(path, alone, hooks).status == SourceStatus::TableFull;
}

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
    hooks.members = job.tracksOrigins() ? &job.origins : nullptr;

    const bool streamed = job.singleFile() && (job.request.input || job.request.reading.decodeText);
    std::optional<PartTaker> parts;
    if (streamed && !job.request.collectSources) {
        startKeptList(job);
        startStreamedList(job);
        parts.emplace(job);
        hooks.onScanned = [&parts](AddressTable& found) { return parts->take(found); };
        job.filteredOnPool = true;
    }
    AddressTable& table = parts ? parts->table() : job.table;
    const AddressTable::Mark mark = table.mark();
    SourceScan scan;
    if (job.singleFile() && job.request.input) {
        scan = reader.scanStream(job.request.input, job.singleName, table, hooks);
    } else {
        const std::string path = job.singleFile() ? job.singleName : job.prefix + job.files.names[index - 1];
        scan = reader.scanFile(path, table, hooks);
    }
    if (parts && scan.status == SourceStatus::Read) {
        // What the last part left, or all of a document read whole.
        scan.status = parts->take(table);
    }
    if (scan.status == SourceStatus::TableFull) {
        const std::string path = job.singleFile() ? job.singleName : job.prefix + job.files.names[index - 1];
        if (job.singleFile() || mark.entries == 0 || aloneOverCapacity(job, reader, path)) {
            scan = overCapacity(job, path);
        }
    }
    if (scan.status != SourceStatus::Read) {
        table.rollBack(mark); // a skipped file leaves nothing behind
        if (parts) {
            startKeptList(job);
            job.streamed.reset();
            job.outcome.rejected.clear();
        }
    }
    nameOrigins(job, firstOrigin, job.singleFile() ? job.singleName : job.files.names[index - 1]);
    return settleSource(job, scan);
}

// A plain single file too big to hold whole, with more than one core: scanned in parts.
bool isBigPlainFile(const ExtractionJob& job) {
    const ReadingOptions& reading = job.request.reading;
    if (job.request.input || reading.readDocuments || reading.decodeText) {
        return false;
    }
    const std::optional<OpenFileState> state = stateOfPath(job.singleName);
    return state && state->kind == FileKind::Regular && state->size > SourceReader::kWholeFileLimit;
}

} // namespace

std::size_t scanWorkerCount() {
    return std::clamp<std::size_t>(usableProcessorCount(), 1, 8);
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
        info.jobBytesTotal = 0; // known once the file is open (standard input: not at all)
    } else {
        info.jobBytesTotal = job.files.totalBytes;
    }
    return info;
}

namespace {

// In directory mode a file is named by its path relative to the chosen folder.
FileError relativeToFolder(const ExtractionJob& job, FileError error) {
    if (!job.singleFile() && error.path.starts_with(job.prefix)) {
        error.path.erase(0, job.prefix.size());
    }
    return error;
}

} // namespace

bool settleSource(ExtractionJob& job, const SourceScan& scan) {
    switch (scan.status) {
    case SourceStatus::Read:
        for (FileError skipped : scan.skippedMembers) {
            job.outcome.skipped.push_back(relativeToFolder(job, std::move(skipped)));
        }
        for (FileError tooDeep : scan.tooDeepMembers) {
            job.outcome.passedOver.push_back(relativeToFolder(job, std::move(tooDeep)));
        }
        return true;
    case SourceStatus::Stopped:
        return job.stop(ExtractionStatus::Cancelled);
    case SourceStatus::TableFull:
        if (scan.error.path.empty()) { // the job's addresses together: no one file is to blame
            job.outcome.limit = job.request.addressCapacity;
            return job.stop(ExtractionStatus::TooManyAddresses);
        }
        if (job.request.reading.skipUnreadable) {
            job.outcome.skipped.push_back(relativeToFolder(job, scan.error));
            return true;
        }
        job.outcome.limit = job.request.addressCapacity;
        job.outcome.error = scan.error;
        return job.stop(ExtractionStatus::TooManyAddresses);
    case SourceStatus::Locked:
    case SourceStatus::OpenFailed:
    case SourceStatus::ReadFailed:
        break;
    }
    if (job.request.reading.skipUnreadable) {
        job.outcome.skipped.push_back(relativeToFolder(job, scan.error));
        return true;
    }
    job.outcome.error = scan.error;
    return job.stop(scan.status == SourceStatus::Locked       ? ExtractionStatus::SourceLocked
                    : scan.status == SourceStatus::OpenFailed ? ExtractionStatus::SourceNotFound
                                                              : ExtractionStatus::SourceUnreadable);
}

SourceScan overCapacity(const ExtractionJob& job, const std::string& path) {
    SourceScan scan;
    scan.status = SourceStatus::TableFull;
    scan.error = FileError{path, "it holds more than " + groupedNumber(job.request.addressCapacity) +
                                     " potential e-mail addresses, more than one output file can hold"};
    return scan;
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
        name = name.empty() ? relative : relative + pathSeparator() + name;
    }
}

bool scanSources(ExtractionJob& job) {
    prepareTable(job, job.table);
    const std::size_t available = job.request.workers != 0 ? job.request.workers : scanWorkerCount();
    const std::size_t workers = std::min(available, job.outcome.fileCount);
    if (job.singleFile() && available > 1 && isBigPlainFile(job)) {
        return scanBigFileInParts(job, available);
    }
    if (!job.singleFile() && workers > 1) {
        return scanFilesOnPool(job, workers);
    }
    SourceReader reader(textOptions(job.request.reading), job.request.documentLimits,
                        SourceReader::kStreamPart, job.request.reading.skipUnreadable);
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
