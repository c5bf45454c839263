// The readers' file system calls on Windows: wide paths, handles behind C runtime descriptors.
#include "engine/platform/file_system.h"

#include "engine/platform/windows/wide_path.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <fcntl.h>
#include <io.h>
#include <thread>

namespace orvane {

namespace {

// The reason given when a path is not valid UTF-8 and cannot be widened.
constexpr const char* kNotUtf8Reason = "the name is not valid UTF-8 text";

// busy is set only for sharing and lock violations. Missing files and folders get NoSuchFile, and
// everything else gets Other.
void failWith(SystemFailure& failure, DWORD error) {
    failure.code = static_cast<long>(error);
    failure.reason = systemErrorText(error);
    failure.cause = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FailureCause::NoSuchFile
                                                                                   : FailureCause::Other;
    failure.busy = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// The descriptor keeps ownership. Only _close releases the handle.
HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// Anything that is not on a disk is reported as Other before its attributes are consulted.
FileKind kindOfHandle(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& info) {
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        return FileKind::Other; // a console, a pipe, a device
    }
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Folder : FileKind::Regular;
}

std::optional<OpenFileState> stateOfHandle(HANDLE handle, SystemFailure& failure) {
    BY_HANDLE_FILE_INFORMATION info{};
    // Non-disk handles get size 0 without a query, and their mode is left at its default.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        return OpenFileState{FileKind::Other, 0};
    }
    if (!::GetFileInformationByHandle(handle, &info)) {
        failWith(failure, ::GetLastError());
        return std::nullopt;
    }
    const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    // The read-only attribute maps to 0444, anything else to 0666.
    const unsigned mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444u : 0666u;
    return OpenFileState{kindOfHandle(handle, info), size, mode};
}

// Opens `path` with `access`, sharing it fully with other programs; folders open too (their kind is
// then told), and links are followed.
HANDLE openHandle(const std::string& path, DWORD access, SystemFailure& failure) {
    // Reserved names are refused before CreateFileW. Only the reason is set; code and cause keep
    // their earlier values.
    if (auto reason = reservedNameReason(path)) {
        failure.reason = *reason;
        return INVALID_HANDLE_VALUE;
    }
    const std::optional<std::wstring> wide = widePath(path);
    if (!wide) {
        failure.reason = kNotUtf8Reason;
        return INVALID_HANDLE_VALUE;
    }
    // FILE_FLAG_BACKUP_SEMANTICS lets folders open. Full sharing lets other programs write, rename
    // or delete the file while it is read, which is why readers recheck its size.
    const HANDLE handle =
        ::CreateFileW(wide->c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        failWith(failure, ::GetLastError());
    }
    return handle;
}

// Caps a read at 1 GiB so the count fits in a DWORD. Callers get fewer bytes and loop.
DWORD readStep(std::size_t count) {
    return static_cast<DWORD>(std::min<std::size_t>(count, std::size_t{1} << 30));
}

// A name's device part: the name without extension and trailing blanks or dots, upper-cased.
bool isDeviceName(std::string_view name) {
    name = name.substr(0, name.find('.'));
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) {
        name.remove_suffix(1);
    }
    std::string upper(name);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN",    "AUX",
                                                                 "NUL", "CONIN$", "CONOUT$"};
    if (std::find(kDevices.begin(), kDevices.end(), upper) != kDevices.end()) {
        return true;
    }
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '0' &&
           upper[3] <= '9';
}

} // namespace

// The descriptor opens read-only and binary and owns the handle from here.
int openForReading(const std::string& path, SystemFailure& failure) {
    const HANDLE handle = openHandle(path, GENERIC_READ, failure);
    if (handle == INVALID_HANDLE_VALUE) {
        return -1;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    // The handle is closed by hand because no descriptor took it.
    if (fd < 0) {
        ::CloseHandle(handle);
        failWith(failure, ERROR_TOO_MANY_OPEN_FILES);
    }
    return fd;
}

std::optional<OpenFileState> stateOfOpen(int fd, SystemFailure& failure) {
    return stateOfHandle(handleOf(fd), failure);
}

std::int64_t readSome(int fd, char* into, std::size_t count, SystemFailure& failure) {
    DWORD got = 0;
    if (!::ReadFile(handleOf(fd), into, readStep(count), &got, nullptr)) {
        const DWORD error = ::GetLastError();
        // End of file and a broken pipe both read as zero bytes.
        if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) {
            return 0;
        }
        failWith(failure, error);
        return -1;
    }
    return got;
}

