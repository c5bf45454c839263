// A program started on Windows gets one command line and splits it into words itself: each word must
// come back exactly, whatever spaces, quotes and backslashes it holds (a folder such as
// "C:\Program Files\" or a name with a quote in it), never running into the next word.
#include "engine/common/command_line_quoting.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(CommandLineQuotingTest, EveryWordComesBackAsItIs) {
    struct Case {
        std::vector<std::wstring> words;
        std::wstring line;
    };
    const Case cases[] = {
        {{L"prog"}, LR"("prog")"},
        {{L"C:\\Program Files\\Orvane\\reader.exe", L"a b"},
         LR"("C:\Program Files\Orvane\reader.exe" "a b")"},
        {{L"prog", L""}, LR"("prog" "")"},
        {{L"prog", L"say \"hi\""}, LR"("prog" "say \"hi\"")"},
        // Backslashes before a quote, or before the closing quote, are doubled; others stay single.
        {{L"prog", L"C:\\folder\\"}, LR"("prog" "C:\folder\\")"},
        {{L"prog", L"a\\\"b"}, LR"("prog" "a\\\"b")"},
        {{L"prog", L"\\\\server\\share"}, LR"("prog" "\\server\share")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quotedCommandLine(c.words), c.line);
    }
}

} // namespace
} // namespace orvane
