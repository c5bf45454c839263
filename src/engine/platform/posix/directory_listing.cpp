// Folder listings on POSIX systems: folders opened by descriptor, read with readdir().
#include "engine/extract/directory_listing.h"

#include "engine/common/temporary_names.h"
#include "engine/platform/long_paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace orvane {

namespace {

class DirectoryHandle {
public:
    explicit DirectoryHandle(DIR* dir) : m_dir(dir) {}
    ~DirectoryHandle() {
        if (m_dir != nullptr) {
            ::closedir(m_dir);
        }
    }
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;
    DIR* get() const { return m_dir; }

private:
    DIR* m_dir;
};

// What one folder holds: its regular files (with sizes) and, when asked, its subfolders.
struct FolderEntries {
    std::vector<std::pair<std::string, std::uint64_t>> files;
    std::vector<std::string> folders;
    bool truncated = false;
};

bool nameLess(const std::string& a, const std::string& b) {
    return directoryOrderLess(a, b);
}

// Reads the folder `relative` of the open folder `baseFd` ("" for that folder itself, else without a
// closing "/"), by descriptor, so that no path grows longer than one piece the system takes; keeps at
// most `limit` files (sizes only when `withSizes`). Errors name `shown`.
std::optional<FileError> readFolder(int baseFd, std::string_view relative, const std::string& shown,
                                    std::size_t limit, bool withSizes, bool withFolders,
                                    FolderEntries& entries) {
    // A subfolder met in a listing is opened without following a link put in its place meanwhile.
    const bool subfolder = baseFd != AT_FDCWD && !relative.empty();
    const int fd = openLongPath(baseFd, relative.empty() ? std::string_view(".") : relative,
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC | (subfolder ? O_NOFOLLOW : 0));
    if (fd < 0) {
        return FileError{shown, std::strerror(errno)};
    }
    DirectoryHandle dir(::fdopendir(fd));
    if (dir.get() == nullptr) {
        const int error = errno;
        ::close(fd);
        return FileError{shown, std::strerror(error)};
    }
    const int dirFd = ::dirfd(dir.get());
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) {
                return FileError{shown, std::strerror(errno)};
            }
            break;
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == ".." || isTemporaryName(name)) {
            continue;
        }
        struct stat info {};
        bool known = false;
        bool regular = entry->d_type == DT_REG;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            // Not said by the listing: look without following a link first.
            known = ::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0;
            regular = known && S_ISREG(info.st_mode);
            isFolder = known && S_ISDIR(info.st_mode);
            known = known && !S_ISLNK(info.st_mode);
        }
        if (entry->d_type == DT_LNK || (entry->d_type == DT_UNKNOWN && !known)) {
            // A link to a regular file is taken as that file; a link to a folder is not followed.
            known = ::fstatat(dirFd, entry->d_name, &info, 0) == 0;
            regular = known && S_ISREG(info.st_mode);
            isFolder = false;
        }
        if (isFolder && withFolders) {
            entries.folders.emplace_back(name);
        }
        if (!regular) {
            continue;
        }
        if (entries.files.size() == limit) {
            entries.truncated = true;
            break;
        }
        std::uint64_t size = 0;
        if (withSizes) {
            if (!known && ::fstatat(dirFd, entry->d_name, &info, 0) != 0) {
                info.st_size = 0; // vanished since the listing: reading it will say so
            }
            size = static_cast<std::uint64_t>(info.st_size);
        }
        entries.files.emplace_back(std::string(name), size);
    }
    std::sort(entries.files.begin(), entries.files.end(),
              [](const auto& a, const auto& b) { return nameLess(a.first, b.first); });
    std::sort(entries.folders.begin(), entries.folders.end(), nameLess);
    return std::nullopt;
}

// Every this many levels the walk keeps the folder open to open the folders below from it: a folder
// is opened from at most that many levels above, so a deep tree costs no more per folder than a
// shallow one, and at most depth / kAnchorLevels folders are held open.
constexpr int kAnchorLevels = 64;

// Where the walk opens folders from: an open folder, and where its path ends in `relative`.
struct Anchor {
    int fd;
    std::size_t end;
};

// One level of listSourceFiles(): `relative` is "" or "sub/dir/" (restored before it returns), at
// `depth` below the chosen folder; folders are opened by descriptor from `anchor`, so that depth sets
// no limit.
std::optional<FileError> listLevel(Anchor anchor, int depth, const std::string& prefix, std::string& relative,
                                   bool subfolders, bool skipUnreadable, std::size_t limit,
                                   SourceFiles& files) {
    FolderEntries entries;
    const std::size_t room = limit - files.names.size();
    const std::string_view fromAnchor =
        relative.size() > anchor.end
            ? std::string_view(relative).substr(anchor.end, relative.size() - 1 - anchor.end)
            : std::string_view();
    if (auto error = readFolder(anchor.fd, fromAnchor, prefix + relative, room, true, subfolders, entries)) {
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
    Anchor below = anchor;
    if (depth > 0 && depth % kAnchorLevels == 0) {
        below.fd = openLongPath(anchor.fd, fromAnchor, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        below.end = relative.size();
        if (below.fd < 0) {
            below = anchor; // still reachable from the anchor above, a longer way
        }
    }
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
    if (below.fd != anchor.fd) {
        ::close(below.fd);
    }
    return error;
}

} // namespace

std::optional<FileError> listFolderFiles(const std::string& folder, std::size_t limit, FolderFiles& files) {
    files.names.clear();
    FolderEntries entries;
    if (auto error = readFolder(AT_FDCWD, folder, folder, limit, false, false, entries)) {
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
    const int rootFd = openLongPath(AT_FDCWD, prefix, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) {
        return FileError{prefix, std::strerror(errno)};
    }
    std::string relative;
    auto error = listLevel(Anchor{rootFd, 0}, 0, prefix, relative, subfolders, skipUnreadable, limit, files);
    ::close(rootFd);
    return error;
}

} // namespace orvane
