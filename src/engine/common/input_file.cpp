// Reading a regular file that may change under the reader, over the readers' file system calls.
#include "engine/common/file_io.h"

#include "engine/platform/file_system.h"
#include "engine/platform/os_calls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orvane {

// The descriptor is closed here, including after an open that refused the file.
InputFile::~InputFile() {
    if (m_fd >= 0) {
        closeFile(m_fd);
    }
}

// The path is kept first, so that every later error names it.
std::optional<FileError> InputFile::open(const std::string& path) {
    m_path = path;
    SystemFailure failure;
    // Opened without waiting, so that a named pipe without a writer cannot hold the program here.
    m_fd = openForReading(path, failure);
    if (m_fd < 0) {
        return FileError{path, failure.reason};
    }
    // The checks use the open descriptor, not the path, so the file checked is the file read.
    const std::optional<OpenFileState> state = stateOfOpen(m_fd, failure);
    if (!state) {
        return FileError{path, failure.reason};
    }
    // A folder gets the system's EISDIR text; a pipe, a device or any other kind gets
    // kNotRegularReason.
    if (state->kind != FileKind::Regular) {
        return state->kind == FileKind::Folder ? FileError{path, std::strerror(EISDIR)}
                                               : FileError{path, std::string(kNotRegularReason)};
    }
    m_size = state->size;
    m_mode = state->mode;
    // An identity that cannot be read leaves a default FileIdentity.
    m_identity = fileIdentityOfOpen(m_fd).value_or(FileIdentity{});
    m_offset = 0;
    return std::nullopt;
}

std::optional<FileError> InputFile::read(char* destination, std::size_t capacity, std::size_t& got) {
    got = 0;
    SystemFailure failure;
    // Returns got 0 with no error only when no byte remains past the opened size.
    if (m_offset == m_size) {
        // At the size the file had: one more byte means it grew.
        char probe;
        const std::int64_t more = readSome(m_fd, &probe, 1, failure);
        if (more < 0) {
            return FileError{m_path, failure.reason};
        }
        return more > 0 ? std::optional<FileError>(FileError{m_path, std::string(kChangedSizeReason)})
                        : std::nullopt;
    }
    // Never asks past the opened size, so bytes added later are not read here.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, m_size - m_offset));
    const std::int64_t read = readSome(m_fd, destination, wanted, failure);
    if (read < 0) {
        return FileError{m_path, failure.reason};
    }
    // Nothing read while bytes remain means the file shrank: opened at 100 bytes and cut to 60,
    // the read after 60 asks for 40 and gets 0.
    if (read == 0 && wanted > 0) {
        return FileError{m_path, std::string(kChangedSizeReason)};
    }
    got = static_cast<std::size_t>(read);
    m_offset += got;
    return std::nullopt;
}

std::optional<FileError> InputFile::rewind() {
    SystemFailure failure;
    const std::optional<OpenFileState> state = stateOfOpen(m_fd, failure);
    if (!state) {
        return FileError{m_path, failure.reason};
    }
    // Compared with the size at open, so a file that changed size is not read again from the
    // start.
    if (state->size != m_size) {
        return FileError{m_path, std::string(kChangedSizeReason)};
    }
    if (!os::seekToStart(m_fd, failure)) {
        return FileError{m_path, failure.reason};
    }
    // The offset is reset only after the seek succeeded.
    m_offset = 0;
    return std::nullopt;
}

} // namespace orvane
