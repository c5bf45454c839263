// The readers' file system calls on POSIX systems.
#include "engine/platform/file_system.h"

#include "engine/platform/long_paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orvane {

namespace {

// Fills the caller's failure record from one errno value. Only ENOENT is singled out as a missing
// file. `busy` is set for EBUSY, ETXTBSY and EAGAIN, the errors that say the file is held or would
// block rather than gone or refused.
void failWith(SystemFailure& failure, int error) {
    failure.code = error;
    failure.reason = std::strerror(error);
    failure.cause = error == ENOENT ? FailureCause::NoSuchFile : FailureCause::Other;
    failure.busy = error == EBUSY || error == ETXTBSY || error == EAGAIN;
}

// stat and fstat follow symbolic links, so a link shows up as its target's kind. Sockets, devices
// and pipes all become Other.
FileKind kindOf(mode_t mode) {
    return S_ISREG(mode) ? FileKind::Regular : S_ISDIR(mode) ? FileKind::Folder : FileKind::Other;
}

} // namespace

int openForReading(const std::string& path, SystemFailure& failure) {
    // O_NONBLOCK keeps a named pipe from blocking the open; regular files ignore it.
    const int fd = openLongPath(AT_FDCWD, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // On failure the negative descriptor is returned unchanged, and errno is copied into `failure`
    // at once, before any later call can overwrite it.
    if (fd < 0) {
        failWith(failure, errno);
    }
    return fd;
}

std::optional<OpenFileState> stateOfOpen(int fd, SystemFailure& failure) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        failWith(failure, errno);
        return std::nullopt;
    }
    // The mask 07777 keeps the permission bits plus setuid, setgid and sticky. It drops the file
    // type bits, which `kind` already carries.
    return OpenFileState{kindOf(info.st_mode), static_cast<std::uint64_t>(info.st_size),
                         static_cast<unsigned>(info.st_mode & 07777)};
}

std::int64_t readSome(int fd, char* into, std::size_t count, SystemFailure& failure) {
    // The read is retried only when a signal interrupts it (EINTR). The result is the byte count,
    // 0 at end of file, or -1 with `failure` filled.
    while (true) {
        const ssize_t got = ::read(fd, into, count);
        if (got >= 0) {
            return got;
        }
        if (errno != EINTR) {
            failWith(failure, errno);
            return -1;
        }
    }
}

std::int64_t readSomeAt(int fd, char* into, std::size_t count, std::uint64_t position,
                        SystemFailure& failure) {
    while (true) {
        // pread reads at `position` without moving the descriptor's file offset. Interrupted reads
        // are retried exactly as in readSome.
        const ssize_t got = ::pread(fd, into, count, static_cast<off_t>(position));
        if (got >= 0) {
            return got;
        }
        if (errno != EINTR) {
            failWith(failure, errno);
            return -1;
        }
    }
}

void closeFile(int fd) {
    ::close(fd);
}

std::optional<OpenFileState> stateOfPath(const std::string& path) {
    struct stat info {};
    // Unlike stateOfOpen, a failure here records no reason: a missing or unreachable path just
    // yields no state.
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return OpenFileState{kindOf(info.st_mode), static_cast<std::uint64_t>(info.st_size),
                         static_cast<unsigned>(info.st_mode & 07777)};
}

bool pathEntryExists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling symbolic link still counts as an existing entry.
    return ::lstat(path.c_str(), &info) == 0;
}

bool isPathSeparator(char c) {
    return c == '/';
}

char pathSeparator() {
    return '/';
}

bool pathStartsWith(std::string_view path, std::string_view prefix) {
    return path.starts_with(prefix);
}

bool samePathText(std::string_view a, std::string_view b) {
    return a == b;
}

std::optional<std::string> reservedNameReason(std::string_view /*path*/) {
    return std::nullopt; // every name is a file name here
}

std::size_t usableProcessorCount() {
    // The cores this process may run on (a CPU set or `taskset` limits them), else all of them.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Pid 0 asks about the calling thread. If sched_getaffinity fails, the count falls back to
    // hardware_concurrency, which may be 0.
    const int usable = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
                           ? CPU_COUNT(&allowed)
                           : static_cast<int>(std::thread::hardware_concurrency());
    // A zero or negative count from either source becomes 1, so the result is never 0.
    return static_cast<std::size_t>(usable > 0 ? usable : 1);
}

} // namespace orvane
