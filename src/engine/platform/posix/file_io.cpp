// Reading and writing files on POSIX systems: unnamed temporary files, renames, permission bits.
#include "engine/common/file_io.h"

#include "engine/common/temporary_names.h"
#include "engine/platform/long_paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// Errors name `path`, the path the user gave, even when the call acted on the file a link points
// to.
FileError errorFor(const std::string& path, int error) {
    return FileError{path, std::strerror(error)};
}

// On failure errno is left as write() set it, so callers can pass it straight to fail(errno).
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

// The file a path finally names once every symbolic link on its last component is followed (a link
// to a link too). A dangling link gives the path it points to, where the file is then created.
std::optional<FileError> followLinks(const std::string& path, std::string& target) {
    target = path;
    // At most 40 links are followed; after that the result is ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        // A missing name ends the walk successfully: the file will be created under that name.
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return std::nullopt;
        }
        std::string text(PATH_MAX, '\0');
        const ssize_t length = ::readlink(target.c_str(), text.data(), text.size());
        if (length < 0) {
            return errorFor(path, errno);
        }
        text.resize(static_cast<std::size_t>(length));
        // An absolute link replaces the path. A relative one is read from the link's folder:
        // "out/a.csv" pointing to "b.csv" gives "out/b.csv".
        if (text.starts_with('/')) {
            target = std::move(text);
        } else if (target.find('/') == std::string::npos) {
            target = std::move(text);
        } else {
            target = folderOf(target) + "/" + text;
        }
    }
    return errorFor(path, ELOOP);
}

// Read-only for the user: no write permission bit at all (root included, whom access() lets write
// anything), or access() says no.
bool isReadOnly(const std::string& path, const struct stat& info) {
    if ((info.st_mode & 0222) == 0) {
        return true;
    }
    // AT_EACCESS checks with the effective ids. Only refusal numbers mean read-only; any other
    // error gives false and leaves the open to report it.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        return errno == EACCES || errno == EROFS || errno == EPERM;
    }
    return false;
}

// `exists` is false and no error is returned when the target is missing, because the file will
// then be new. When it exists, `info` holds its stat data, which open() uses for its owner and
// mode. A folder, a non-regular file and a read-only file are each refused.
std::optional<FileError> checkExisting(const std::string& path, const std::string& target, struct stat& info,
                                       bool& exists) {
    exists = false;
    if (::stat(target.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        return errorFor(path, errno);
    }
    exists = true;
    if (S_ISDIR(info.st_mode)) {
        return errorFor(path, EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        return FileError{path, std::string(kNotRegularReason)};
    }
    if (isReadOnly(target, info)) {
        return FileError{path, std::string(kReadOnlyReason)};
    }
    return std::nullopt;
}

// Gives the unnamed file open at `fd` the name `name`; EEXIST when the name is taken.
int linkUnnamed(int fd, const std::string& name) {
    // Unlike nameUnnamed(), this returns 0 or the errno value itself, so the caller can tell
    // EEXIST from any other failure.
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    const int error = errno;
    if (error == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
        // No /proc: the direct form needs a privilege that root has.
        if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
            return 0;
        }
    }
    return error;
}

// A folder in which no file may be created: the folder, not the file, is what the user must change.
bool isFolderRefusal(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// File systems without permission bits (FAT, exFAT through FUSE) refuse to set them: the file then
// has the folder's, which is all such a file system knows.
bool isPermissionsUnsupported(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP;
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

InputFile::~InputFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

// m_path is set first so that every error below names the file. A descriptor opened before a later
// failure stays in m_fd until the destructor closes it.
std::optional<FileError> InputFile::open(const std::string& path) {
    m_path = path;
    // Non-blocking, so that a named pipe without a writer cannot hold the program at open().
    m_fd = openLongPath(AT_FDCWD, path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        return errorFor(path, errno);
    }
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        return errorFor(path, errno);
    }
    // Pipes and devices are refused here, while the descriptor is still non-blocking.
    if (!S_ISREG(info.st_mode)) {
        return S_ISDIR(info.st_mode) ? errorFor(path, EISDIR)
                                     : FileError{path, std::string(kNotRegularReason)};
    }
    const int flags = ::fcntl(m_fd, F_GETFL);
    // O_NONBLOCK is cleared so that the reads below wait for data like ordinary reads.
    if (flags < 0 || ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return errorFor(path, errno);
    }
    // The size at open is kept: read(), rewind() and copyFrom() compare against it to notice a
    // file that grew or shrank.
    m_size = static_cast<std::uint64_t>(info.st_size);
    m_mode = static_cast<unsigned>(info.st_mode & 07777);
    m_identity = fileIdentityOfOpen(m_fd).value_or(FileIdentity{});
    m_offset = 0;
    return std::nullopt;
}

// Reads at most the bytes left before the size seen at open. With size 10, offset 8 and capacity
// 4096, it asks for 2 bytes. `got` is 0 with no error only once the whole file has been read and
// no extra byte shows up.
std::optional<FileError> InputFile::read(char* destination, std::size_t capacity, std::size_t& got) {
    got = 0;
    if (m_offset == m_size) {
        // At the size the file had: one more byte means it grew.
        char probe;
        ssize_t more;
        do {
            more = ::read(m_fd, &probe, 1);
        } while (more < 0 && errno == EINTR);
        if (more < 0) {
            return errorFor(m_path, errno);
        }
        return more > 0 ? std::optional<FileError>(FileError{m_path, std::string(kChangedSizeReason)})
                        : std::nullopt;
    }
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, m_size - m_offset));
    ssize_t read;
    do {
        read = ::read(m_fd, destination, wanted);
    } while (read < 0 && errno == EINTR);
    if (read < 0) {
        return errorFor(m_path, errno);
    }
    // Zero bytes before the recorded size means the file was cut short while it was being read.
    if (read == 0 && wanted > 0) {
        return FileError{m_path, std::string(kChangedSizeReason)};
    }
    got = static_cast<std::size_t>(read);
    m_offset += got;
    return std::nullopt;
}

