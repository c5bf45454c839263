// Reading and writing files on Windows: wide paths, a temporary file in the target's folder that is
// flushed and then put in the target's place with MoveFileExW.
#include "engine/common/file_io.h"

#include "engine/common/temporary_names.h"
#include "engine/platform/file_system.h"
#include "engine/platform/windows/wide_path.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <thread>

namespace orvane {

namespace {

// Another program (an editor, a virus scanner, an indexer) may hold the target for a moment: the
// replacement is tried again this many times, this far apart, before the save gives up.
constexpr int kReplaceAttempts = 10;
// Ten attempts with a pause before each but the first make nine pauses, so a target held the whole
// time is waited on for about 0.9 seconds before the save reports it.
constexpr auto kReplacePause = std::chrono::milliseconds(100);

// Builds the error from the system's text for the code. Only sharing, lock and mapped-file errors
// get the hint about another program; access denied does not.
FileError errorFor(const std::string& path, DWORD error) {
    std::string reason = systemErrorText(error);
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
        error == ERROR_USER_MAPPED_FILE) {
        reason += " (another program has the file open: close it there and try again)";
    }
    return FileError{path, std::move(reason)};
}

// Wider than the set errorFor marks: access denied counts too, because a rename over a file open
// without delete sharing reports it. replaceTarget keeps retrying on these and sorts them out with
// replacementRefusal after the last try.
bool isHeldByAnother(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED || error == ERROR_USER_MAPPED_FILE;
}

// The handle stays owned by the C runtime descriptor. It is closed through _close or closeFile,
// never with CloseHandle on its own.
HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// Examples: "save.txt" gives ".", "/save.txt" gives "/", "C:\save.txt" gives "C:\", and
// "D:\games\save.txt" gives "D:\games".
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        return ".";
    }
    // The root keeps its separator because "C:" alone means the drive's current folder, not its
    // root.
    if (slash == 0 || (slash == 2 && path[1] == ':')) {
        return path.substr(0, slash + 1); // "/" or "C:\"
    }
    return path.substr(0, slash);
}

// What is at `path` now: nothing, or its attributes.
std::optional<DWORD> attributesOf(const std::string& path, DWORD& error) {
    const std::optional<std::wstring> wide = widePath(path);
    if (!wide) {
        // A name that cannot be widened is reported through errorFor like any other system error.
        error = ERROR_NO_UNICODE_TRANSLATION;
        return std::nullopt;
    }
    const DWORD attributes = ::GetFileAttributesW(wide->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = ::GetLastError();
        return std::nullopt;
    }
    return attributes;
}

// Refuses a target that is a device or stream name, a folder or read-only; `exists` says whether
// there is a file to replace.
std::optional<FileError> checkExisting(const std::string& path, bool& exists) {
    // Cleared first, so a refused name or a missing file leaves it false.
    exists = false;
    if (auto reason = reservedNameReason(path)) {
        return FileError{path, *reason};
    }
    DWORD error = 0;
    const std::optional<DWORD> attributes = attributesOf(path, error);
    if (!attributes) {
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return std::nullopt; // nothing there, also when its folder is missing: the write says so
        }
        // Any other failure, such as access denied on the folder, is reported now, before any
        // temporary file is created.
        return errorFor(path, error);
    }
    // Set before the kind checks, so a refused folder or read-only file still leaves it true.
    exists = true;
    if ((*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        // Uses the C runtime's text for EISDIR as the reason.
        return FileError{path, std::strerror(EISDIR)};
    }
    // A read-only target is refused here, before any temporary file is created.
    if ((*attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return FileError{path, std::string(kReadOnlyReason)};
    }
    return std::nullopt;
}

// WriteFile takes a DWORD count and may write fewer bytes than asked, so the bytes go out in a
// loop until none are left.
bool writeAll(HANDLE handle, std::string_view bytes, DWORD& error) {
    while (!bytes.empty()) {
        DWORD written = 0;
        // Each call is capped at 1 GiB so the count fits in a DWORD. For example, a 3 GiB buffer
        // takes three calls.
        const auto step = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
        if (!::WriteFile(handle, bytes.data(), step, &written, nullptr)) {
            error = ::GetLastError();
            return false;
        }
        // Only the bytes actually written are dropped, so after a short write the rest is sent on
        // the next pass.
        bytes.remove_prefix(written);
    }
    return true;
}

// Why `target` cannot be replaced now: a sharing violation when another program has it open without
// letting others delete it (the rename reports that as "access denied"), else `error` itself.
DWORD replacementRefusal(const std::wstring& target, DWORD error) {
    if (error != ERROR_ACCESS_DENIED) {
        return error;
    }
    // The probe asks only for DELETE access and shares everything. It can hit a sharing violation
    // only when an existing opener denied delete sharing.
    const HANDLE probe =
        ::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        const DWORD probeError = ::GetLastError();
        return probeError == ERROR_SHARING_VIOLATION ? probeError : error;
    }
    ::CloseHandle(probe);
    return error;
}

