#pragma once

#include <string_view>

// Implemented in platform/posix/long_paths.cpp (POSIX only; Windows lifts the limit in wide_path.cpp).

namespace orvane {

// Opens `path` (relative to the open folder `folderFd`, or absolute; AT_FDCWD for the working
// folder) with `flags`, however long the path: one that the system would refuse as too long
// (PATH_MAX) is walked in pieces, each opened from the last. A descriptor, or -1 with errno set.
int openLongPath(int folderFd, std::string_view path, int flags);

} // namespace orvane
