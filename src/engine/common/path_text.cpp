#include "engine/common/path_text.h"

namespace orvane {

std::string folderOf(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : std::string(path.substr(0, slash));
}

std::string pathInFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

std::string shortenedInMiddle(std::string_view path, std::size_t most) {
    constexpr std::string_view kGap = "...";
    if (path.size() <= most || most <= kGap.size()) {
        return std::string(path);
    }
    const std::size_t kept = most - kGap.size();
    const std::size_t head = kept / 3; // more of the end: the name and its nearest folders
    std::string text(path.substr(0, head));
    text += kGap;
    text += path.substr(path.size() - (kept - head));
    return text;
}

} // namespace orvane
