#include "engine/extract/source_reader.h"

#include "engine/extract/address_scanner.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

constexpr std::string_view kChangedSize = "the file changed size while it was read";
constexpr std::string_view kNoMemory = "Not enough memory to hold the file";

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

SourceScan failure(SourceStatus status, const std::string& path, std::string_view reason) {
    SourceScan scan;
    scan.status = status;
    scan.error = FileError{path, std::string(reason)};
    return scan;
}

SourceScan fromScan(ScanResult result) {
    SourceScan scan;
    scan.status = result == ScanResult::Stopped     ? SourceStatus::Stopped
                  : result == ScanResult::TableFull ? SourceStatus::TableFull
                                                    : SourceStatus::Read;
    return scan;
}

// Reads up to `count` bytes at `position` into `into`; fewer only at the file's end. -1 on failure.
ssize_t readAt(int fd, char* into, std::size_t count, std::uint64_t position) {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, into + got, count - got, static_cast<off_t>(position + got));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

bool sizeIs(int fd, std::uint64_t size) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && static_cast<std::uint64_t>(info.st_size) == size;
}

} // namespace

int openSource(const std::string& path, std::uint64_t& size, SourceScan& scan) {
    // O_NONBLOCK keeps a named pipe from blocking the open; regular files ignore it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        const bool busy = error == EBUSY || error == ETXTBSY || error == EAGAIN;
        scan = failure(busy ? SourceStatus::Locked : SourceStatus::OpenFailed, path, std::strerror(error));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        scan = failure(SourceStatus::OpenFailed, path, std::strerror(errno));
    } else if (!S_ISREG(info.st_mode)) {
        scan = failure(SourceStatus::OpenFailed, path,
                       S_ISDIR(info.st_mode) ? "Is a directory" : "Not a regular file");
    } else {
        size = static_cast<std::uint64_t>(info.st_size);
        return fd;
    }
    ::close(fd);
    return -1;
}

SourceReader::SourceReader(TextOptions options, const DocumentLimits& limits)
    : m_readsText(options.documents || options.decode) {
    if (m_readsText) {
        m_text = std::make_unique<FileTextReader>(options, limits);
    }
}

SourceReader::~SourceReader() = default;

