// Reading folders on POSIX systems: folders opened by descriptor, read with readdir().
#include "engine/platform/os_calls.h"

#include "engine/platform/long_paths.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::os {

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

bool fail(SystemFailure& failure, int error) {
    failure.code = error;
    failure.reason = std::strerror(error);
    return false;
}

int folderOf(const FolderAnchor& anchor) {
    return anchor.open ? static_cast<int>(anchor.handle) : AT_FDCWD;
}

// What the entry is, links to regular files taken as those files and links to folders as neither.
FileKind kindOf(int dirFd, const dirent& entry, bool withSizes, std::uint64_t& size) {
    struct stat info {};
    bool known = false;
    bool regular = entry.d_type == DT_REG;
    bool isFolder = entry.d_type == DT_DIR;
    if (entry.d_type == DT_UNKNOWN) {
        // Not said by the listing: look without following a link first.
        known = ::fstatat(dirFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0;
        regular = known && S_ISREG(info.st_mode);
        isFolder = known && S_ISDIR(info.st_mode);
        known = known && !S_ISLNK(info.st_mode);
    }
    if (entry.d_type == DT_LNK || (entry.d_type == DT_UNKNOWN && !known)) {
        known = ::fstatat(dirFd, entry.d_name, &info, 0) == 0;
        regular = known && S_ISREG(info.st_mode);
        isFolder = false;
    }
    if (regular && withSizes) {
        if (!known && ::fstatat(dirFd, entry.d_name, &info, 0) != 0) {
            info.st_size = 0; // vanished since the listing: reading it will say so
        }
        size = static_cast<std::uint64_t>(info.st_size);
    }
    return regular ? FileKind::Regular : isFolder ? FileKind::Folder : FileKind::Other;
}

} // namespace

std::optional<FolderAnchor> openWalkRoot(const std::string& path, SystemFailure& failure) {
    const int fd = openLongPath(AT_FDCWD, path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        fail(failure, errno);
        return std::nullopt;
    }
    return FolderAnchor{true, fd, 0};
}

FolderAnchor anchorBelow(const FolderAnchor& anchor, std::string_view fromAnchor, std::size_t end) {
    const int fd = openLongPath(folderOf(anchor), fromAnchor, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd < 0 ? anchor : FolderAnchor{true, fd, end};
}

void closeAnchor(const FolderAnchor& anchor) {
    if (anchor.open) {
        ::close(static_cast<int>(anchor.handle));
    }
}

bool readFolder(const FolderAnchor& anchor, std::string_view fromAnchor, const std::string& /*path*/,
                bool withSizes, const std::function<bool(FolderEntry&&)>& take, SystemFailure& failure) {
    // By descriptor, so that no path grows longer than one piece the system takes. A subfolder met in
    // a listing is opened without following a link put in its place meanwhile.
    const bool subfolder = anchor.open && !fromAnchor.empty();
    const int fd = openLongPath(folderOf(anchor), fromAnchor.empty() ? std::string_view(".") : fromAnchor,
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC | (subfolder ? O_NOFOLLOW : 0));
    if (fd < 0) {
        return fail(failure, errno);
    }
    DirectoryHandle dir(::fdopendir(fd));
    if (dir.get() == nullptr) {
        const int error = errno;
        ::close(fd);
        return fail(failure, error);
    }
    const int dirFd = ::dirfd(dir.get());
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            return errno == 0 || fail(failure, errno);
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        FolderEntry found{std::string(name), FileKind::Other, 0};
        found.kind = kindOf(dirFd, *entry, withSizes, found.size);
        if (!take(std::move(found))) {
            return true;
        }
    }
}

} // namespace orvane::os
