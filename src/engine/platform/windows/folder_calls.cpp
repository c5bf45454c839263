// Reading folders on Windows: FindFirstFileExW over wide paths. Junctions and symbolic links to
// folders (reparse points on folders) are never followed; a symbolic link to a file is that file.
#include "engine/platform/os_calls.h"

#include "engine/platform/windows/wide_path.h"

#include <windows.h>

namespace orvane::os {

namespace {

class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : m_handle(handle) {}
    ~FindHandle() {
        if (m_handle != INVALID_HANDLE_VALUE) {
            ::FindClose(m_handle);
        }
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

bool fail(SystemFailure& failure, DWORD error) {
    failure.code = static_cast<long>(error);
    failure.reason = systemErrorText(error);
    return false;
}

// What the entry is: a folder that is a junction or a link is not followed; a link to a file is taken
// as that file (with its size), a dangling one, or one to anything else, as neither.
FileKind kindOf(const WIN32_FIND_DATAW& data, const std::string& path, std::uint64_t& size) {
    const DWORD attributes = data.dwFileAttributes;
    const bool reparse = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return reparse ? FileKind::Other : FileKind::Folder;
    }
    size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    if (reparse) {
        const std::optional<OpenFileState> target = stateOfPath(path);
        if (!target || target->kind != FileKind::Regular) {
            return FileKind::Other;
        }
        size = target->size;
    }
    return FileKind::Regular;
}

} // namespace

std::optional<FolderAnchor> openWalkRoot(const std::string& path, SystemFailure& failure) {
    const std::optional<OpenFileState> root = stateOfPath(path.empty() ? std::string(".") : path);
    if (!root || root->kind != FileKind::Folder) {
        const std::optional<std::wstring> wide = widePath(path);
        const DWORD attributes = wide ? ::GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
        fail(failure, attributes == INVALID_FILE_ATTRIBUTES ? ::GetLastError() : ERROR_DIRECTORY);
        return std::nullopt;
    }
    return FolderAnchor{}; // folders are opened by their whole paths
}

FolderAnchor anchorBelow(const FolderAnchor& anchor, std::string_view /*fromAnchor*/, std::size_t /*end*/) {
    return anchor;
}

void closeAnchor(const FolderAnchor& /*anchor*/) {}

bool readFolder(const FolderAnchor& /*anchor*/, std::string_view /*fromAnchor*/, const std::string& path,
                bool /*withSizes*/, const std::function<bool(FolderEntry&&)>& take, SystemFailure& failure) {
    if (auto reason = reservedNameReason(path)) {
        failure.reason = *reason;
        return false;
    }
    std::string base = path.empty() ? std::string(".") : path;
    if (base.back() != '/' && base.back() != '\\') {
        base += '/';
    }
    const std::optional<std::wstring> pattern = widePath(base + "*");
    if (!pattern) {
        failure.reason = "the name is not valid UTF-8 text";
        return false;
    }
    WIN32_FIND_DATAW data{};
    FindHandle find(::FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                       nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (find.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // An empty folder (a drive's root has no "." either).
        return error == ERROR_FILE_NOT_FOUND || fail(failure, error);
    }
    do {
        FolderEntry entry{utf8Text(data.cFileName), FileKind::Other, 0};
        if (entry.name == "." || entry.name == "..") {
            continue;
        }
        entry.kind = kindOf(data, base + entry.name, entry.size);
        if (!take(std::move(entry))) {
            return true;
        }
    } while (::FindNextFileW(find.get(), &data));
    const DWORD error = ::GetLastError();
    return error == ERROR_NO_MORE_FILES || fail(failure, error);
}

} // namespace orvane::os
