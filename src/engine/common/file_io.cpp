/*
 * Builds whole-file reads, writes, copies and path checks on InputFile and AtomicFileWriter. A
 * read sizes the buffer once to the file's size at open and fills it chunk by chunk, letting a
 * visitor stop it. Writes and copies open a writer, write, then commit, so the target changes only
 * when every step succeeded. isSameFile compares device and inode, falling back to normalised
 * paths.
 */
#include "engine/common/file_io.h"

#include "engine/common/growing_buffer.h"
#include "engine/platform/file_system.h"
#include "engine/platform/os_calls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace orvane {

std::string FileError::describe(std::string_view what) const {
    std::string text(what);
    text += ' ';
    text += path;
    text += ": ";
    text += reason;
    return text;
}

std::optional<FileError> readWholeFile(const std::string& path, std::string& buffer) {
    // No visitor, so every chunk is read and `stopped` is never set.
    bool stopped = false;
    return readWholeFile(path, buffer, ChunkVisitor{}, stopped);
}

std::optional<FileError> readWholeFile(const std::string& path, std::string& buffer,
                                       const ChunkVisitor& visit, bool& stopped, FileIdentity* loaded) {
    // Reset first, so that a failure to open leaves it false.
    stopped = false;
    InputFile file;
    if (auto error = file.open(path)) {
        return error;
    }
    // Taken before any byte is read: the identity as the file was when opened.
    if (loaded != nullptr) {
        *loaded = file.identity();
    }
    // Refused as EFBIG here, before reserve could throw for a size the string cannot hold.
    if (file.size() > buffer.max_size()) {
        return FileError{path, std::strerror(EFBIG)};
    }
    buffer.clear();
    // Reserve, advise and then resize: the advice covers the whole capacity before resize writes
    // to the pages.
    buffer.reserve(static_cast<std::size_t>(file.size()));
    adviseHugePages(buffer.data(), buffer.capacity());
    buffer.resize(static_cast<std::size_t>(file.size()));
    std::size_t filled = 0;
    while (true) {
        std::size_t got = 0;
        // Asks at most kReadChunk and never past the buffer's end; once it is full the capacity is
        // 0, and InputFile::read then probes one byte, so got is 0 only when the file still has
        // its opened size.
        if (auto error =
                file.read(buffer.data() + filled, std::min(kReadChunk, buffer.size() - filled), got)) {
            // Cleared on every error, so a caller never sees a partly read file.
            buffer.clear();
            return error;
        }
        if (got == 0) {
            return std::nullopt;
        }
        // The visitor sees only the bytes just read: a 3 MiB file gives [0, 1Mi), [1Mi, 2Mi),
        // [2Mi, 3Mi).
        if (visit && !visit(filled, filled + got)) {
            stopped = true;
            buffer.clear();
            return std::nullopt;
        }
        filled += got;
    }
}

std::optional<FileError> writeFileAtomically(const std::string& path, std::string_view bytes,
                                             bool syncToDisk) {
    WriteOptions options;
    options.syncToDisk = syncToDisk;
    return writeFileAtomically(path, bytes, options);
}

std::optional<FileError> writeFileAtomically(const std::string& path, std::string_view bytes,
                                             const WriteOptions& options,
                                             std::optional<FileIdentity>* committed) {
    AtomicFileWriter writer;
    if (auto error = writer.open(path, options)) {
        return error;
    }
    if (auto error = writer.write(bytes)) {
        return error;
    }
    auto error = writer.commit();
    // Filled in only after a successful commit.
    if (!error && committed != nullptr) {
        *committed = writer.committed();
    }
    return error;
}

std::optional<FileError> copyFileAtomically(const std::string& source, const std::string& target) {
    InputFile input;
    if (auto error = input.open(source)) {
        return error;
    }
    WriteOptions options;
    // The copy gets the source's permission bits.
    options.mode = input.mode();
    AtomicFileWriter output;
    if (auto error = output.open(target, options)) {
        return error;
    }
    // One chunk at most, less for a small file; an empty file gives an empty buffer, and its first
    // read reports the end.
    std::string buffer(static_cast<std::size_t>(std::min<std::uint64_t>(input.size(), kReadChunk)), '\0');
    while (true) {
        std::size_t got = 0;
        if (auto error = input.read(buffer.data(), buffer.size(), got)) {
            return error;
        }
        if (got == 0) {
            // Commit only after the source has ended; each earlier return leaves the writer
            // uncommitted.
            return output.commit();
        }
        if (auto error = output.write(std::string_view(buffer.data(), got))) {
            return error;
        }
    }
}

bool isSameFile(const std::string& a, const std::string& b) {
    const std::optional<FileIdentity> first = fileIdentityOf(a);
    const std::optional<FileIdentity> second = fileIdentityOf(b);
    // Both exist: the same file when device and inode match, whatever the paths.
    if (first && second) {
        return first->device == second->device && first->inode == second->inode;
    }
    // Errors are ignored: a path that cannot be resolved still yields a path to compare.
    std::error_code ignored;
    const auto normal = [&](const std::string& path) {
        return std::filesystem::weakly_canonical(std::filesystem::absolute(os::nativePath(path), ignored),
                                                 ignored);
    };
    return normal(a) == normal(b);
}

bool isRegularFile(const std::string& path) {
    const std::optional<OpenFileState> state = stateOfPath(path);
    return state && state->kind == FileKind::Regular;
}

std::optional<FileError> removeFile(const std::string& path) {
    SystemFailure failure;
    if (!os::removeNamed(path, failure)) {
        return FileError{path, failure.reason};
    }
    return std::nullopt;
}

} // namespace orvane
