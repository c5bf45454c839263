#include "engine/common/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

FileError errorFor(const std::string& path, int error) {
    return FileError{path, std::strerror(error)};
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string FileError::describe(std::string_view what) const {
    std::string text(what);
    text += ' ';
    text += path;
    text += ": ";
    text += reason;
    return text;
}

std::optional<FileError> readWholeFile(const std::string& path, std::string& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errorFor(path, errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return errorFor(path, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileError{path, S_ISDIR(info.st_mode) ? "Is a directory" : "Not a regular file"};
    }
    buffer.resize(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    while (true) {
        if (filled == buffer.size()) {
            // The file may have grown since fstat: keep reading until the end.
            buffer.resize(buffer.size() + 65536);
        }
        const ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            ::close(fd);
            return errorFor(path, error);
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    buffer.resize(filled);
    ::close(fd);
    return std::nullopt;
}

std::optional<FileError> writeFileAtomically(const std::string& path, std::string_view bytes,
                                             bool syncToDisk) {
    std::string temporary = folderOf(path) + "/.orvane-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return errorFor(path, errno);
    }
    // Keep the permissions of the file being replaced, or the usual ones for a new file.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    if (!writeAll(fd, bytes) || (syncToDisk && ::fsync(fd) != 0)) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return errorFor(path, error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return errorFor(path, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return errorFor(path, error);
    }
    return std::nullopt;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace orvane
