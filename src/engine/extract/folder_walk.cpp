// The folder listings of an extraction (a folder's files, or a whole tree of them) over the
// platform's folder reading (platform/os_calls.h): what is kept, in which order, how deep the walk
// goes and what a folder that cannot be read does to it.
#include "engine/extract/directory_listing.h"

#include "engine/common/temporary_names.h"
#include "engine/platform/os_calls.h"

#include <algorithm>
#include <utility>

namespace orvane {

namespace {

// What one folder holds: its regular files (with sizes) and, when asked, its subfolders.
struct FolderEntries {
    std::vector<std::pair<std::string, std::uint64_t>> files;
    std::vector<std::string> folders;
    bool truncated = false;
};

bool nameLess(const std::string& a, const std::string& b) {
    return directoryOrderLess(a, b);
}

// Reads the folder `fromAnchor` below `anchor` (its whole path `path`): at most `limit` files, and its
// subfolders when `withFolders`, Orvane's own temporary files left out. Errors name `shown`.
std::optional<FileError> readFolder(const os::FolderAnchor& anchor, std::string_view fromAnchor,
                                    const std::string& path, const std::string& shown, std::size_t limit,
                                    bool withSizes, bool withFolders, FolderEntries& entries) {
    SystemFailure failure;
    const bool read = os::readFolder(
        anchor, fromAnchor, path, withSizes,
        [&](os::FolderEntry&& entry) {
            if (isTemporaryName(entry.name)) {
                return true;
            }
            if (entry.kind == FileKind::Folder && withFolders) {
                entries.folders.push_back(std::move(entry.name));
            }
            if (entry.kind != FileKind::Regular) {
                return true;
            }
            if (entries.files.size() == limit) {
                entries.truncated = true;
                return false;
            }
            entries.files.emplace_back(std::move(entry.name), entry.size);
            return true;
        },
        failure);
    if (!read) {
        return FileError{shown, failure.reason};
    }
    std::sort(entries.files.begin(), entries.files.end(),
              [](const auto& a, const auto& b) { return nameLess(a.first, b.first); });
    std::sort(entries.folders.begin(), entries.folders.end(), nameLess);
    return std::nullopt;
}

// Every this many levels the walk keeps the folder open to open the folders below from it (where the
// system opens folders by descriptor): a folder is opened from at most that many levels above, so a
// deep tree costs no more per folder than a shallow one, and at most depth / kAnchorLevels folders
// are held open.
constexpr int kAnchorLevels = 64;

// One level of listSourceFiles(): `relative` is "" or "sub/dir/" (restored before it returns), at
// `depth` below the chosen folder, whose folders are opened from `anchor`.
std::optional<FileError> listLevel(const os::FolderAnchor& anchor, int depth, const std::string& prefix,
                                   std::string& relative, bool subfolders, bool skipUnreadable,
                                   std::size_t limit, SourceFiles& files) {
    FolderEntries entries;
    const std::size_t room = limit - files.names.size();
    const std::string_view fromAnchor =
        relative.size() > anchor.end
            ? std::string_view(relative).substr(anchor.end, relative.size() - 1 - anchor.end)
            : std::string_view();
    const std::string path = prefix + relative;
    if (auto error = readFolder(anchor, fromAnchor, path, path, room, true, subfolders, entries)) {
        if (relative.empty() || !skipUnreadable) {
            return error;
        }
        files.skipped.push_back(FileError{relative.substr(0, relative.size() - 1), error->reason});
        return std::nullopt;
    }
    for (auto& [name, size] : entries.files) {
        files.names.push_back(relative + name);
        files.sizes.push_back(size);
    }
    if (entries.truncated) {
        files.truncated = true;
        return std::nullopt;
    }
    if (entries.folders.empty()) {
        return std::nullopt;
    }
    const os::FolderAnchor below = depth > 0 && depth % kAnchorLevels == 0
                                       ? os::anchorBelow(anchor, fromAnchor, relative.size())
                                       : anchor;
    const std::size_t length = relative.size();
    std::optional<FileError> error;
    for (const std::string& sub : entries.folders) {
        relative.append(sub).push_back('/');
        error = listLevel(below, depth + 1, prefix, relative, subfolders, skipUnreadable, limit, files);
        relative.resize(length);
        if (error || files.truncated) {
            break;
        }
    }
    if (below.handle != anchor.handle || below.open != anchor.open) {
        os::closeAnchor(below);
    }
    return error;
}

} // namespace

std::optional<FileError> listFolderFiles(const std::string& folder, std::size_t limit, FolderFiles& files) {
    files.names.clear();
    FolderEntries entries;
    if (auto error = readFolder(os::FolderAnchor{}, folder, folder, folder, limit, false, false, entries)) {
        files.truncated = false;
        return error;
    }
    files.truncated = entries.truncated;
    for (auto& entry : entries.files) {
        files.names.push_back(std::move(entry.first));
    }
    return std::nullopt;
}

std::optional<FileError> listSourceFiles(const std::string& prefix, bool subfolders, bool skipUnreadable,
                                         std::size_t limit, SourceFiles& files) {
    files = SourceFiles{};
    SystemFailure failure;
    const std::optional<os::FolderAnchor> root = os::openWalkRoot(prefix, failure);
    if (!root) {
        return FileError{prefix, failure.reason};
    }
    std::string relative;
    auto error = listLevel(*root, 0, prefix, relative, subfolders, skipUnreadable, limit, files);
    os::closeAnchor(*root);
    return error;
}

} // namespace orvane
