#include "engine/extract/extraction.h"

#include "engine/extract/address_scanner.h"
#include "engine/extract/directory_listing.h"
#include "engine/extract/domain_extensions.h"
#include "engine/extract/source_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <vector>

namespace orvane {

namespace {

constexpr std::string_view kAllFilesSuffix = " *.*";

std::uint64_t hashBytes(std::string_view text) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
    const char* bytes = text.data();
    std::size_t left = text.size();
    while (left >= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes, 8);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
        bytes += 8;
        left -= 8;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes, left);
    hash = (hash ^ tail) * 0xC4CEB9FE1A85EC53ull;
    hash ^= hash >> 29;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 32;
    return hash;
}

// A zeroed table of 8-byte slots. Large tables ask for huge pages: the slots are visited at random,
// and with small pages nearly every visit would also miss the address translation cache.
class SlotArray {
public:
    explicit SlotArray(std::size_t count) : m_bytes(count * sizeof(std::uint64_t)) {
        constexpr std::size_t kHugePage = std::size_t{2} << 20;
        if (m_bytes >= kHugePage) {
            m_bytes = (m_bytes + kHugePage - 1) / kHugePage * kHugePage;
            m_data = static_cast<std::uint64_t*>(std::aligned_alloc(kHugePage, m_bytes));
            if (m_data != nullptr) {
                ::madvise(m_data, m_bytes, MADV_HUGEPAGE);
            }
        }
        if (m_data == nullptr) {
            m_data = static_cast<std::uint64_t*>(std::malloc(m_bytes));
        }
        if (m_data == nullptr) {
            throw std::bad_alloc();
        }
        std::memset(m_data, 0, m_bytes);
    }
    ~SlotArray() { std::free(m_data); }
    SlotArray(const SlotArray&) = delete;
    SlotArray& operator=(const SlotArray&) = delete;
    std::uint64_t* data() { return m_data; }

private:
    std::size_t m_bytes;
    std::uint64_t* m_data = nullptr;
};

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Split files of the new list (its path less the last four characters, then "_") beside it.
bool oldSplitExists(const std::string& outputPath) {
    const std::string folder = folderOf(outputPath);
    FolderFiles files;
    if (listFolderFiles(folder, std::numeric_limits<std::size_t>::max(), files)) {
        return false;
    }
    const std::string prefix =
        outputPath.rfind('/') == std::string::npos ? "" : (folder == "/" ? "/" : folder + "/");
    return std::any_of(files.names.begin(), files.names.end(),
                       [&](const std::string& name) { return isInSplitFamily(prefix + name, outputPath); });
}

ExtractionOutcome finish(ExtractionOutcome outcome, ExtractionStatus status) {
    outcome.status = status;
    return outcome;
}

} // namespace

ExtractionMode extractionModeFromText(std::string_view text) {
    if (text == "Single file mode") {
        return ExtractionMode::SingleFile;
    }
    if (text == "Directory mode") {
        return ExtractionMode::Directory;
    }
    return ExtractionMode::None;
}

std::string directorySelection(std::string_view folder) {
    if (folder.empty()) {
        return {};
    }
    std::string selection(folder);
    if (selection.back() != '/') {
        selection += '/';
    }
    selection += kAllFilesSuffix;
    return selection;
}

std::string directoryPrefix(std::string_view selection) {
    if (selection.ends_with(kAllFilesSuffix)) {
        selection.remove_suffix(kAllFilesSuffix.size());
    }
    std::string prefix(selection);
    if (prefix.empty() || prefix.back() != '/') {
        prefix += '/';
    }
    return prefix;
}

std::string extractionOutputPath(ExtractionMode mode, std::string_view selection) {
    return mode == ExtractionMode::Directory ? listPathForDirectory(directoryPrefix(selection))
                                             : listPathForFile(selection);
}