// Puts `temporary` in the place of `target`, trying again while another program holds the target.
// (A rename over the target rather than ReplaceFileW: that one leaves files of its own behind when it
// fails under some systems, and the target's attributes are checked before the write anyway.)
DWORD replaceTarget(const std::wstring& temporary, const std::wstring& target) {
    // Every path out of the loop sets this before it is used.
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
        // The pause comes only between attempts, so a free target is replaced at once.
        if (attempt > 0) {
            std::this_thread::sleep_for(kReplacePause);
        }
        // REPLACE_EXISTING lets the rename overwrite the target. WRITE_THROUGH makes the call
        // return only once the move has reached the disk.
        if (::MoveFileExW(temporary.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return ERROR_SUCCESS;
        }
        error = ::GetLastError();
        // Errors that are not a hold, such as a missing folder, fail at once without waiting.
        if (!isHeldByAnother(error)) {
            return error;
        }
    }
    // After ten holds, the probe turns an access denied caused by another opener into a sharing
    // violation. errorFor then appends the hint about closing the other program.
    return replacementRefusal(target, error);
}

} // namespace

// Closing the descriptor also closes the Windows handle beneath it. A failed open leaves the
// descriptor negative, so nothing is closed.
InputFile::~InputFile() {
    if (m_fd >= 0) {
        closeFile(m_fd);
    }
}