bool SourceReader::reserve(std::size_t size) {
    if (size <= m_buffer.capacity()) {
        return true;
    }
    // Only the bytes read are used, so the old buffer is dropped first: its contents are not needed.
    m_buffer = GrowingBytes();
    try {
        m_buffer.reserve(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

SourceScan SourceReader::readWhole(int fd, const std::string& path, std::uint64_t size, std::size_t& filled) {
    // One byte more than the file: the one read that fills the file also tells that it did not grow.
    if (!reserve(static_cast<std::size_t>(size) + 1)) {
        return failure(SourceStatus::ReadFailed, path, kNoMemory);
    }
    filled = 0;
    while (filled <= size) {
        const ssize_t got = ::read(fd, m_buffer.data() + filled, static_cast<std::size_t>(size) + 1 - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return failure(SourceStatus::ReadFailed, path, std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
        if (filled == size) {
            break; // the usual case: one read
        }
    }
    // Fewer bytes than measured: it shrank; one more: it grew. (A file that grows once read whole has
    // been read as it stood.)
    if (filled != size) {
        return failure(SourceStatus::ReadFailed, path, kChangedSize);
    }
    return SourceScan{};
}

SourceScan SourceReader::scanFile(const std::string& path, AddressTable& table, const SourceHooks& hooks) {
    std::uint64_t size = 0;
    SourceScan opened;
    FileDescriptor fd(openSource(path, size, opened));
    if (fd.get() < 0) {
        return opened;
    }
    bool whole = size <= kWholeFileLimit;
    if (!whole && m_readsText) {
        char head[kHeadSize];
        const ssize_t got = readAt(fd.get(), head, sizeof head, 0);
        if (got < 0) {
            return failure(SourceStatus::ReadFailed, path, std::strerror(errno));
        }
        whole = m_text->needsWholeFile(std::string_view(head, static_cast<std::size_t>(got)));
    }
    if (whole) {
        std::size_t filled = 0;
        SourceScan read = readWhole(fd.get(), path, size, filled);
        if (read.status != SourceStatus::Read) {
            return read;
        }
        return scanHeld(std::string_view(m_buffer.data(), filled), path, table, hooks);
    }
    if (hooks.members != nullptr) {
        table.setOrigin(static_cast<std::uint32_t>(hooks.members->size()));
        hooks.members->emplace_back();
    }
    if (hooks.onLength) {
        hooks.onLength(size);
    }
    if (hooks.onStep && !hooks.onStep(0)) {
        return fromScan(ScanResult::Stopped);
    }
    SourceScan scan = scanPart(fd.get(), path, 0, size, true, table, hooks.onStep);
    scan.length = size;
    if (scan.status == SourceStatus::Read && size % kScanStepStride != 0 && hooks.onStep &&
        !hooks.onStep(size)) {
        scan.status = SourceStatus::Stopped;
    }
    return scan;
}

SourceScan SourceReader::scanBytes(std::string_view bytes, const std::string& name, AddressTable& table,
                                   const SourceHooks& hooks) {
    return scanHeld(bytes, name, table, hooks);
}

SourceScan SourceReader::scanHeld(std::string_view bytes, const std::string& name, AddressTable& table,
                                  const SourceHooks& hooks) {
    if (hooks.onLength) {
        hooks.onLength(bytes.size());
    }
    const bool asText = m_readsText && m_text->needsWholeFile(bytes.substr(0, kHeadSize));
    if (!asText) {
        if (hooks.members != nullptr) {
            table.setOrigin(static_cast<std::uint32_t>(hooks.members->size()));
            hooks.members->emplace_back();
        }
        SourceScan scan = fromScan(scanText(bytes, table, hooks.onStep));
        scan.length = bytes.size();
        return scan;
    }
    // The texts inside: the steps run over the file's bytes, so each text's steps are folded into
    // them (never past the last one, which comes once every text is scanned).
    const std::uint64_t last = std::max<std::uint64_t>(bytes.size(), 1);
    std::uint64_t before = 0;
    const StepHook folded = [&](std::uint64_t done) {
        return !hooks.onStep || hooks.onStep(std::min(before + done, last - 1));
    };
    ScanResult result = ScanResult::Completed;
    const FileTextResult read = m_text->read(
        bytes,
        [&](const TextPiece& piece) {
            if (hooks.members != nullptr) {
                table.setOrigin(static_cast<std::uint32_t>(hooks.members->size()));
                hooks.members->emplace_back(piece.member);
            }
            result = scanText(piece.text, table, folded);
            before += piece.text.size();
            return result == ScanResult::Completed;
        },
        [&] { return folded(0); });
    if (result != ScanResult::Completed) {
        return fromScan(result);
    }
    if (read.status == FileTextStatus::Failed) {
        return failure(SourceStatus::ReadFailed, read.member.empty() ? name : name + "/" + read.member,
                       read.reason);
    }
    if (read.status == FileTextStatus::Stopped || (hooks.onStep && !hooks.onStep(last))) {
        return fromScan(ScanResult::Stopped);
    }
    SourceScan scan;
    scan.length = bytes.size();
    return scan;
}

SourceScan SourceReader::scanPart(int fd, const std::string& path, std::uint64_t begin, std::uint64_t end,
                                  bool last, AddressTable& table, const StepHook& hook) {
    // The marker test reads a few bytes before the part; the cut byte after it ends the walks.
    std::uint64_t position = begin >= kCutContext ? begin - kCutContext : 0;
    const std::uint64_t readEnd = last ? end : end + 1;
    std::uint64_t offset = position; // source position of the buffer's first byte
    std::size_t held = 0;
    std::size_t from = static_cast<std::size_t>(begin - position);
    while (true) {
        // A carried run that fills half the buffer doubles it, so carrying stays linear in the file.
        std::size_t capacity = std::max(m_buffer.capacity(), kBlockSize);
        while (held > capacity / 2) {
            capacity *= 2;
        }
        if (capacity > m_buffer.capacity()) {
            try {
                m_buffer.reserve(capacity); // the held bytes stay
            } catch (const std::bad_alloc&) {
                return failure(SourceStatus::ReadFailed, path, kNoMemory);
            }
        }
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(m_buffer.capacity() - held, readEnd - position));
        const ssize_t got = readAt(fd, m_buffer.data() + held, want, position);
        if (got < 0) {
            return failure(SourceStatus::ReadFailed, path, std::strerror(errno));
        }
        if (static_cast<std::size_t>(got) != want) {
            return failure(SourceStatus::ReadFailed, path, kChangedSize);
        }
        held += want;
        position += want;
        const bool atEnd = position == readEnd;
        const std::string_view text(m_buffer.data(), held);
        const BlockScan scan = scanBlock(ScanWindow{text, offset, from, atEnd && last}, table, hook);
        if (scan.result != ScanResult::Completed) {
            return fromScan(scan.result);
        }
        if (atEnd) {
            break;
        }
        const std::size_t keep = carryStart(text, scan.resumeAt);
        std::memmove(m_buffer.data(), m_buffer.data() + keep, held - keep);
        held -= keep;
        from = scan.resumeAt - keep;
        offset += keep;
    }
    if (last && !sizeIs(fd, end)) {
        return failure(SourceStatus::ReadFailed, path, kChangedSize);
    }
    return SourceScan{};
}

} // namespace orvane
