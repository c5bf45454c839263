/*
 * On POSIX, absolutePath gives a path's absolute, normalized form, and sourceKind uses stat, which
 * follows links, to classify a path as file, folder, other, missing or unreadable.
 */
#include "cli/source_path.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace orvane::cli {

std::string absolutePath(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

SourceKind sourceKind(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        // A path that does not exist counts as missing. Any other stat error makes the path
        // unreadable, with the system's message kept.
        if (error == ENOENT || error == ENOTDIR) {
            return {SourceKind::Kind::Missing, {}};
        }
        return {SourceKind::Kind::Unreadable, std::strerror(error)};
    }
    if (S_ISDIR(info.st_mode)) {
        return {SourceKind::Kind::Folder, {}};
    }
    return {S_ISREG(info.st_mode) ? SourceKind::Kind::File : SourceKind::Kind::Other, {}};
}

} // namespace orvane::cli
