#pragma once

#include "engine/common/file_io.h"
#include "engine/common/temporary_names.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Directory order: ASCII letters compared as lower case, other bytes as unsigned values, ties broken
// by the exact bytes ("A.txt" before "a.txt"). The order users know from Windows listings; the order
// of a Linux listing is arbitrary and would change the output from run to run.
bool directoryOrderLess(std::string_view a, std::string_view b);

struct FolderFiles {
    std::vector<std::string> names; // in directory order
    bool truncated = false;         // more regular files than `limit`; names holds `limit` of them
};

// The names of the regular files of `folder` itself (links to regular files included; subfolders,
// links to anything else, special files and Orvane's temporary files (isTemporaryName) left out),
// sorted in directory order. At most `limit` names are kept. Fails when the folder cannot be opened or read.
std::optional<FileError> listFolderFiles(const std::string& folder, std::size_t limit, FolderFiles& files);

// The files an extraction takes from a folder, with their paths relative to it and their sizes.
struct SourceFiles {
    std::vector<std::string> names; // "a.txt", "sub/b.txt"
    std::vector<std::uint64_t> sizes;
    std::uint64_t totalBytes = 0;   // the sum of the sizes (set by the job once it has its files)
    bool truncated = false;         // more than `limit` files
    std::vector<FileError> skipped; // subfolders that could not be listed (when skipping)
};

// The folder's own regular files in directory order, then (with `subfolders`) each subfolder in that
// order taken the same way, depth first; links to folders are not followed. `prefix` ends with "/".
// Folders are opened by descriptor, each from a folder at most 64 levels above it, so that depth sets
// no limit (the paths of deep files may be longer than PATH_MAX: open them with openLongPath).
// A subfolder that cannot be listed fails the whole listing, or with `skipUnreadable` is recorded in
// `skipped` (its relative path) and passed over. At most `limit` files are kept, counting every level.
std::optional<FileError> listSourceFiles(const std::string& prefix, bool subfolders, bool skipUnreadable,
                                         std::size_t limit, SourceFiles& files);

} // namespace orvane
