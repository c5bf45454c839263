// The calls under a save on Windows: wide paths, a file created beside the target, FlushFileBuffers
// and MoveFileExW (replacing and written through).
#include "engine/platform/os_calls.h"

#include "engine/platform/windows/wide_path.h"

#include <windows.h>

#include <algorithm>
#include <fcntl.h>
#include <io.h>

namespace orvane::os {

namespace {

constexpr const char* kNotUtf8Reason = "the name is not valid UTF-8 text";

FailureCause causeOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return FailureCause::NoSuchFile;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return FailureCause::NameTaken;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return FailureCause::FolderRefused;
    default:
        return FailureCause::Other;
    }
}

bool fail(SystemFailure& failure, DWORD error) {
    failure.code = static_cast<long>(error);
    failure.reason = systemErrorText(error);
    failure.cause = causeOf(error);
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
        error == ERROR_USER_MAPPED_FILE) {
        failure.reason += " (another program has the file open: close it there and try again)";
    }
    return false;
}

bool failNotUtf8(SystemFailure& failure) {
    failure.code = ERROR_NO_UNICODE_TRANSLATION;
    failure.reason = kNotUtf8Reason;
    failure.cause = FailureCause::Other;
    return false;
}

HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

bool isHeldByAnother(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED || error == ERROR_USER_MAPPED_FILE;
}

// Why `target` cannot be replaced now: a sharing violation when another program has it open without
// letting others delete it (the rename reports that as "access denied"), else `error` itself.
DWORD replacementRefusal(const std::wstring& target, DWORD error) {
    if (error != ERROR_ACCESS_DENIED) {
        return error;
    }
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

} // namespace

bool resolveTarget(const std::string& path, std::string& target, SystemFailure& /*failure*/) {
    target = path; // a link is written through by the system
    return true;
}

std::optional<ExistingFile> inspectTarget(const std::string& target, SystemFailure& failure) {
    if (auto reason = reservedNameReason(target)) {
        failure.reason = *reason;
        return std::nullopt;
    }
    const std::optional<std::wstring> wide = widePath(target);
    if (!wide) {
        failNotUtf8(failure);
        return std::nullopt;
    }
    const DWORD attributes = ::GetFileAttributesW(wide->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        fail(failure, ::GetLastError());
        return std::nullopt;
    }
    ExistingFile existing;
    existing.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Folder : FileKind::Regular;
    existing.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    existing.mode = existing.readOnly ? 0444u : 0666u;
    return existing;
}

int createUnnamedIn(const std::string& /*folder*/, SystemFailure& failure) {
    failure.cause = FailureCause::Unsupported; // files have names from the start here
    return -1;
}

bool nameUnnamed(int /*fd*/, const std::string& /*name*/, SystemFailure& failure) {
    failure.cause = FailureCause::Unsupported;
    return false;
}

int createExclusive(const std::string& path, SystemFailure& failure) {
    const std::optional<std::wstring> wide = widePath(path);
    if (!wide) {
        failNotUtf8(failure);
        return -1;
    }
    // Open to deletion: a Ctrl+C handler removes the pending file while this handle is still open (it
    // goes when the process ends and closes it).
    const HANDLE handle =
        ::CreateFileW(wide->c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        fail(failure, ::GetLastError());
        return -1;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        fail(failure, ERROR_TOO_MANY_OPEN_FILES);
    }
    return fd;
}

void giveOwner(int /*fd*/, const ExistingFile& /*old*/) {}

bool givePermissions(int /*fd*/, unsigned /*mode*/, SystemFailure& /*failure*/) {
    return true; // the read-only attribute is refused before a save, never given
}

bool writeAll(int fd, std::string_view bytes, SystemFailure& failure) {
    const HANDLE handle = handleOf(fd);
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto step = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
        if (!::WriteFile(handle, bytes.data(), step, &written, nullptr)) {
            return fail(failure, ::GetLastError());
        }
        bytes.remove_prefix(written);
    }
    return true;
}

void startWriteBack(int /*fd*/, std::uint64_t /*offset*/, std::uint64_t /*length*/) {}

std::int64_t copyBySystem(int /*from*/, std::uint64_t /*offset*/, int /*to*/, std::size_t /*count*/,
                          SystemFailure& failure) {
    failure.cause = FailureCause::Unsupported;
    return -1;
}

bool flushToDisk(int fd, SystemFailure& failure) {
    return ::FlushFileBuffers(handleOf(fd)) || fail(failure, ::GetLastError());
}

bool closeWritten(int fd, SystemFailure& failure) {
    return ::_close(fd) == 0 || fail(failure, ERROR_WRITE_FAULT);
}

void flushFolder(const std::string& /*folder*/) {}

bool replaceOver(const std::string& from, const std::string& to, SystemFailure& failure) {
    // A rename over the target rather than ReplaceFileW: that one leaves files of its own behind when
    // it fails under some systems, and the target's attributes are checked before the write anyway.
    const std::optional<std::wstring> wideFrom = widePath(from);
    const std::optional<std::wstring> wideTo = widePath(to);
    if (!wideFrom || !wideTo) {
        return failNotUtf8(failure);
    }
    if (::MoveFileExW(wideFrom->c_str(), wideTo->c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    const DWORD error = ::GetLastError();
    fail(failure, replacementRefusal(*wideTo, error));
    failure.cause = isHeldByAnother(error) ? FailureCause::HeldByAnother : FailureCause::Other;
    return false;
}

bool removeNamed(const std::string& path, SystemFailure& failure) {
    const std::optional<std::wstring> wide = widePath(path);
    if (!wide) {
        return failNotUtf8(failure);
    }
    return ::DeleteFileW(wide->c_str()) || fail(failure, ::GetLastError());
}

bool seekToStart(int fd, SystemFailure& failure) {
    return ::SetFilePointerEx(handleOf(fd), LARGE_INTEGER{}, nullptr, FILE_BEGIN) ||
           fail(failure, ::GetLastError());
}

std::filesystem::path nativePath(const std::string& path) {
    const std::optional<std::wstring> wide = wideText(path);
    return wide ? std::filesystem::path(*wide) : std::filesystem::path(path);
}

} // namespace orvane::os
