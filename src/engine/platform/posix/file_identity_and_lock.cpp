// File identity and the list lock's calls on POSIX systems: stat() and flock().
#include "engine/platform/file_identity.h"
#include "engine/platform/os_calls.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

FileIdentity identityFrom(const struct stat& info) {
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.size = static_cast<std::uint64_t>(info.st_size);
    identity.modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return identity;
}

} // namespace

std::optional<FileIdentity> fileIdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return identityFrom(info);
}

std::optional<FileIdentity> fileIdentityOfOpen(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    return identityFrom(info);
}

namespace os {

LockTry tryLockFile(const std::string& path, LockHandle& lock, FileIdentity& locked, SystemFailure& failure) {
    lock = kNoLock;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Nothing to lock; the caller's own read of the file says why.
        return LockTry::Missing;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK || error == EINTR) {
            return LockTry::Busy;
        }
        // No locks on this file system: nothing can be held here.
        if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL) {
            return LockTry::Missing;
        }
        failure.code = error;
        failure.reason = std::strerror(error);
        return LockTry::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return LockTry::Missing;
    }
    locked = identityFrom(info);
    lock = fd;
    return LockTry::Held;
}

void unlockFile(LockHandle lock) {
    ::close(static_cast<int>(lock)); // closing the last descriptor of the open file lets the lock go
}

} // namespace os

} // namespace orvane
