// File identity and the list lock's calls on Windows: GetFileInformationByHandle() and a named semaphore.
#include "engine/platform/file_identity.h"
#include "engine/platform/os_calls.h"

#include "engine/platform/file_system.h"
#include "engine/platform/windows/wide_path.h"

#include <windows.h>

#include <cstdint>
#include <io.h>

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

// The lock is a named semaphore of one count, named after the file (volume and file index), not a
// handle on the file: an open handle on the list would keep the save from renaming over it. The
// semaphore lives while a holder has it open, so one left by a killed holder goes with its process.
std::wstring lockName(const FileIdentity& identity) {
    return L"Local\\orvane-list-" + std::to_wstring(identity.device) + L"-" + std::to_wstring(identity.inode);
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

namespace os {

LockTry tryLockFile(const std::string& path, LockHandle& lock, FileIdentity& locked, SystemFailure& failure) {
    lock = kNoLock;
    const std::optional<FileIdentity> identity = fileIdentityOf(path);
    if (!identity) {
        return LockTry::Missing; // the caller's own read of the file says why
    }
    const HANDLE semaphore = ::CreateSemaphoreW(nullptr, 1, 1, lockName(*identity).c_str());
    if (semaphore == nullptr) {
        const DWORD error = ::GetLastError();
        failure.code = static_cast<long>(error);
        failure.reason = systemErrorText(error);
        return LockTry::Failed;
    }
    if (::WaitForSingleObject(semaphore, 0) != WAIT_OBJECT_0) {
        ::CloseHandle(semaphore);
        return LockTry::Busy;
    }
    locked = *identity;
    lock = reinterpret_cast<LockHandle>(semaphore);
    return LockTry::Held;
}

void unlockFile(LockHandle lock) {
    const auto semaphore = reinterpret_cast<HANDLE>(lock);
    ::ReleaseSemaphore(semaphore, 1, nullptr);
    ::CloseHandle(semaphore);
}

} // namespace os

} // namespace orvane
