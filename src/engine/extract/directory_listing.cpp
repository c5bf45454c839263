#include "engine/extract/directory_listing.h"

#include "engine/common/temporary_names.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

namespace orvane {

namespace {

unsigned char foldAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + 0x20) : byte;
}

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

} // namespace

bool directoryOrderLess(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = foldAscii(a[i]);
        const unsigned char y = foldAscii(b[i]);
        if (x != y) {
            return x < y;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    return a < b;
}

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

// Reads `folder`; keeps at most `limit` files (sizes only when `withSizes`).
std::optional<FileError> readFolder(const std::string& folder, std::size_t limit, bool withSizes,
                                    bool withFolders, FolderEntries& entries) {
    DirectoryHandle dir(::opendir(folder.c_str()));
    if (dir.get() == nullptr) {
        return FileError{folder, std::strerror(errno)};
    }
    const int dirFd = ::dirfd(dir.get());
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) {
                return FileError{folder, std::strerror(errno)};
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

// One level of listSourceFiles(): `relative` is "" or "sub/dir/".
std::optional<FileError> listLevel(const std::string& prefix, const std::string& relative, bool subfolders,
                                   bool skipUnreadable, std::size_t limit, SourceFiles& files) {
    FolderEntries entries;
    const std::size_t room = limit - files.names.size();
    if (auto error = readFolder(prefix + relative, room, true, subfolders, entries)) {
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
    for (const std::string& folder : entries.folders) {
        if (auto error =
                listLevel(prefix, relative + folder + "/", subfolders, skipUnreadable, limit, files)) {
            return error;
        }
        if (files.truncated) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<FileError> listFolderFiles(const std::string& folder, std::size_t limit, FolderFiles& files) {
    files.names.clear();
    FolderEntries entries;
    if (auto error = readFolder(folder, limit, false, false, entries)) {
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
    return listLevel(prefix, "", subfolders, skipUnreadable, limit, files);
}

} // namespace orvane
