// How the result of one source enters an extraction job (see extraction_intake.h).
#include "engine/extract/extraction_intake.h"

#include "engine/common/number_text.h"
#include "engine/extract/address_scanner.h"
#include "engine/platform/file_system.h"

#include <algorithm>

namespace orvane {

// Kept bytes written to the list file at a time while the sources come in.
constexpr std::size_t kStreamBytes = std::size_t{1} << 20;

// A kept list is made without collectSources, or when doubles are deleted, because it finds the
// sources through its set of doubles; collecting sources with doubles kept leaves job.kept unset,
// so the table gathers every entry. Emplacing replaces any earlier list, which restartIntake
// relies on to begin anew.
void startKeptList(ExtractionJob& job) {
    if (!job.request.collectSources || job.request.deleteDoubles) {
        job.kept.emplace(job.request.separator, job.request.deleteDoubles);
        if (job.request.collectSources) {
            job.kept->trackSources();
        }
    }
}

bool takeEntries(ExtractionJob& job, const AddressTable& found, const std::uint64_t* hashes,
                 std::uint32_t originBase) {
    // entriesTaken() counts removed entries too, so the capacity limits what was found, not what
    // survives. With a capacity of 1000 and 990 taken, a source of 11 entries is refused whole and
    // nothing of it is taken, while one of 10 fits exactly.
    if (found.size() > job.table.capacity() - job.entriesTaken()) {
        return false;
    }
    if (job.kept) {
        job.kept->take(found, hashes, originBase);
        // The kept bytes go to the list file only once at least kStreamBytes have gathered since
        // the last write.
        streamKeptBytes(job, kStreamBytes);
    } else {
        job.table.appendTable(found, originBase);
    }
    return true;
}

void restartIntake(ExtractionJob& job) {
    // The table, the rejections and the kept list return to empty, and resetting streamed discards
    // the writer of the list file begun for the source.
    job.table.clear();
    job.outcome.rejected.clear();
    startKeptList(job);
    job.streamed.reset();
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
    // The index counts from 1, so file 3 reads names[2]; in single-file mode the index only
    // numbers the stage, and the one name is used.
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
    // With the prefix "/data/in/", the path "/data/in/a/b.txt" becomes "a/b.txt"; a path outside
    // the prefix, or any path in single-file mode, stays whole.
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
        // outcome.error stays unset here, so the final message names no file, only the capacity.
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
    // Only Locked, OpenFailed and ReadFailed reach this point; every other status has already
    // returned within the switch.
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
    // With stride S and length 2.5S the steps are 0, S, 2S and 2.5S. With length 2S they are 0, S
    // and 2S, since the last stride already reached the end. With length 0 they are 0 and 1.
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
        // An empty member name stands for the file itself; otherwise the member is joined below
        // the file, so "docs/a.zip" and "x.txt" give "docs/a.zip/x.txt" where the separator is
        // "/".
        name = name.empty() ? relative : relative + pathSeparator() + name;
    }
}

} // namespace orvane