// Reads at a given offset while keeping the handle's current position. The position is saved, and
// restored after the read whether it failed or not.
std::int64_t readSomeAt(int fd, char* into, std::size_t count, std::uint64_t position,
                        SystemFailure& failure) {
    const HANDLE handle = handleOf(fd);
    // A read at an offset moves the position of a handle opened for plain reads: put it back.
    LARGE_INTEGER here{};
    if (!::SetFilePointerEx(handle, LARGE_INTEGER{}, &here, FILE_CURRENT)) {
        failWith(failure, ::GetLastError());
        return -1;
    }
    OVERLAPPED at{};
    // Example: position 0x100000010 gives Offset 0x10 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(position & 0xffffffffu);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD got = 0;
    const bool read = ::ReadFile(handle, into, readStep(count), &got, &at) != 0;
    const DWORD error = read ? ERROR_SUCCESS : ::GetLastError();
    ::SetFilePointerEx(handle, here, nullptr, FILE_BEGIN);
    if (!read) {
        if (error == ERROR_HANDLE_EOF) {
            return 0;
        }
        failWith(failure, error);
        return -1;
    }
    return got;
}

// Closes both the descriptor and its handle; any failure is ignored.
void closeFile(int fd) {
    ::_close(fd);
}

// Opens with attribute access only and discards the failure, so any error reads as nullopt.
std::optional<OpenFileState> stateOfPath(const std::string& path) {
    SystemFailure failure;
    const HANDLE handle = openHandle(path, FILE_READ_ATTRIBUTES, failure);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::optional<OpenFileState> state = stateOfHandle(handle, failure);
    ::CloseHandle(handle);
    return state;
}

// True for folders too. A name that is not valid UTF-8 gives false.
bool pathEntryExists(const std::string& path) {
    const std::optional<std::wstring> wide = widePath(path);
    return wide && ::GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isPathSeparator(char c) {
    return c == '/' || c == '\\';
}

char pathSeparator() {
    return '\\';
}

// Compares the first prefix-length UTF-16 units ordinally, ignoring case, so "C:\Games\Save"
// starts with "c:\games". Text that is not valid UTF-8 falls back to a byte comparison.
bool pathStartsWith(std::string_view path, std::string_view prefix) {
    const std::optional<std::wstring> widePrefix = wideText(prefix);
    const std::optional<std::wstring> wide = wideText(path);
    if (!widePrefix || !wide) {
        return path.starts_with(prefix);
    }
    return wide->size() >= widePrefix->size() &&
           ::CompareStringOrdinal(wide->data(), static_cast<int>(widePrefix->size()), widePrefix->data(),
                                  static_cast<int>(widePrefix->size()), TRUE) == CSTR_EQUAL;
}

// Each must be a prefix of the other, so this is case-insensitive equality.
bool samePathText(std::string_view a, std::string_view b) {
    return pathStartsWith(a, b) && pathStartsWith(b, a);
}

std::optional<std::string> reservedNameReason(std::string_view path) {
    // Device namespace paths are refused outright.
    if (path.starts_with(R"(\\.\)") || path.starts_with("//./")) {
        return std::string("a device path, not a file");
    }
    if (path.starts_with(R"(\\?\)")) {
        path.remove_prefix(4);
    }
    // A drive ("C:") is the only place for a colon; anywhere else it names an alternate data stream.
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
        // A drive letter's colon is skipped. For example, "C:\a\b:x" still has a colon after that,
        // so it is refused as a stream.
        path.remove_prefix(2);
    }
    if (path.find(':') != std::string_view::npos) {
        return std::string("the name with \":\" names an alternate data stream, not a file");
    }
    // Only the last component is checked against device names.
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (isDeviceName(name)) {
        return std::string(name) + " is the name of a device, not a file";
    }
    return std::nullopt;
}

// Counts the bits set in the process affinity mask; for example, mask 0b1011 gives 3. Otherwise it
// uses hardware_concurrency and never returns less than 1.
std::size_t usableProcessorCount() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
        return static_cast<std::size_t>(std::popcount(static_cast<std::uint64_t>(process)));
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

} // namespace orvane