bool removeDoubles(AddressTable& table, const StepHook& hook) {
    const std::size_t count = table.size();
    if (hook && !hook(0)) {
        return false;
    }
    // Open addressing, 8-byte slots: the upper half of the hash as a tag, the entry's index + 1 below
    // (0 marks a free slot). At most half full.
    std::size_t slots = 16;
    while (slots < count * 2) {
        slots *= 2;
    }
    const std::size_t mask = slots - 1;
    SlotArray seen(slots);
    std::uint64_t* const slot0 = seen.data();

    // The slots are touched at random: hash a few entries ahead and fetch their slots early, so the
    // waits for memory overlap instead of adding up.
    constexpr std::size_t kAhead = 16;
    std::uint64_t hashes[kAhead];
    auto hashAt = [&](std::size_t k) -> std::uint64_t {
        if (k >= count || table.isSkipped(k)) {
            return 0;
        }
        const std::uint64_t hash = hashBytes(table.entry(k));
        __builtin_prefetch(slot0 + (hash & mask));
        return hash;
    };
    for (std::size_t k = 0; k < kAhead; ++k) {
        hashes[k] = hashAt(k);
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (k != 0 && k % kEntryStepStride == 0 && hook && !hook(k)) {
            return false;
        }
        const std::uint64_t hash = hashes[k % kAhead];
        hashes[k % kAhead] = hashAt(k + kAhead);
        if (table.isSkipped(k)) {
            continue;
        }
        const std::string_view entry = table.entry(k);
        const std::uint64_t tag = hash & 0xFFFFFFFF00000000ull;
        std::size_t slot = static_cast<std::size_t>(hash) & mask;
        while (true) {
            const std::uint64_t held = slot0[slot];
            if (held == 0) {
                slot0[slot] = tag | (static_cast<std::uint64_t>(k) + 1);
                break;
            }
            if ((held & 0xFFFFFFFF00000000ull) == tag && table.entry((held & 0xFFFFFFFFull) - 1) == entry) {
                table.remove(k);
                break;
            }
            slot = (slot + 1) & mask;
        }
    }
    return !(count != 0 && hook && !hook(count));
}

