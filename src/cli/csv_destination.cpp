#include "cli/csv_destination.h"

#include "engine/common/file_io.h"
#include "engine/platform/file_system.h"

namespace orvane::cli {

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
    if (!job.listPath.empty() && isSameFile(path, job.listPath)) {
        return refuse("that is the list file the job writes; give the CSV a name of its own");
    }
    if (!job.singleSource.empty() && isSameFile(path, job.singleSource)) {
        return refuse("that is the file the job reads; give the CSV a name of its own");
    }
    for (const std::string& other : job.otherCsvFiles) {
        if (isSameFile(path, other)) {
            return refuse("another CSV of this job is written there");
        }
    }
    if (auto error = checkWritable(path)) {
        return error->describe("cannot write the " + option.substr(2) + " file");
    }
    if (!job.replace && pathEntryExists(path)) {
        return "The file " + path + " already exists. Use --yes to replace it.";
    }
    return std::nullopt;
}

} // namespace orvane::cli
