#pragma once

#include "engine/common/file_io.h"

#include <cstddef>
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
// links to anything else and special files left out), sorted in directory order. At most `limit`
// names are kept. Fails when the folder cannot be opened or read.
std::optional<FileError> listFolderFiles(const std::string& folder, std::size_t limit, FolderFiles& files);

} // namespace orvane
