// The saving phase of an extraction job: the survivors formatted and written as one list file.

#include "engine/common/path_text.h"
#include "engine/extract/extraction_job.h"

#include <algorithm>
#include <limits>

namespace orvane {

namespace {

// Split files of the new list (its path less the last four characters, then "_") beside it.
bool oldSplitExists(const std::string& outputPath) {
    const std::string folder = folderOf(outputPath);
    FolderFiles files;
    if (listFolderFiles(folder, std::numeric_limits<std::size_t>::max(), files)) {
        return false;
    }
    const std::size_t slash = lastPathSeparator(outputPath);
    // The prefix is the list's folder with its trailing separator, or empty when the path has
    // none, so that each listed name becomes a full path comparable with outputPath:
    // "out/list.txt" gives "out/", and name "list_1.txt" is tested as "out/list_1.txt".
    const std::string prefix = slash == std::string::npos ? std::string() : outputPath.substr(0, slash + 1);
    return std::any_of(files.names.begin(), files.names.end(),
                       [&](const std::string& name) { return isInSplitFamily(prefix + name, outputPath); });
}

} // namespace

// Opens the output file at once only when a kept list exists and no sink takes the bytes; an open
// error is stored, not returned, so later writes are skipped and saveList reports it.
void startStreamedList(ExtractionJob& job) {
    if (!job.kept || job.request.outputSink) {
        return;
    }
    job.streamed.emplace();
    job.streamed->error = job.streamed->writer.open(job.outcome.outputPath);
}

// Writes the kept list's unwritten tail only once at least `atLeast` bytes wait: with 10 written,
// 25 held and atLeast 16, the 15 pending bytes stay for a later call.
void streamKeptBytes(ExtractionJob& job, std::size_t atLeast) {
    if (!job.streamed || job.streamed->error) {
        return;
    }
    const std::string_view bytes = job.kept->bytes();
    const std::uint64_t written = job.streamed->writer.written();
    if (bytes.size() - written < atLeast) {
        return;
    }
    job.streamed->error = job.streamed->writer.write(bytes.substr(written));
}

bool saveList(ExtractionJob& job) {
    StageInfo stage;
    stage.stage = ExtractionStage::Saving;
    stage.fileIndex = job.outcome.fileCount;
    stage.fileCount = job.outcome.fileCount;
    job.observer.onStage(stage);

    std::size_t survivors = 0;
    std::string formatted;
    std::string_view bytes;
    if (job.kept) {
        survivors = job.kept->kept();
        bytes = job.kept->finish();
    } else {
        const AddressTable& table = job.table;
        survivors = table.survivorCount();
        // The formatter's size hint is the survivors' bytes plus two per survivor plus two: 3
        // survivors of 30 bytes give 38.
        ListFormatter formatter(job.request.separator, table.survivorBytes() + survivors * 2 + 2);
        for (std::size_t k = 0; k < table.size(); ++k) {
            if (!table.isSkipped(k)) {
                formatter.add(table.entry(k));
            }
        }
        formatted = std::move(formatter).finish();
        bytes = formatted;
    }
    // With no survivors nothing is written or committed.
    if (survivors == 0) {
        return job.stop(ExtractionStatus::NothingFound);
    }
    std::optional<FileError> error;
    if (job.request.outputSink) {
        error = job.request.outputSink(bytes);
    } else if (job.streamed) {
        // The rest of the bytes, then the file takes its name.
        StreamedList& streamed = *job.streamed;
        // An error kept from opening or an earlier write wins over writing the rest, and commit
        // runs only after every byte is written.
        error =
            streamed.error ? streamed.error : streamed.writer.write(bytes.substr(streamed.writer.written()));
        if (!error) {
            error = streamed.writer.commit();
        }
    } else {
        error = writeListFile(job.outcome.outputPath, bytes);
    }
    if (error) {
        job.outcome.error = std::move(error);
        job.outcome.sources.clear();
        return job.stop(ExtractionStatus::WriteFailed);
    }
    job.outcome.written = survivors;
    // Only a list written to a path can have an old split beside it.
    job.outcome.oldSplit = !job.request.outputSink && oldSplitExists(job.outcome.outputPath);
    return true;
}

} // namespace orvane