std::optional<FileError> InputFile::rewind() {
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        return errorFor(m_path, errno);
    }
    // Only the size is compared, so a change that keeps the same size is not noticed here.
    if (static_cast<std::uint64_t>(info.st_size) != m_size) {
        return FileError{m_path, std::string(kChangedSizeReason)};
    }
    if (::lseek(m_fd, 0, SEEK_SET) != 0) {
        return errorFor(m_path, errno);
    }
    m_offset = 0;
    return std::nullopt;
}

AtomicFileWriter::~AtomicFileWriter() {
    abandon();
}

// Closes the descriptor, which alone makes an unnamed file disappear; a named temporary file is
// also removed by its name. Calling it again does nothing, because both fields are cleared.
void AtomicFileWriter::abandon() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    m_pending.reset();
}

// Every error path that goes through fail() or failWith() leaves no temporary file behind.
std::optional<FileError> AtomicFileWriter::fail(int error) {
    abandon();
    return errorFor(m_path, error);
}

std::optional<FileError> AtomicFileWriter::failWith(FileError error) {
    abandon();
    return error;
}

std::optional<FileError> AtomicFileWriter::checkUnchanged() {
    // Only active when unchangedFrom is set. A target that has disappeared gives an empty
    // identity, which compares unequal and so counts as changed.
    if (m_options.unchangedFrom && fileIdentityOf(m_target) != m_options.unchangedFrom) {
        return failWith(FileError{m_path, kChangedSinceLoadedReason});
    }
    return std::nullopt;
}

