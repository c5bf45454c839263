/*
 * Makes paths absolute and sorts what a path names, on Windows, through UTF-16 forms of the UTF-8
 * names. absolutePath hands back the given path unchanged whenever conversion or resolution fails.
 * sourceKind opens the target for its attributes only and reads them, with its file type, before
 * the handle is closed.
 */
#include "cli/source_path.h"

#include "engine/platform/windows/wide_path.h"

#include <windows.h>

namespace orvane::cli {

std::string absolutePath(const std::string& path) {
    const std::optional<std::wstring> converted = wideText(path);
    if (!converted) {
        return path;
    }
    const std::wstring& wide = *converted;
    // GetFullPathNameW answers with the needed size, terminator included, when the buffer is too
    // small, so one retry at that size is made; a second too-large answer counts as failure.
    std::wstring full(MAX_PATH, L'\0');
    DWORD size = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (size > full.size()) {
        full.resize(size);
        size = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (size == 0 || size > full.size()) {
        return path;
    }
    full.resize(size);
    return utf8Text(full);
}

SourceKind sourceKind(const std::string& path) {
    // The file's own attributes, through a handle: a link to a file or folder is followed.
    const std::optional<std::wstring> wide = widePath(path);
    if (!wide) {
        return {SourceKind::Kind::Unreadable, "the name is not valid UTF-8"};
    }
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened, and the broad share flags leave files
    // others hold open readable.
    const HANDLE file = ::CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A malformed name counts as missing, like an absent one.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME) {
            return {SourceKind::Kind::Missing, {}};
        }
        return {SourceKind::Kind::Unreadable, systemErrorText(error)};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    const DWORD type = ::GetFileType(file);
    // Taken before CloseHandle, which may overwrite it; used only when GetFileInformationByHandle
    // failed.
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    if (!known) {
        return {SourceKind::Kind::Unreadable, systemErrorText(error)};
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {SourceKind::Kind::Folder, {}};
    }
    // Devices (CON, NUL) and pipes are not files to read.
    return {type == FILE_TYPE_DISK ? SourceKind::Kind::File : SourceKind::Kind::Other, {}};
}

} // namespace orvane::cli