std::optional<FileError> InputFile::open(const std::string& path) {
    m_path = path;
    SystemFailure failure;
    // On failure the descriptor is negative, and the destructor skips it.
    m_fd = openForReading(path, failure);
    if (m_fd < 0) {
        return FileError{path, failure.reason};
    }
    const std::optional<OpenFileState> state = stateOfOpen(m_fd, failure);
    if (!state) {
        return FileError{path, failure.reason};
    }
    // Folders and non-disk handles such as consoles or pipes are refused. The descriptor stays
    // open until the destructor runs.
    if (state->kind != FileKind::Regular) {
        return state->kind == FileKind::Folder ? FileError{path, std::strerror(EISDIR)}
                                               : FileError{path, std::string(kNotRegularReason)};
    }
    // The read-only attribute is read again from the handle. If that query fails, the file counts
    // as writable (0666).
    BY_HANDLE_FILE_INFORMATION info{};
    const bool readOnly = ::GetFileInformationByHandle(handleOf(m_fd), &info) &&
                          (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    m_size = state->size;
    m_mode = readOnly ? 0444u : 0666u;
    // A handle whose identity cannot be read gets a default-constructed FileIdentity.
    m_identity = fileIdentityOfOpen(m_fd).value_or(FileIdentity{});
    m_offset = 0;
    return std::nullopt;
}

// Never reads past the size recorded at open. Growth or shrinking since then is reported as a size
// change.
std::optional<FileError> InputFile::read(char* destination, std::size_t capacity, std::size_t& got) {
    got = 0;
    SystemFailure failure;
    // Example: with a 100-byte file at offset 100, a one-byte probe that returns 0 is a clean end
    // (got 0, no error), and one that returns 1 means the file grew.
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
    // Example: size 100, offset 96 and capacity 64 give wanted 4.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, m_size - m_offset));
    const std::int64_t read = readSome(m_fd, destination, wanted, failure);
    if (read < 0) {
        return FileError{m_path, failure.reason};
    }
    // No bytes while some remain before the recorded size means the file shrank.
    if (read == 0 && wanted > 0) {
        return FileError{m_path, std::string(kChangedSizeReason)};
    }
    got = static_cast<std::size_t>(read);
    // The offset advances only by what was read, which may be less than wanted. The caller calls
    // again for the rest.
    m_offset += got;
    return std::nullopt;
}

// Refuses when the size no longer matches the one recorded at open. Otherwise it moves the handle
// back to byte 0, since readSome reads from the handle's current position.
std::optional<FileError> InputFile::rewind() {
    SystemFailure failure;
    const std::optional<OpenFileState> state = stateOfOpen(m_fd, failure);
    if (!state) {
        return FileError{m_path, failure.reason};
    }
    if (state->size != m_size) {
        return FileError{m_path, std::string(kChangedSizeReason)};
    }
    if (!::SetFilePointerEx(handleOf(m_fd), LARGE_INTEGER{}, nullptr, FILE_BEGIN)) {
        return errorFor(m_path, ::GetLastError());
    }
    m_offset = 0;
    return std::nullopt;
}

// An uncommitted temporary file is removed when the writer goes away.
AtomicFileWriter::~AtomicFileWriter() {
    abandon();
}

// Safe to call more than once: each part is cleared after it is undone.
void AtomicFileWriter::abandon() {
    if (m_fd >= 0) {
        // The descriptor is closed first, so DeleteFileW removes the name at once instead of
        // leaving it pending deletion on an open handle.
        closeFile(m_fd);
        m_fd = -1;
    }
    // Empty after a commit or after a failed creation, so abandon deletes only a file this writer
    // made.
    if (!m_temporary.empty()) {
        // A name that cannot be widened is left on disk.
        if (const std::optional<std::wstring> wide = widePath(m_temporary)) {
            ::DeleteFileW(wide->c_str());
        }
        m_temporary.clear();
    }
    m_pending.reset();
}

// The temporary is removed before the error is built, so a failed save leaves nothing behind.
std::optional<FileError> AtomicFileWriter::fail(int error) {
    abandon();
    return errorFor(m_path, static_cast<DWORD>(error));
}

std::optional<FileError> AtomicFileWriter::failWith(FileError error) {
    abandon();
    return error;
}

// Runs only when the options carry unchangedFrom. A target whose identity cannot be read gives
// nullopt, which compares unequal and so counts as changed.
std::optional<FileError> AtomicFileWriter::checkUnchanged() {
    if (m_options.unchangedFrom && fileIdentityOf(m_target) != m_options.unchangedFrom) {
        return failWith(FileError{m_path, kChangedSinceLoadedReason});
    }
    return std::nullopt;
}

// Order: drop any earlier state, check the target, check it is unchanged, then create a fresh
// temporary in the target's folder.
std::optional<FileError> AtomicFileWriter::open(const std::string& path, const WriteOptions& options) {
    abandon();
    m_written = 0;
    m_committed.reset();
    m_path = path;
    m_target = path;
    m_options = options;
    // Also records in m_replaces whether a file is there. Errors return directly because nothing
    // has been created yet.
    if (auto error = checkExisting(path, m_replaces)) {
        return error;
    }
    if (auto changed = checkUnchanged()) {
        return changed;
    }
    m_folder = folderOf(m_target);
    // Stale temporaries in the folder are cleared only for saves that sync to disk.
    if (options.syncToDisk) {
        removeStaleTemporaries(m_folder);
    }
    m_unnamed = false;
    // Up to 100 fresh names are tried. The loop stops once a descriptor is open.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temporary = temporaryNameIn(m_folder);
        const std::optional<std::wstring> wide = widePath(m_temporary);
        if (!wide) {
            m_temporary.clear();
            return failWith(FileError{m_path, "the name is not valid UTF-8 text"});
        }
        // The temporary is registered in m_pending before the file is created.
        m_pending.emplace(m_temporary);
        // Open to deletion: a Ctrl+C handler removes the pending file while this handle is still open
        // (it goes when the process ends and closes it).
        const HANDLE handle =
            ::CreateFileW(wide->c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
                // The name is taken, so the next pass draws another.
                continue;
            }
            // Cleared because CREATE_NEW failed, so the file at that name is not this writer's and
            // abandon must not delete it.
            m_temporary.clear();
            // Permission errors are blamed on the folder, since the temporary is created there and
            // not in the target.
            if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) {
                return failWith(FileError{m_path, "the folder " + m_folder +
                                                      " cannot be written: " + systemErrorText(error)});
            }
            return fail(static_cast<int>(error));
        }
        // From here the descriptor owns the handle.
        m_fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
        if (m_fd < 0) {
            ::CloseHandle(handle);
            return fail(ERROR_TOO_MANY_OPEN_FILES);
        }
    }
    // All 100 names were taken.
    if (m_fd < 0) {
        m_temporary.clear();
        return fail(ERROR_FILE_EXISTS);
    }
    return std::nullopt;
}

std::optional<FileError> AtomicFileWriter::write(std::string_view bytes) {
    // With no open temporary (never opened, already failed or committed), the call errors without
    // abandoning anything.
    if (m_fd < 0) {
        return errorFor(m_path, ERROR_INVALID_HANDLE);
    }
    DWORD error = 0;
    if (!writeAll(handleOf(m_fd), bytes, error)) {
        return fail(static_cast<int>(error));
    }
    m_written += bytes.size();
    return std::nullopt;
}

