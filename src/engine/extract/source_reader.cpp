#include "engine/extract/source_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

SourceReader::Result failure(SourceReader::Status status, const std::string& path, std::string reason) {
    SourceReader::Result result;
    result.status = status;
    result.error = FileError{path, std::move(reason)};
    return result;
}

} // namespace

SourceReader::~SourceReader() {
    unmap();
}

void SourceReader::unmap() {
    if (m_map != nullptr) {
        ::munmap(m_map, m_mapSize);
        m_map = nullptr;
        m_mapSize = 0;
    }
}

bool SourceReader::grow(std::size_t size) {
    if (size <= m_capacity) {
        return true;
    }
    // Only the bytes read are used, so the new buffer is left uninitialised (and the old one is
    // freed first: its contents are not needed).
    m_buffer.reset();
    m_capacity = 0;
    m_buffer.reset(new (std::nothrow) char[size]);
    if (!m_buffer) {
        return false;
    }
    m_capacity = size;
    return true;
}

SourceReader::Result SourceReader::read(const std::string& path) {
    unmap();
    // O_NONBLOCK keeps a named pipe from blocking the open; regular files ignore it.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        const int error = errno;
        const bool busy = error == EBUSY || error == ETXTBSY || error == EAGAIN;
        return failure(busy ? Status::Locked : Status::OpenFailed, path, std::strerror(error));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return failure(Status::OpenFailed, path, std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return failure(Status::OpenFailed, path,
                       S_ISDIR(info.st_mode) ? "Is a directory" : "Not a regular file");
    }
    const auto size = static_cast<std::size_t>(info.st_size);

    if (size >= kMapThreshold) {
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.get(), 0);
        if (map != MAP_FAILED) {
            ::madvise(map, size, MADV_SEQUENTIAL);
            m_map = map;
            m_mapSize = size;
            Result result;
            result.text = std::string_view(static_cast<const char*>(map), size);
            return result;
        }
        // Not mappable: read it like any other file.
    }

    // One byte more than the file, so that the read that meets its end has room.
    if (!grow(size + 1)) {
        return failure(Status::ReadFailed, path, "Not enough memory to hold the file");
    }
    std::size_t filled = 0;
    while (true) {
        if (filled == m_capacity) {
            // The file grew since it was measured: keep the bytes read so far and read on.
            const std::size_t bigger = m_capacity + m_capacity / 2 + 65536;
            std::unique_ptr<char[]> next(new (std::nothrow) char[bigger]);
            if (!next) {
                return failure(Status::ReadFailed, path, "Not enough memory to hold the file");
            }
            std::memcpy(next.get(), m_buffer.get(), filled);
            m_buffer = std::move(next);
            m_capacity = bigger;
        }
        const ssize_t got = ::read(fd.get(), m_buffer.get() + filled, m_capacity - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return failure(Status::ReadFailed, path, std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    Result result;
    result.text = std::string_view(m_buffer.get(), filled);
    return result;
}

} // namespace orvane
