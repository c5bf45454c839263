/*
 * Joins words into one Windows command line, each quoted and escaped so that the C runtime splits
 * it back into the same words.
 */
#include "engine/common/command_line_quoting.h"

namespace orvane {

std::wstring quotedCommandLine(const std::vector<std::wstring>& words) {
    std::wstring line;
    for (const std::wstring& word : words) {
        if (!line.empty()) {
            line.push_back(L' ');
        }
        // Every word is quoted, so an empty word becomes "" and still counts as an argument.
        line.push_back(L'"');
        std::size_t backslashes = 0;
        for (const wchar_t c : word) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            // Backslashes count literally unless a quote follows them.
            line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
            backslashes = 0;
            line.push_back(c);
        }
        line.append(backslashes * 2, L'\\');
        line.push_back(L'"');
    }
    return line;
}

} // namespace orvane
