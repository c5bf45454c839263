#pragma once

#include <string>
#include <string_view>

namespace orvane {

// The folder part of a path as written: "." for a bare name, "/" for a file in the root, else the
// path up to its last "/" ("/home/me/list.txt" -> "/home/me").
std::string folderOf(std::string_view path);

// `name` inside `folder` as written by the user ("/" + name for the root, "." kept as given).
std::string pathInFolder(std::string_view folder, std::string_view name);

// A path to show on one line: as it is when it has at most `most` characters, else its beginning and
// its end (the file's name) with "..." between, `most` characters in all.
std::string shortenedInMiddle(std::string_view path, std::size_t most = 200);

} // namespace orvane
