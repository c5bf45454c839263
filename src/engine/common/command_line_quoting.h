#pragma once

#include <string>
#include <vector>

namespace orvane {

// The Windows command line that gives a program exactly `words` as its arguments (the program's
// path first), each quoted as the Windows C runtime splits a command line: backslashes are doubled
// before a quote or the end, and quotes escaped, so that no word can run into the next or add one.
std::wstring quotedCommandLine(const std::vector<std::wstring>& words);

} // namespace orvane
