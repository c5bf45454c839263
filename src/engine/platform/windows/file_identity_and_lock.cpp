// File identity and list locks on Windows: GetFileInformationByHandle() and LockFileEx().
#include "engine/platform/file_identity.h"
#include "engine/platform/file_lock.h"

#include "engine/platform/file_system.h"
#include "engine/platform/windows/wide_path.h"

#include <windows.h>

#include <chrono>
#include <fcntl.h>
#include <io.h>
#include <thread>
#include <utility>

namespace orvane {

namespace {

// The lock covers one byte far past any list's end: Windows locks are binding on reads too, and a
// lock on the list's own bytes would keep the holder's own reading out.
constexpr std::uint64_t kLockOffset = std::uint64_t{1} << 62;

std::optional<FileIdentity> identityOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        return std::nullopt;
    }
    FileIdentity identity;
    identity.device = info.dwVolumeSerialNumber;
    identity.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    identity.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    // Last write time in 100 ns steps since 1601: kept as seconds and nanoseconds.
    const std::uint64_t ticks =
        (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime;
    identity.modifiedSeconds = static_cast<std::int64_t>(ticks / 10000000u);
    identity.modifiedNanoseconds = static_cast<std::int64_t>(ticks % 10000000u) * 100;
    return identity;
}

HANDLE openShared(const std::string& path, DWORD access) {
    if (reservedNameReason(path)) {
        ::SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    const std::optional<std::wstring> wide = widePath(path);
    if (!wide) {
        ::SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return INVALID_HANDLE_VALUE;
    }
    return ::CreateFileW(wide->c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool sameFile(HANDLE handle, const std::string& path) {
    const std::optional<FileIdentity> open = identityOfHandle(handle);
    const HANDLE named = openShared(path, FILE_READ_ATTRIBUTES);
    if (named == INVALID_HANDLE_VALUE) {
        return false;
    }
    const std::optional<FileIdentity> now = identityOfHandle(named);
    ::CloseHandle(named);
    return open && now && open->device == now->device && open->inode == now->inode;
}

enum class LockTry { Held, Busy, Missing, Failed };

// One attempt: the file the path names now, locked without waiting. A lock won on a file that the
// path no longer names (replaced by the writer that held it) is let go and tried again.
LockTry tryLock(const std::string& path, int& fd, DWORD& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const HANDLE handle = openShared(path, GENERIC_READ);
        if (handle == INVALID_HANDLE_VALUE) {
            error = ::GetLastError();
            return LockTry::Missing; // the caller's own read of the file says why
        }
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(kLockOffset & 0xffffffffu);
        at.OffsetHigh = static_cast<DWORD>(kLockOffset >> 32);
        if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            error = ::GetLastError();
            ::CloseHandle(handle);
            if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
                return LockTry::Busy;
            }
            // No locks on this file system: nothing can be held here.
            return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ? LockTry::Missing
                                                                                   : LockTry::Failed;
        }
        if (sameFile(handle, path)) {
            fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
            if (fd >= 0) {
                return LockTry::Held;
            }
            error = ERROR_TOO_MANY_OPEN_FILES;
            ::CloseHandle(handle);
            return LockTry::Failed;
        }
        ::CloseHandle(handle);
    }
    error = ERROR_LOCK_VIOLATION;
    return LockTry::Failed;
}

} // namespace

std::optional<FileIdentity> fileIdentityOf(const std::string& path) {
    const HANDLE handle = openShared(path, FILE_READ_ATTRIBUTES);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::optional<FileIdentity> identity = identityOfHandle(handle);
    ::CloseHandle(handle);
    return identity;
}

std::optional<FileIdentity> fileIdentityOfOpen(int fd) {
    return identityOfHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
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
        ::_close(m_fd); // closing the handle lets the lock go
        m_fd = -1;
    }
}

std::optional<FileError> ListFileLock::acquire(const std::string& path,
                                               const std::function<bool()>& keepWaiting, bool& gaveUp) {
    release();
    gaveUp = false;
    while (true) {
        DWORD error = 0;
        switch (tryLock(path, m_fd, error)) {
        case LockTry::Held:
        case LockTry::Missing:
            return std::nullopt;
        case LockTry::Failed:
            return FileError{path, systemErrorText(error)};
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
    DWORD error = 0;
    switch (tryLock(path, m_fd, error)) {
    case LockTry::Held:
    case LockTry::Missing:
        return std::nullopt;
    case LockTry::Busy:
        return FileError{path, kListBusyReason};
    case LockTry::Failed:
        break;
    }
    return FileError{path, systemErrorText(error)};
}

} // namespace orvane
