/*
 * Splits and joins path text for folders, file names and on-screen display, using whichever
 * separators isPathSeparator accepts.
 */
#include "engine/common/path_text.h"

#include "engine/platform/file_system.h"

namespace orvane {

std::size_t lastPathSeparator(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        if (isPathSeparator(path[i - 1])) {
            return i - 1;
        }
    }
    return std::string_view::npos;
}

std::string folderOf(std::string_view path) {
    const auto slash = lastPathSeparator(path);
    if (slash == std::string_view::npos) {
        // A bare name lies in the current folder.
        return ".";
    }
    // True only where backslash separates paths, so "C:\a.txt" keeps "C:\" rather than "C:".
    const bool driveRoot = slash == 2 && path[1] == ':' && isPathSeparator('\\');
    // A separator at index 0 is kept, so "/a" gives "/".
    return std::string(path.substr(0, slash == 0 || driveRoot ? slash + 1 : slash));
}

char separatorFor(std::string_view folder) {
    const std::size_t last = lastPathSeparator(folder);
    // The folder's own last separator is reused, so a path keeps one style.
    return last == std::string_view::npos ? pathSeparator() : folder[last];
}

std::string pathInFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // No separator is doubled: "/" and "a" give "/a".
    if (path.empty() || !isPathSeparator(path.back())) {
        path += separatorFor(folder);
    }
    path += name;
    return path;
}

std::string shortenedInMiddle(std::string_view path, std::size_t most) {
    constexpr std::string_view kGap = "...";
    // A limit of three or less cannot hold the gap, so the path stays whole.
    if (path.size() <= most || most <= kGap.size()) {
        return std::string(path);
    }
    const std::size_t kept = most - kGap.size();
    // For a 50-character path and most 20: kept 17, head 5, tail 12, giving 5 + 3 + 12 = 20.
    const std::size_t head = kept / 3; // more of the end: the name and its nearest folders
    std::string text(path.substr(0, head));
    text += kGap;
    text += path.substr(path.size() - (kept - head));
    return text;
}

} // namespace orvane
