// The calls under a save on POSIX systems: links followed, unnamed files (O_TMPFILE), owners and
// permission bits kept, copy_file_range(), rename().
#include "engine/platform/os_calls.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::os {

namespace {

// Maps an errno value to the cause callers act on: ENOENT gives NoSuchFile, EEXIST gives
// NameTaken, EACCES, EPERM and EROFS give FolderRefused, and any other number gives Other.
// createUnnamedIn() and copyBySystem() may later replace the cause with Unsupported.
FailureCause causeOf(int error) {
    if (error == ENOENT) {
        return FailureCause::NoSuchFile;
    }
    if (error == EEXIST) {
        return FailureCause::NameTaken;
    }
    const bool refused = error == EACCES || error == EPERM || error == EROFS;
    return refused ? FailureCause::FolderRefused : FailureCause::Other;
}

// Fills every field of `failure` from one errno value and returns false, so a caller can end with
// `return fail(...)` or write `call() == 0 || fail(...)`.
bool fail(SystemFailure& failure, int error) {
    failure.code = error;
    failure.reason = std::strerror(error);
    failure.cause = causeOf(error);
    return false;
}

// The same for calls that hand back a descriptor: records the failure and gives -1 in its place.
int failed(SystemFailure& failure, int error) {
    fail(failure, error);
    return -1;
}

// Folder part of a path: "data/a.csv" gives "data", "/a.csv" gives "/", and "a.csv" gives ".".
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Read-only for the user: no write permission bit at all (root included, whom access() lets write
// anything), or access() says no.
bool isReadOnly(const std::string& path, const struct stat& info) {
    if ((info.st_mode & 0222) == 0) {
        return true;
    }
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        return errno == EACCES || errno == EROFS || errno == EPERM;
    }
    return false;
}

// File systems without permission bits (FAT, exFAT through FUSE) refuse to set them: the file then
// has the folder's, which is all such a file system knows.
bool isPermissionsUnsupported(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP;
}

} // namespace

// Follows the links on the last component, up to 40 of them, and then fails with ELOOP. When
// lstat() fails, for example because a dangling link points at a name not yet created, the walk
// ends successfully with that name. A relative link is read from the link's own folder:
// "docs/a.csv" pointing to "../b.csv" gives "docs/../b.csv".
bool resolveTarget(const std::string& path, std::string& target, SystemFailure& failure) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return true;
        }
        std::string text(PATH_MAX, '\0');
        // readlink() writes no closing NUL, so the buffer is cut to the length it returns.
        const ssize_t length = ::readlink(target.c_str(), text.data(), text.size());
        if (length < 0) {
            return fail(failure, errno);
        }
        text.resize(static_cast<std::size_t>(length));
        if (text.starts_with('/') || target.find('/') == std::string::npos) {
            target = std::move(text);
        } else {
            target = folderOf(target) + "/" + text;
        }
    }
    return fail(failure, ELOOP);
}

std::optional<ExistingFile> inspectTarget(const std::string& target, SystemFailure& failure) {
    struct stat info {};
    // stat() follows links, so the kind, mode and owner describe the file that is finally named.
    if (::stat(target.c_str(), &info) != 0) {
        fail(failure, errno);
        return std::nullopt;
    }
    ExistingFile existing;
    existing.kind = S_ISREG(info.st_mode)   ? FileKind::Regular
                    : S_ISDIR(info.st_mode) ? FileKind::Folder
                                            : FileKind::Other;
    // Only a regular file is checked for write access; a folder or other kind is reported by
    // `kind` alone.
    existing.readOnly = existing.kind == FileKind::Regular && isReadOnly(target, info);
    // 07777 keeps the set-id and sticky bits as well as the permission bits, so they can be given
    // back to the file that replaces this one.
    existing.mode = static_cast<unsigned>(info.st_mode & 07777);
    existing.owner = info.st_uid;
    existing.group = info.st_gid;
    return existing;
}

