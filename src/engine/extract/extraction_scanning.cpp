// The scanning phase of an extraction job: every source read and scanned, in order, with progress.

#include "engine/extract/address_scanner.h"
#include "engine/extract/domain_extensions.h"
#include "engine/extract/extraction_intake.h"
#include "engine/extract/extraction_job.h"
#include "engine/extract/extraction_pool.h"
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
            restartIntake(job);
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
