// The first phase of an extraction job: everything checked and asked before the busy part begins.

#include "engine/common/file_io.h"
#include "engine/common/write_target.h"
#include "engine/extract/extraction_job.h"
#include "engine/platform/file_system.h"

#include <algorithm>
#include <numeric>

namespace orvane {

namespace {

bool loadDomains(ExtractionJob& job) {
    DomainLoadOutcome domains = loadDomainExtensions(job.request.domainsPath);
    switch (domains.status) {
    case DomainLoadStatus::Loaded:
        job.domains = std::move(domains.table);
        // The strict check's public suffix list, read now like the domain table; without it the
        // domain table decides.
        if (job.request.reading.strictCheck) {
            job.outcome.withoutSuffixList = !job.suffixes.load(job.request.publicSuffixPath);
        }
        return true;
    case DomainLoadStatus::NotFound:
        job.outcome.error = domains.error;
        return job.stop(ExtractionStatus::DomainsMissing);
    case DomainLoadStatus::ReadFailed:
        job.outcome.error = domains.error;
        return job.stop(ExtractionStatus::DomainsUnreadable);
    case DomainLoadStatus::TooManyLines:
        job.outcome.limit = kDomainLineCapacity;
        job.outcome.error = FileError{job.request.domainsPath, "More than 500 domain extensions"};
        return job.stop(ExtractionStatus::TooManyDomainLines);
    }
    return true;
}

// Mode, selection and the output's name.
bool checkSelection(ExtractionJob& job) {
    const ExtractionRequest& request = job.request;
    if (request.mode == ExtractionMode::None) {
        return job.stop(ExtractionStatus::NoMode);
    }
    if (request.selection.empty()) {
        return job.stop(ExtractionStatus::NoSelection);
    }
    const bool derived = request.outputPath.empty();
    job.outcome.outputPath =
        derived ? extractionOutputPath(request.mode, request.selection) : request.outputPath;
    if (job.singleFile() && derived && !liesBeside(job.outcome.outputPath, request.selection)) {
        job.outcome.error =
            FileError{request.selection, "the name is too short to name its list file beside it"};
        return job.stop(ExtractionStatus::OutputNameTooShort);
    }
    // An output that can never be written (a device, a folder, a read-only file) is refused now, not
    // after the whole scan.
    if (!request.outputSink) {
        if (auto error = checkWritable(job.outcome.outputPath)) {
            job.outcome.error = std::move(error);
            return job.stop(ExtractionStatus::WriteFailed);
        }
    }
    return true;
}

// An output file of another name than the old list, already there.
bool askReplaceOutput(ExtractionJob& job, const std::string& oldList) {
    const std::string& output = job.outcome.outputPath;
    // Nothing is deleted or truncated here: the old file is replaced only by a complete new one.
    const bool isOldList = !oldList.empty() && sameWriteTarget(output, oldList); // asked already
    if (!job.request.outputSink && !isOldList && pathEntryExists(output) &&
        !job.observer.askReplace(output)) {
        return job.stop(ExtractionStatus::ReplaceDeclined);
    }
    return true;
}

// Takes out of the listing each file that a write to one of `paths` lands on, however the path is
// spelled (through a link to the folder, or a link to the file whose target is to be created).
void leaveOutWritten(ExtractionJob& job, const std::vector<std::string>& paths) {
    SourceFiles& files = job.files;
    for (const std::string& path : paths) {
        const WriteTarget target = writeTargetOf(path);
        for (std::size_t k = 0; k < files.names.size(); ++k) {
            const std::string& name = files.names[k];
            const std::size_t slash = name.find_last_of(std::string{'/', pathSeparator()});
            const std::string_view base = slash == std::string::npos
                                              ? std::string_view(name)
                                              : std::string_view(name).substr(slash + 1);
            if (base != target.name) {
                continue;
            }
            const std::string folder =
                job.prefix + (slash == std::string::npos ? std::string() : name.substr(0, slash));
            if (landsInFolder(target, folder)) {
                files.sizes.erase(files.sizes.begin() + static_cast<std::ptrdiff_t>(k));
                files.names.erase(files.names.begin() + static_cast<std::ptrdiff_t>(k));
                break;
            }
        }
    }
}

bool listFolder(ExtractionJob& job) {
    const ExtractionRequest& request = job.request;
    job.prefix = directoryPrefix(request.selection);
    SourceFiles& files = job.files;
    // One name more than the capacity, to tell the old list (left out on Yes) from a true excess.
    if (auto error = listSourceFiles(job.prefix, request.reading.includeSubfolders,
                                     request.reading.skipUnreadable, request.fileCapacity + 1, files)) {
        job.outcome.error = std::move(error);
        return job.stop(ExtractionStatus::DirectoryUnreadable);
    }
    job.outcome.skipped = files.skipped;
    // The folder's old list (at the top only). When it is the output, the job replaces it, so it is
    // never read: the replace question. Otherwise the observer says whether it is left out.
    const std::string oldList = extractionOutputPath(ExtractionMode::Directory, request.selection);
    const auto old = std::find(files.names.begin(), files.names.end(), kDirectoryListName);
    if (old != files.names.end()) {
        const bool isOutput = !request.outputSink && sameWriteTarget(job.outcome.outputPath, oldList);
        if (isOutput && !job.observer.askReplace(oldList)) {
            return job.stop(ExtractionStatus::ReplaceDeclined);
        }
        if (isOutput || job.observer.leaveOutOldList(oldList)) {
            files.sizes.erase(files.sizes.begin() + (old - files.names.begin()));
            files.names.erase(old);
        }
    }
    if (!askReplaceOutput(job, oldList)) {
        return false;
    }
    // What the job writes is never read: the files left out, and a list named into the folder.
    std::vector<std::string> written = request.leftOut;
    if (!request.outputSink) {
        written.push_back(job.outcome.outputPath);
    }
    leaveOutWritten(job, written);
    if (files.truncated || files.names.size() > request.fileCapacity) {
        job.outcome.limit = request.fileCapacity;
        return job.stop(ExtractionStatus::TooManyFiles);
    }
    if (files.names.empty()) {
        return job.stop(ExtractionStatus::NoFiles);
    }
    job.outcome.fileCount = files.names.size();
    files.totalBytes = std::accumulate(files.sizes.begin(), files.sizes.end(), std::uint64_t{0});
    return true;
}

} // namespace

bool checkAndAsk(ExtractionJob& job) {
    job.outcome.mode = job.request.mode;
    if (!loadDomains(job) || !checkSelection(job)) {
        return false;
    }
    if (job.singleFile()) {
        job.singleName = job.request.selection;
        job.outcome.fileCount = 1;
        if (!askReplaceOutput(job, {})) {
            return false;
        }
    } else if (!listFolder(job)) {
        return false;
    }
    if (!job.observer.askProceed(job.request.mode, job.outcome.fileCount)) {
        return job.stop(ExtractionStatus::ProceedDeclined);
    }
    job.observer.onBusy(job.request.mode, job.outcome.fileCount);
    return true;
}

} // namespace orvane