int createUnnamedIn(const std::string& folder, SystemFailure& failure) {
    // Creates a file with no name in `folder`; nameUnnamed() must give it one before it is closed,
    // or it is lost.
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        fail(failure, error);
        // These numbers mean that the kernel or file system has no unnamed files. Marking them
        // Unsupported lets the caller fall back to a named file made with createExclusive().
        if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL) {
            failure.cause = FailureCause::Unsupported;
        }
    }
    return fd;
}

// linkat() never replaces a name, so a name that is taken fails with EEXIST (NameTaken). If the
// fallback also fails, the failure reported is the first call's.
bool nameUnnamed(int fd, const std::string& name, SystemFailure& failure) {
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    const int error = errno;
    if (error == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
        // No /proc: the direct form needs a privilege that root has.
        if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
            return true;
        }
    }
    return fail(failure, error);
}

int createExclusive(const std::string& path, SystemFailure& failure) {
    // O_EXCL fails with EEXIST when the name exists, even as a dangling link, so a name someone
    // else holds is never opened.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd < 0 ? failed(failure, errno) : fd;
}

void giveOwner(int fd, const ExistingFile& old) {
    // A change of owner clears the set-id bits, which the permission bits given after restore.
    const auto user = static_cast<uid_t>(old.owner);
    const auto group = static_cast<gid_t>(old.group);
    // Only root may give a file away. Otherwise the group alone is tried, and if that fails too
    // the file keeps the caller's ids.
    if (::fchown(fd, user, group) != 0) {
        [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), group);
    }
}

bool givePermissions(int fd, unsigned mode, SystemFailure& failure) {
    // On a file system without permission bits this returns true and records no failure.
    if (::fchmod(fd, static_cast<mode_t>(mode & 07777)) != 0 && !isPermissionsUnsupported(errno)) {
        return fail(failure, errno);
    }
    return true;
}

bool writeAll(int fd, std::string_view bytes, SystemFailure& failure) {
    while (!bytes.empty()) {
        // write() may take fewer bytes than asked, so the loop goes on from where it stopped, and
        // a write broken by a signal is tried again.
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(failure, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void startWriteBack(int fd, std::uint64_t offset, std::uint64_t length) {
    ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
}

std::int64_t copyBySystem(int from, std::uint64_t offset, int to, std::size_t count, SystemFailure& failure) {
    auto position = static_cast<off_t>(offset);
    while (true) {
        // The kernel moves `position` forward, while `to` is written at its own file offset. The
        // result may be fewer bytes than `count`, and 0 means the source has ended.
        const ssize_t copied = ::copy_file_range(from, &position, to, nullptr, count, 0);
        if (copied >= 0) {
            return copied;
        }
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        fail(failure, error);
        // Copies between file systems, or kinds of file the call cannot take, are marked
        // Unsupported so the caller can copy through a buffer instead.
        if (error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP || error == EBADF) {
            failure.cause = FailureCause::Unsupported;
        }
        return -1;
    }
}

bool flushToDisk(int fd, SystemFailure& failure) {
    return ::fsync(fd) == 0 || fail(failure, errno);
}

bool closeWritten(int fd, SystemFailure& failure) {
    // close() can report a write error that was put off until then, so for a written file its
    // result counts.
    return ::close(fd) == 0 || fail(failure, errno);
}

void flushFolder(const std::string& folder) {
    // fsync() on the folder makes a new name or a rename in it durable. Failures here are ignored.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool replaceOver(const std::string& from, const std::string& to, SystemFailure& failure) {
    // Within one file system, rename() puts `from` in the place of an existing `to` in one step.
    return ::rename(from.c_str(), to.c_str()) == 0 || fail(failure, errno);
}

bool removeNamed(const std::string& path, SystemFailure& failure) {
    return ::unlink(path.c_str()) == 0 || fail(failure, errno);
}

bool seekToStart(int fd, SystemFailure& failure) {
    // lseek() returns the new offset, so anything other than 0 is a failure.
    return ::lseek(fd, 0, SEEK_SET) == 0 || fail(failure, errno);
}

std::filesystem::path nativePath(const std::string& path) {
    return std::filesystem::path(path);
}

} // namespace orvane::os
