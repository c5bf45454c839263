#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Where the last folder separator of `path` stands ("/", and on Windows "\" too), or npos.
std::size_t lastPathSeparator(std::string_view path);

// The folder part of a path as written: "." for a bare name, "/" for a file in the root (on Windows
// "C:\" for one in a drive's root), else the path up to its last separator ("/home/me/list.txt" ->
// "/home/me").
std::string folderOf(std::string_view path);

// The separator to put after `folder`: the one it is written with (its last), else the system's own
// (so that "C:/mail" from a file dialog and "C:\mail" from a command line each stay as written).
char separatorFor(std::string_view folder);

// `name` inside `folder` as written by the user ("/" + name for the root, "." kept as given), with
// separatorFor(folder) where one is added.
std::string pathInFolder(std::string_view folder, std::string_view name);

// A path to show on one line: as it is when it has at most `most` characters, else its beginning and
// its end (the file's name) with "..." between, `most` characters in all.
std::string shortenedInMiddle(std::string_view path, std::size_t most = 200);

} // namespace orvane
