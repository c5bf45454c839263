/*
 * Decides, before an extract job starts, whether a CSV file may be written where the user asked.
 * refuseCsvDestination compares the destination by where a write lands against the list, the
 * source, the other CSVs and the scanned files. linksToScannedFile catches a symlink whose target
 * is a file the folder scan reads, and the list check reuses it too.
 */
#include "cli/csv_destination.h"

#include "engine/common/file_io.h"
#include "engine/common/write_target.h"
#include "engine/platform/file_system.h"

#include <algorithm>
#include <filesystem>

namespace orvane::cli {

// Only a symlink in directory mode whose target already exists as a regular file can count. A
// plain path, or a link to nothing yet, answers false.
bool linksToScannedFile(const std::string& path, const CsvJobFiles& job) {
    namespace fs = std::filesystem;
    const WriteTarget target = writeTargetOf(path);
    std::error_code error;
    if (job.scannedFolder.empty() || !fs::is_symlink(fs::symlink_status(path, error)) ||
        !fs::is_regular_file(fs::path(target.folder) / target.name, error)) {
        return false;
    }
    if (landsInFolder(target, job.scannedFolder)) {
        return true;
    }
    if (!job.subfolders) {
        return false;
    }
    // Canonical paths resolve links and dot segments on both sides before the prefix test.
    const fs::path folder = fs::canonical(target.folder, error);
    const fs::path scanned = fs::canonical(job.scannedFolder, error);
    if (error) {
        return false;
    }
    // Compares by path element, not by character: scanned /data with target folder /data/mail/2
    // matches, but /database does not.
    return std::mismatch(scanned.begin(), scanned.end(), folder.begin(), folder.end()).first == scanned.end();
}

std::optional<std::string> refuseCsvDestination(const CsvDestination& destination, const CsvJobFiles& job) {
    const std::string& option = destination.option;
    if (destination.toStandardOutput()) {
        if (job.listToStandardOutput) {
            return option + " - and -o - would both write to standard output: write one of them to a file";
        }
        return std::nullopt;
    }
    const std::string& path = destination.absolutePath;
    const auto refuse = [&](std::string_view why) {
        return option + " " + destination.path + ": " + std::string(why);
    };
    // The specific refusals come before the generic "already exists" check, so a CSV naming the
    // list or the source gets a message saying so, even with --yes.
    if (!job.listPath.empty() && sameWriteTarget(path, job.listPath)) {
        return refuse("that is the list file the job writes; give the CSV a name of its own");
    }
    if ((!job.singleSource.empty() && sameWriteTarget(path, job.singleSource)) ||
        linksToScannedFile(path, job)) {
        return refuse("that is the file the job reads; give the CSV a name of its own");
    }
    for (const std::string& other : job.otherCsvFiles) {
        if (sameWriteTarget(path, other)) {
            return refuse("another CSV of this job is written there");
        }
    }
    if (auto error = checkWritable(path)) {
        // substr(2) drops the leading "--": "--sources" becomes "cannot write the sources file".
        return error->describe("cannot write the " + option.substr(2) + " file");
    }
    if (!job.replace && pathEntryExists(path)) {
        return "The file " + path + " already exists. Use --yes to replace it.";
    }
    return std::nullopt;
}

} // namespace orvane::cli
