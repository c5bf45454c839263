/*
 * Derives the paths an extraction uses (a folder's selection, its prefix, the list file to write)
 * and runs a job through four phases in order: checks and questions, scanning, filtering, saving.
 * Each phase returns false once it has ended the job, so the later phases do not run.
 */
#include "engine/extract/extraction.h"

#include "engine/common/path_text.h"
#include "engine/extract/extraction_job.h"
#include "engine/platform/file_system.h"

namespace orvane {

namespace {

constexpr std::string_view kAllFilesSuffix = " *.*";

} // namespace

std::string directorySelection(std::string_view folder) {
    if (folder.empty()) {
        return {};
    }
    std::string selection(folder);
    // Example: "/home/me/mail" becomes "/home/me/mail/ *.*", while a folder that already ends in a
    // separator only gets " *.*".
    if (!isPathSeparator(selection.back())) {
        selection += separatorFor(folder);
    }
    selection += kAllFilesSuffix;
    return selection;
}

std::string directoryPrefix(std::string_view selection) {
    if (selection.ends_with(kAllFilesSuffix)) {
        selection.remove_suffix(kAllFilesSuffix.size());
    }
    std::string prefix(selection);
    // A selection without the suffix is taken as the folder itself, and an empty one still gets a
    // separator.
    if (prefix.empty() || !isPathSeparator(prefix.back())) {
        prefix += separatorFor(prefix);
    }
    return prefix;
}

std::string extractionOutputPath(ExtractionMode mode, std::string_view selection) {
    return mode == ExtractionMode::Directory ? listPathForDirectory(directoryPrefix(selection))
                                             : listPathForFile(selection);
}

ExtractionOutcome extractAddresses(const ExtractionRequest& request, ExtractionObserver& observer) {
    ExtractionJob job(request, observer);
    if (checkAndAsk(job) && scanSources(job) && filterAddresses(job) && saveList(job)) {
        job.outcome.status = ExtractionStatus::Written;
        if (request.collectSources && job.kept) {
            // The sources point into the kept list (or the table) and the file names: the outcome
            // keeps them.
            job.outcome.sources.keep(std::move(*job.kept), std::move(job.origins));
        } else if (request.collectSources) {
            // Without a kept list, the sources point into the table itself, so the table is moved
            // into the outcome instead.
            job.outcome.sources.keep(std::move(job.table), std::move(job.origins));
        }
    }
    // After an early end, the outcome holds whatever the phase that ended the job stored in it.
    return std::move(job.outcome);
}

} // namespace orvane
