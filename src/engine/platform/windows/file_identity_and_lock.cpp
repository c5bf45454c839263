// File identity and list locks on Windows: GetFileInformationByHandle() and a named semaphore.
#include "engine/platform/file_identity.h"
#include "engine/platform/file_lock.h"

#include "engine/platform/file_system.h"
#include "engine/platform/windows/wide_path.h"

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <io.h>
#include <thread>
#include <utility>

namespace orvane {

namespace {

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

enum class LockTry { Held, Busy, Missing, Failed };

// The lock is a named semaphore of one count, named after the file (volume and file index), not a
// handle on the file: an open handle on the list would keep the save from renaming over it. The
// semaphore lives while a holder has it open, so one left by a killed holder goes with its process.
std::wstring lockName(const FileIdentity& identity) {
    return L"Local\\orvane-list-" + std::to_wstring(identity.device) + L"-" + std::to_wstring(identity.inode);
}

// One attempt: the file the path names now, locked without waiting. A lock won on a file that the
// path no longer names (replaced by the writer that held it) is let go and tried again.
LockTry tryLock(const std::string& path, int& fd, DWORD& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::optional<FileIdentity> identity = fileIdentityOf(path);
        if (!identity) {
            error = ::GetLastError();
            return LockTry::Missing; // the caller's own read of the file says why
        }
        const HANDLE semaphore = ::CreateSemaphoreW(nullptr, 1, 1, lockName(*identity).c_str());
        if (semaphore == nullptr) {
            error = ::GetLastError();
            return LockTry::Failed;
        }
        if (::WaitForSingleObject(semaphore, 0) != WAIT_OBJECT_0) {
            ::CloseHandle(semaphore);
            return LockTry::Busy;
        }
        const std::optional<FileIdentity> now = fileIdentityOf(path);
        if (now && now->device == identity->device && now->inode == identity->inode) {
            fd = static_cast<int>(reinterpret_cast<std::intptr_t>(semaphore)); // handles fit in 32 bits
            return LockTry::Held;
        }
        ::ReleaseSemaphore(semaphore, 1, nullptr);
        ::CloseHandle(semaphore);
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
        const auto semaphore = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(m_fd));
        ::ReleaseSemaphore(semaphore, 1, nullptr);
        ::CloseHandle(semaphore);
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
