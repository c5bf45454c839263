#pragma once

#include <string>

namespace orvane {

// Where a write to a path lands, told apart from how the path is spelled: the links of its last part
// followed (a link whose target does not exist yet included, as the writer creates that target), and
// the folder it then names. Two paths land on the same file when their names are the same and their
// folders are the same folder (by identity: "src" and a link to it, "a/./b" and "a/b").
struct WriteTarget {
    std::string folder; // as the last link names it ("" for the current folder)
    std::string name;   // the last part
};

WriteTarget writeTargetOf(const std::string& path);

// True when writing to `a` and to `b` would land on the same file.
bool sameWriteTarget(const WriteTarget& a, const WriteTarget& b);
bool sameWriteTarget(const std::string& a, const std::string& b);

// True when `folder` is the folder `target` lands in.
bool landsInFolder(const WriteTarget& target, const std::string& folder);

} // namespace orvane
