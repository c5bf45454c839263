/*
 * Finds where a write to a path lands by following links on its last part, then compares folders
 * by file identity. When a folder cannot be checked, it compares their absolute, normalised
 * spellings instead.
 */
#include "engine/common/write_target.h"

#include <filesystem>
#include <system_error>

namespace orvane {

namespace {

namespace fs = std::filesystem;

// More links in a row than this are a loop (the system's own limit is 40).
constexpr int kMostLinks = 40;

// A bare name has an empty parent_path, which sameFolder reads as the current folder.
WriteTarget split(const fs::path& path) {
    return WriteTarget{path.parent_path().string(), path.filename().string()};
}

bool sameFolder(const std::string& a, const std::string& b) {
    const fs::path first = a.empty() ? fs::path(".") : fs::path(a);
    const fs::path second = b.empty() ? fs::path(".") : fs::path(b);
    std::error_code error;
    // fs::equivalent reports an error when either folder is missing, so such a pair goes to the
    // spelled comparison below.
    const bool same = fs::equivalent(first, second, error);
    if (!error) {
        return same;
    }
    // A folder that does not exist (yet): compared as spelled, made absolute and normal.
    return fs::absolute(first, error).lexically_normal() == fs::absolute(second, error).lexically_normal();
}

} // namespace

WriteTarget writeTargetOf(const std::string& path) {
    fs::path current(path);
    for (int hop = 0; hop < kMostLinks; ++hop) {
        std::error_code error;
        // Stops at the first step that is not a link or whose status cannot be read, keeping the
        // path reached so far.
        if (!fs::is_symlink(fs::symlink_status(current, error)) || error) {
            break;
        }
        const fs::path target = fs::read_symlink(current, error);
        if (error) {
            break;
        }
        // A relative target is taken from the link's own folder: link a/b pointing to ../c becomes
        // a/../c.
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return split(current);
}

bool sameWriteTarget(const WriteTarget& a, const WriteTarget& b) {
    return a.name == b.name && sameFolder(a.folder, b.folder);
}

bool sameWriteTarget(const std::string& a, const std::string& b) {
    return sameWriteTarget(writeTargetOf(a), writeTargetOf(b));
}

bool landsInFolder(const WriteTarget& target, const std::string& folder) {
    return sameFolder(target.folder, folder);
}

} // namespace orvane
