// File identity and list locks on POSIX systems: stat() and flock().
#include "engine/platform/file_identity.h"
#include "engine/platform/file_lock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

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

bool sameInode(int fd, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

enum class LockTry { Held, Busy, Missing, Failed };

// One attempt: the file the path names now, locked without waiting. A lock won on a file that the
// path no longer names (replaced by the writer that held it) is let go and tried again.
LockTry tryLock(const std::string& path, int& fd, int& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // Nothing to lock; the caller's own read of the file says why.
            error = errno;
            return LockTry::Missing;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = errno;
            ::close(fd);
            fd = -1;
            if (error == EWOULDBLOCK || error == EINTR) {
                return LockTry::Busy;
            }
            // No locks on this file system: nothing can be held here.
            return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL
                       ? LockTry::Missing
                       : LockTry::Failed;
        }
        if (sameInode(fd, path)) {
            return LockTry::Held;
        }
        ::close(fd);
        fd = -1;
    }
    error = EAGAIN;
    return LockTry::Failed;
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

ListFileLock::~ListFileLock() {
    release();
}

ListFileLock::ListFileLock(ListFileLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

ListFileLock& ListFileLock::operator=(ListFileLock&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void ListFileLock::release() {
    if (m_fd >= 0) {
        ::close(m_fd); // closing the last descriptor of the open file lets the lock go
        m_fd = -1;
    }
}

std::optional<FileError> ListFileLock::acquire(const std::string& path,
                                               const std::function<bool()>& keepWaiting, bool& gaveUp) {
    release();
    gaveUp = false;
    while (true) {
        int error = 0;
        switch (tryLock(path, m_fd, error)) {
        case LockTry::Held:
        case LockTry::Missing:
            return std::nullopt;
        case LockTry::Failed:
            return FileError{path, std::strerror(error)};
        case LockTry::Busy:
            break;
        }
        if (keepWaiting && !keepWaiting()) {
            gaveUp = true;
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::optional<FileError> ListFileLock::tryAcquire(const std::string& path) {
    release();
    int error = 0;
    switch (tryLock(path, m_fd, error)) {
    case LockTry::Held:
    case LockTry::Missing:
        return std::nullopt;
    case LockTry::Busy:
        return FileError{path, kListBusyReason};
    case LockTry::Failed:
        break;
    }
    return FileError{path, std::strerror(error)};
}

} // namespace orvane