std::optional<FileError> AtomicFileWriter::open(const std::string& path, const WriteOptions& options) {
    abandon();
    m_written = 0;
    m_committed.reset();
    m_path = path;
    m_options = options;
    // The order is: find the real target, check it, check it is unchanged, then create the new
    // file in the target's folder, so that the final rename stays within one file system.
    if (auto error = followLinks(path, m_target)) {
        return error;
    }
    struct stat old {};
    if (auto error = checkExisting(path, m_target, old, m_replaces)) {
        return error;
    }
    if (auto changed = checkUnchanged()) {
        return changed;
    }
    m_folder = folderOf(m_target);
    if (options.syncToDisk) {
        removeStaleTemporaries(m_folder);
    }
    const auto folderRefused = [&](int error) {
        return failWith(
            FileError{m_path, "the folder " + m_folder + " cannot be written: " + std::strerror(error)});
    };
    m_fd = ::open(m_folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    m_unnamed = m_fd >= 0;
    if (!m_unnamed) {
        if (isFolderRefusal(errno)) {
            return folderRefused(errno);
        }
        // Any other error ends the open; only these three lead to the named fallback.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return fail(errno);
        }
        // No unnamed files here: a hidden temporary name, watched until it is renamed.
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_temporary = temporaryNameIn(m_folder);
            m_pending.emplace(m_temporary);
            m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST) {
                const int error = errno;
                m_temporary.clear();
                return isFolderRefusal(error) ? folderRefused(error) : fail(error);
            }
        }
        if (m_fd < 0) {
            m_temporary.clear();
            return fail(EEXIST);
        }
    }
    if (m_replaces) {
        // The owner first: a change of owner clears the set-id bits that the mode then restores.
        if (::fchown(m_fd, old.st_uid, old.st_gid) != 0) {
            [[maybe_unused]] const int ignored = ::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid);
        }
        // An explicit options.mode takes the place of the old file's mode, so the old mode is set
        // only when none is given.
        if (!options.mode && ::fchmod(m_fd, old.st_mode & 07777) != 0 && !isPermissionsUnsupported(errno)) {
            return fail(errno);
        }
    }
    if (options.mode && ::fchmod(m_fd, static_cast<mode_t>(*options.mode & 07777)) != 0 &&
        !isPermissionsUnsupported(errno)) {
        return fail(errno);
    }
    return std::nullopt;
}

std::optional<FileError> AtomicFileWriter::write(std::string_view bytes) {
    if (m_fd < 0) {
        return errorFor(m_path, EBADF);
    }
    if (!writeAll(m_fd, bytes)) {
        return fail(errno);
    }
    // A file flushed at the commit starts going to disk now, so that the flush then waits for little
    // more than the last bytes.
    if (m_options.syncToDisk && !bytes.empty()) {
        ::sync_file_range(m_fd, static_cast<off_t>(m_written), static_cast<off_t>(bytes.size()),
                          SYNC_FILE_RANGE_WRITE);
    }
    // m_written is the offset where the next byte goes in the new file, which is where the next
    // sync_file_range() starts.
    m_written += bytes.size();
    return std::nullopt;
}

std::optional<FileError> AtomicFileWriter::copyFrom(InputFile& input, std::uint64_t offset,
                                                    std::uint64_t length) {
    if (m_fd < 0) {
        return errorFor(m_path, EBADF);
    }
    // The range must lie within the size seen at open: with offset 100, length 50 and size 120, it
    // is refused before anything is copied.
    if (offset + length > input.m_size) {
        return FileError{input.m_path, std::string(kChangedSizeReason)};
    }
    auto from = static_cast<off_t>(offset);
    std::string buffer;
    while (length > 0) {
        // Each step copies at most 1 GiB (1 << 30 bytes).
        const std::size_t step =
            static_cast<std::size_t>(std::min<std::uint64_t>(length, std::uint64_t{1} << 30));
        ssize_t copied = buffer.empty() ? ::copy_file_range(input.m_fd, &from, m_fd, nullptr, step, 0) : -1;
        // Once the kernel copy is found unsupported, the buffer is no longer empty, and every
        // later step reads through it without trying the kernel copy again.
        if (copied < 0 && (buffer.empty() && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                                              errno == EOPNOTSUPP || errno == EBADF))) {
            buffer.resize(kReadChunk); // no copy by the system here: through a buffer
        }
        if (!buffer.empty()) {
            // pread() reads at an explicit offset, so the input's own file offset is left alone,
            // and `from` is moved forward by hand.
            copied = ::pread(input.m_fd, buffer.data(), std::min(step, buffer.size()), from);
            if (copied > 0) {
                if (!writeAll(m_fd, std::string_view(buffer.data(), static_cast<std::size_t>(copied)))) {
                    return fail(errno);
                }
                from += copied;
            }
        }
        // An interrupted call is retried on either path.
        if (copied < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        // No bytes before the range ends means the input shrank. The error names the input, not
        // the file being written.
        if (copied == 0) {
            abandon();
            return FileError{input.m_path, std::string(kChangedSizeReason)};
        }
        length -= static_cast<std::uint64_t>(copied);
        m_written += static_cast<std::uint64_t>(copied);
    }
    return std::nullopt;
}

