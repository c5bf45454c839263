#pragma once

#include <string>

namespace orvane::cli {

// `path` made absolute (from the current folder) and normal ("a/./b/../c" is "a/c"), in the form the
// system shows paths.
std::string absolutePath(const std::string& path);

// What a source named on the command line is, links followed.
struct SourceKind {
    enum class Kind { File, Folder, Other, Missing, Unreadable };
    Kind kind = Kind::Missing;
    std::string reason; // Unreadable: why, in the system's words
};
SourceKind sourceKind(const std::string& path);

} // namespace orvane::cli