ExtractionOutcome extractAddresses(const ExtractionRequest& request, ExtractionObserver& observer) {
    ExtractionOutcome outcome;
    outcome.mode = request.mode;

    const DomainLoadOutcome domains = loadDomainExtensions(request.domainsPath);
    switch (domains.status) {
    case DomainLoadStatus::Loaded:
        break;
    case DomainLoadStatus::NotFound:
        outcome.error = domains.error;
        return finish(outcome, ExtractionStatus::DomainsMissing);
    case DomainLoadStatus::ReadFailed:
        outcome.error = domains.error;
        return finish(outcome, ExtractionStatus::DomainsUnreadable);
    case DomainLoadStatus::TooManyLines:
        outcome.limit = kDomainLineCapacity;
        outcome.error = FileError{request.domainsPath, "More than 500 domain extensions"};
        return finish(outcome, ExtractionStatus::TooManyDomainLines);
    }
    if (request.mode == ExtractionMode::None) {
        return finish(outcome, ExtractionStatus::NoMode);
    }
    if (request.selection.empty()) {
        return finish(outcome, ExtractionStatus::NoSelection);
    }
    const bool singleFile = request.mode == ExtractionMode::SingleFile;
    outcome.outputPath = extractionOutputPath(request.mode, request.selection);

    std::string prefix;
    FolderFiles files;
    if (singleFile && !liesBeside(outcome.outputPath, request.selection)) {
        outcome.error = FileError{request.selection, "the name is too short to name its list file beside it"};
        return finish(outcome, ExtractionStatus::OutputNameTooShort);
    }
    if (singleFile) {
        // Nothing is deleted or truncated here: the old file is replaced only by a complete new one.
        if (pathExists(outcome.outputPath) && !observer.askReplace(outcome.outputPath)) {
            return finish(outcome, ExtractionStatus::ReplaceDeclined);
        }
        outcome.fileCount = 1;
    } else {
        prefix = directoryPrefix(request.selection);
        // One name more than the capacity, to tell the old list (left out on Yes) from a true excess.
        if (auto error = listFolderFiles(prefix, request.fileCapacity + 1, files)) {
            outcome.error = std::move(error);
            return finish(outcome, ExtractionStatus::DirectoryUnreadable);
        }
        const auto oldList = std::find(files.names.begin(), files.names.end(), kDirectoryListName);
        if (oldList != files.names.end()) {
            if (!observer.askReplace(outcome.outputPath)) {
                return finish(outcome, ExtractionStatus::ReplaceDeclined);
            }
            files.names.erase(oldList);
        }
        if (files.truncated || files.names.size() > request.fileCapacity) {
            outcome.limit = request.fileCapacity;
            return finish(outcome, ExtractionStatus::TooManyFiles);
        }
        if (files.names.empty()) {
            return finish(outcome, ExtractionStatus::NoFiles);
        }
        outcome.fileCount = files.names.size();
    }
    const std::size_t fileCount = outcome.fileCount;
    if (!observer.askProceed(request.mode, fileCount)) {
        return finish(outcome, ExtractionStatus::ProceedDeclined);
    }
    observer.onBusy(request.mode, fileCount);

    const StepHook hook = [&observer](std::uint64_t done) { return observer.onStep(done); };
    AddressTable table(request.addressCapacity);
    {
        SourceReader reader;
        std::string path;
        for (std::size_t i = 1; i <= fileCount; ++i) {
            StageInfo stage;
            stage.stage = ExtractionStage::Preloading;
            stage.fileIndex = i;
            stage.fileCount = fileCount;
            if (singleFile) {
                path = request.selection;
                stage.fileName = request.selection;
            } else {
                path = prefix + files.names[i - 1];
                stage.fileName = files.names[i - 1];
            }
            observer.onStage(stage);

            const SourceReader::Result source = reader.read(path);
            switch (source.status) {
            case SourceReader::Status::Read:
                break;
            case SourceReader::Status::Locked:
                outcome.error = source.error;
                return finish(outcome, ExtractionStatus::SourceLocked);
            case SourceReader::Status::OpenFailed:
                outcome.error = source.error;
                return finish(outcome, ExtractionStatus::SourceNotFound);
            case SourceReader::Status::ReadFailed:
                outcome.error = source.error;
                return finish(outcome, ExtractionStatus::SourceUnreadable);
            }

            stage.stage = ExtractionStage::Scanning;
            stage.total = std::max<std::uint64_t>(source.text.size(), 1);
            observer.onStage(stage);
            switch (scanText(source.text, table, hook)) {
            case ScanResult::Completed:
                break;
            case ScanResult::Stopped:
                return finish(outcome, ExtractionStatus::Cancelled);
            case ScanResult::TableFull:
                outcome.limit = request.addressCapacity;
                return finish(outcome, ExtractionStatus::TooManyAddresses);
            }
        }
    }

    StageInfo stage;
    stage.fileIndex = fileCount;
    stage.fileCount = fileCount;
    stage.stage = ExtractionStage::Reformatting;
    observer.onStage(stage);
    reformatAddresses(table);

    stage.stage = ExtractionStage::TestingDomains;
    stage.total = std::max<std::uint64_t>(table.size(), 1);
    observer.onStage(stage);
    if (!testDomainExtensions(table, domains.table, hook)) {
        return finish(outcome, ExtractionStatus::Cancelled);
    }
    if (request.deleteDoubles) {
        stage.stage = ExtractionStage::DeletingDoubles;
        observer.onStage(stage);
        if (!removeDoubles(table, hook)) {
            return finish(outcome, ExtractionStatus::Cancelled);
        }
    }

    stage.stage = ExtractionStage::Saving;
    stage.total = 1;
    observer.onStage(stage);
    const std::size_t survivors = table.survivorCount();
    if (survivors == 0) {
        return finish(outcome, ExtractionStatus::NothingFound);
    }
    ListFormatter formatter(request.separator, table.survivorBytes() + survivors * 2 + 2);
    for (std::size_t k = 0; k < table.size(); ++k) {
        if (!table.isSkipped(k)) {
            formatter.add(table.entry(k));
        }
    }
    const std::string bytes = std::move(formatter).finish();
    if (auto error = writeListFile(outcome.outputPath, bytes)) {
        outcome.error = std::move(error);
        return finish(outcome, ExtractionStatus::WriteFailed);
    }
    outcome.written = survivors;
    outcome.oldSplit = oldSplitExists(outcome.outputPath);
    return finish(outcome, ExtractionStatus::Written);
}

} // namespace orvane