std::optional<FileError> AtomicFileWriter::commit() {
    if (m_fd < 0) {
        return errorFor(m_path, EBADF);
    }
    // The bytes reach the disk before the file gets its name, so the name never points to data
    // that was not flushed.
    if (m_options.syncToDisk && ::fsync(m_fd) != 0) {
        return fail(errno);
    }
    // Records the identity of the file that was written, before any rename.
    m_committed = fileIdentityOfOpen(m_fd);
    if (auto changed = checkUnchanged()) {
        return changed;
    }
    if (m_unnamed) {
        // A new file takes its name in one step; a file replaced needs a name to rename from.
        if (!m_replaces) {
            // linkat() never replaces a name. EEXIST therefore means that someone created the
            // target after open(), and the code falls through to a temporary name and a rename.
            const int error = linkUnnamed(m_fd, m_target);
            if (error == 0) {
                m_unnamed = false;
                if (::close(m_fd) != 0) {
                    m_fd = -1;
                    return errorFor(m_path, errno);
                }
                m_fd = -1;
                if (m_options.syncToDisk) {
                    syncFolder(m_folder);
                }
                return std::nullopt;
            }
            if (error != EEXIST) {
                return isFolderRefusal(error)
                           ? failWith(FileError{m_path, "the folder " + m_folder +
                                                            " cannot be written: " + std::strerror(error)})
                           : fail(error);
            }
        }
        // The unnamed file gets a hidden temporary name, so that rename() can put it over the
        // target.
        for (int attempt = 0; attempt < 100 && m_temporary.empty(); ++attempt) {
            std::string name = temporaryNameIn(m_folder);
            m_pending.emplace(name);
            const int error = linkUnnamed(m_fd, name);
            if (error == 0) {
                m_temporary = std::move(name);
            } else if (error == EEXIST) {
                m_pending.reset(); // someone else's file
            } else {
                return fail(error);
            }
        }
        if (m_temporary.empty()) {
            return fail(EEXIST);
        }
    }
    const int fd = m_fd;
    // m_fd is cleared before close(), so that abandon() on a failure below cannot close it a
    // second time.
    m_fd = -1;
    if (::close(fd) != 0) {
        return fail(errno);
    }
    // The last look before the rename: a writer that does not lock (another program) may have
    // replaced the target since.
    if (auto changed = checkUnchanged()) {
        return changed;
    }
    // The rename puts the new file in place of the target in one step; until then, the old content
    // stays whole.
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        return fail(errno);
    }
    m_temporary.clear();
    m_pending.reset();
    if (m_options.syncToDisk) {
        syncFolder(m_folder);
    }
    return std::nullopt;
}

// Runs the same checks as open() without creating anything, so a missing file passes.
std::optional<FileError> checkWritable(const std::string& path) {
    std::string target;
    if (auto error = followLinks(path, target)) {
        return error;
    }
    struct stat info {};
    bool exists = false;
    return checkExisting(path, target, info, exists);
}

bool isSameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    // When both paths exist, they are the same file if device and inode match, whatever links or
    // names lead to them.
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0) {
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    std::error_code ignored;
    const auto normal = [&](const std::string& path) {
        // Otherwise the absolute paths are compared after weakly_canonical() resolves whatever
        // part of each path exists.
        return std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored);
    };
    return normal(a) == normal(b);
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    // stat() follows links, so a link to a regular file counts as one.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<FileError> removeFile(const std::string& path) {
    // unlink() removes the name itself; a link is removed, not the file it points to.
    if (::unlink(path.c_str()) != 0) {
        return FileError{path, std::strerror(errno)};
    }
    return std::nullopt;
}

} // namespace orvane