// Copies a range of an InputFile into the temporary through one buffer. Read errors name the
// input's path, write errors the target's.
std::optional<FileError> AtomicFileWriter::copyFrom(InputFile& input, std::uint64_t offset,
                                                    std::uint64_t length) {
    if (m_fd < 0) {
        return errorFor(m_path, ERROR_INVALID_HANDLE);
    }
    // The range is checked against the size recorded at the input's open. Example: size 100,
    // offset 90 and length 20 reach 110 and are refused, and the writer stays open.
    if (offset + length > input.m_size) {
        return FileError{input.m_path, std::string(kChangedSizeReason)};
    }
    // The buffer is allocated once, sized to the smaller of length and kReadChunk.
    std::string buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, kReadChunk)), '\0');
    while (length > 0) {
        SystemFailure failure;
        const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
        // readSomeAt leaves the input's own read position where it was.
        const std::int64_t copied = readSomeAt(input.m_fd, buffer.data(), step, offset, failure);
        if (copied < 0) {
            abandon();
            return FileError{input.m_path, failure.reason};
        }
        // No bytes inside the checked range means the input shrank.
        if (copied == 0) {
            abandon();
            return FileError{input.m_path, std::string(kChangedSizeReason)};
        }
        DWORD error = 0;
        if (!writeAll(handleOf(m_fd), std::string_view(buffer.data(), static_cast<std::size_t>(copied)),
                      error)) {
            return fail(static_cast<int>(error));
        }
        offset += static_cast<std::uint64_t>(copied);
        length -= static_cast<std::uint64_t>(copied);
        m_written += static_cast<std::uint64_t>(copied);
    }
    return std::nullopt;
}

// Order: flush if asked, check, close, check again, rename, then forget the temporary and record
// the new identity.
std::optional<FileError> AtomicFileWriter::commit() {
    if (m_fd < 0) {
        return errorFor(m_path, ERROR_INVALID_HANDLE);
    }
    // The data is flushed before the rename, so the name never points at content that has not
    // reached the disk.
    if (m_options.syncToDisk && !::FlushFileBuffers(handleOf(m_fd))) {
        return fail(static_cast<int>(::GetLastError()));
    }
    if (auto changed = checkUnchanged()) {
        return changed;
    }
    const int fd = m_fd;
    // Cleared before _close, so after a failed close abandon does not close the descriptor again.
    m_fd = -1;
    if (::_close(fd) != 0) {
        // _close gives no Windows code, so a failed close is reported as ERROR_WRITE_FAULT.
        return fail(ERROR_WRITE_FAULT);
    }
    // The last look before the replacement: a writer that does not lock (another program) may have
    // replaced the target since.
    if (auto changed = checkUnchanged()) {
        return changed;
    }
    const std::optional<std::wstring> temporary = widePath(m_temporary);
    const std::optional<std::wstring> target = widePath(m_target);
    if (!temporary || !target) {
        return failWith(FileError{m_path, "the name is not valid UTF-8 text"});
    }
    const DWORD error = replaceTarget(*temporary, *target);
    if (error != ERROR_SUCCESS) {
        return fail(static_cast<int>(error));
    }
    // The temporary's name is gone after the rename. Clearing it keeps abandon from deleting
    // anything.
    m_temporary.clear();
    m_pending.reset();
    // Records the new file's identity, or nullopt if it cannot be read.
    m_committed = fileIdentityOf(m_target);
    return std::nullopt;
}

// Runs the same checks as open without creating anything. Whether a file exists is dropped.
std::optional<FileError> checkWritable(const std::string& path) {
    bool exists = false;
    return checkExisting(path, exists);
}

// Compares volume serial and file index when both identities can be read. Otherwise it falls back
// to comparing normalized paths.
bool isSameFile(const std::string& a, const std::string& b) {
    const std::optional<FileIdentity> first = fileIdentityOf(a);
    const std::optional<FileIdentity> second = fileIdentityOf(b);
    if (first && second) {
        return first->device == second->device && first->inode == second->inode;
    }
    std::error_code ignored;
    const auto normal = [&](const std::string& path) {
        const std::optional<std::wstring> wide = wideText(path);
        const std::filesystem::path native =
            wide ? std::filesystem::path(*wide) : std::filesystem::path(path);
        // weakly_canonical resolves the existing part of the path and keeps the rest as written,
        // so a file that does not exist yet still compares by its path.
        return std::filesystem::weakly_canonical(std::filesystem::absolute(native, ignored), ignored);
    };
    return normal(a) == normal(b);
}

// A path that cannot be opened counts as not regular.
bool isRegularFile(const std::string& path) {
    const std::optional<OpenFileState> state = stateOfPath(path);
    return state && state->kind == FileKind::Regular;
}

std::optional<FileError> removeFile(const std::string& path) {
    const std::optional<std::wstring> wide = widePath(path);
    if (!wide) {
        return FileError{path, "the name is not valid UTF-8 text"};
    }
    if (!::DeleteFileW(wide->c_str())) {
        return errorFor(path, ::GetLastError());
    }
    return std::nullopt;
}

} // namespace orvane
