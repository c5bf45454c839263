#include "engine/extract/directory_listing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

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

std::optional<FileError> listFolderFiles(const std::string& folder, std::size_t limit, FolderFiles& files) {
    files.names.clear();
    files.truncated = false;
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
        if (name == "." || name == "..") {
            continue;
        }
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // Follow a link: a link to a regular file is taken as that file.
            struct stat info {};
            regular = ::fstatat(dirFd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        if (!regular) {
            continue;
        }
        if (files.names.size() == limit) {
            files.truncated = true;
            break;
        }
        files.names.emplace_back(name);
    }
    std::sort(files.names.begin(), files.names.end(),
              [](const std::string& a, const std::string& b) { return directoryOrderLess(a, b); });
    return std::nullopt;
}

} // namespace orvane
