// Folder listings on Windows: FindFirstFileExW over wide paths. Junctions and symbolic links to
// folders (reparse points on folders) are never followed; a symbolic link to a file is that file.
#include "engine/extract/directory_listing.h"

#include "engine/common/temporary_names.h"
#include "engine/platform/file_system.h"
#include "engine/platform/windows/wide_path.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace orvane {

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

// What one folder holds: its regular files (with sizes) and, when asked, its subfolders.
struct FolderEntries {
    std::vector<std::pair<std::string, std::uint64_t>> files;
    std::vector<std::string> folders;
    bool truncated = false;
};

bool nameLess(const std::string& a, const std::string& b) {
    return directoryOrderLess(a, b);
}

// Reads the folder `folder` (a path; "" is the working folder): at most `limit` files, and its
// subfolders when `withFolders`. Errors name `shown`.
std::optional<FileError> readFolder(const std::string& folder, const std::string& shown, std::size_t limit,
                                    bool withFolders, FolderEntries& entries) {
    if (auto reason = reservedNameReason(folder)) {
        return FileError{shown, *reason};
    }
    std::string base = folder.empty() ? std::string(".") : folder;
    if (base.back() != '/' && base.back() != '\\') {
        base += '/';
    }
    const std::optional<std::wstring> pattern = widePath(base + "*");
    if (!pattern) {
        return FileError{shown, "the name is not valid UTF-8 text"};
    }
    WIN32_FIND_DATAW data{};
    FindHandle find(::FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                       nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (find.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            return std::nullopt; // an empty folder (a drive's root has no "." either)
        }
        return FileError{shown, systemErrorText(error)};
    }
    do {
        std::string name = utf8Text(data.cFileName);
        if (name == "." || name == ".." || isTemporaryName(name)) {
            continue;
        }
        const DWORD attributes = data.dwFileAttributes;
        const bool reparse = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        const bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder) {
            // A junction or a link to a folder is not followed.
            if (!reparse && withFolders) {
                entries.folders.push_back(std::move(name));
            }
            continue;
        }
        std::uint64_t size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
        if (reparse) {
            // A link to a file is taken as that file; a dangling one, or one to anything else, is not.
            const std::optional<OpenFileState> target = stateOfPath(base + name);
            if (!target || target->kind != FileKind::Regular) {
                continue;
            }
            size = target->size;
        }
        if (entries.files.size() == limit) {
            entries.truncated = true;
            break;
        }
        entries.files.emplace_back(std::move(name), size);
    } while (::FindNextFileW(find.get(), &data));
    if (!entries.truncated && ::GetLastError() != ERROR_NO_MORE_FILES) {
        return FileError{shown, systemErrorText(::GetLastError())};
    }
    std::sort(entries.files.begin(), entries.files.end(),
              [](const auto& a, const auto& b) { return nameLess(a.first, b.first); });
    std::sort(entries.folders.begin(), entries.folders.end(), nameLess);
    return std::nullopt;
}

// One level of listSourceFiles(): `relative` is "" or "sub/dir/" (restored before it returns).
std::optional<FileError> listLevel(const std::string& prefix, std::string& relative, bool subfolders,
                                   bool skipUnreadable, std::size_t limit, SourceFiles& files) {
    FolderEntries entries;
    const std::size_t room = limit - files.names.size();
    if (auto error = readFolder(prefix + relative, prefix + relative, room, subfolders, entries)) {
        if (relative.empty() || !skipUnreadable) {
            return error;
        }
        files.skipped.push_back(FileError{relative.substr(0, relative.size() - 1), error->reason});
        return std::nullopt;
    }
    for (auto& [name, size] : entries.files) {
        files.names.push_back(relative + name);
        files.sizes.push_back(size);
    }
    if (entries.truncated) {
        files.truncated = true;
        return std::nullopt;
    }
    const std::size_t length = relative.size();
    for (const std::string& sub : entries.folders) {
        relative.append(sub).push_back('/');
        std::optional<FileError> error =
            listLevel(prefix, relative, subfolders, skipUnreadable, limit, files);
        relative.resize(length);
        if (error || files.truncated) {
            return error;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<FileError> listFolderFiles(const std::string& folder, std::size_t limit, FolderFiles& files) {
    files.names.clear();
    FolderEntries entries;
    if (auto error = readFolder(folder, folder, limit, false, entries)) {
        files.truncated = false;
        return error;
    }
    files.truncated = entries.truncated;
    for (auto& entry : entries.files) {
        files.names.push_back(std::move(entry.first));
    }
    return std::nullopt;
}

std::optional<FileError> listSourceFiles(const std::string& prefix, bool subfolders, bool skipUnreadable,
                                         std::size_t limit, SourceFiles& files) {
    files = SourceFiles{};
    const std::optional<OpenFileState> root = stateOfPath(prefix.empty() ? std::string(".") : prefix);
    if (!root || root->kind != FileKind::Folder) {
        const std::optional<std::wstring> wide = widePath(prefix);
        const DWORD attributes = wide ? ::GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
        return FileError{prefix, attributes == INVALID_FILE_ATTRIBUTES ? systemErrorText(::GetLastError())
                                                                       : systemErrorText(ERROR_DIRECTORY)};
    }
    std::string relative;
    return listLevel(prefix, relative, subfolders, skipUnreadable, limit, files);
}

} // namespace orvane
