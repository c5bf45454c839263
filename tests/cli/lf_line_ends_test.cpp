#include "cli/lf_line_ends.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane::cli {
namespace {

// The list reaches standard output in pieces cut anywhere, a CR LF pair included: every cut gives the
// same LF text, and a CR not followed by LF is kept.
TEST(LfLineEndsTest, EveryCutGivesTheSameText) {
    struct Case {
        std::string list;
        std::string expected;
    };
    const Case cases[] = {
        {"ann@example.com\r\nbob@example.org\r\n", "ann@example.com\nbob@example.org\n"},
        {"ann@example.com; bob@example.org; \r\n", "ann@example.com; bob@example.org; \n"},
        {"a\rb\r\r\nc\n\r\n", "a\rb\r\nc\n\n"},
    };
    for (const Case& c : cases) {
        for (std::size_t first = 0; first <= c.list.size(); ++first) {
            for (std::size_t second = first; second <= c.list.size(); ++second) {
                LfLineEnds lineEnds;
                std::string text(lineEnds.convert(c.list.substr(0, first)));
                text += lineEnds.convert(c.list.substr(first, second - first));
                text += lineEnds.convert(c.list.substr(second));
                EXPECT_EQ(text, c.expected) << "cut at " << first << " and " << second << " of " << c.list;
            }
        }
    }
}

} // namespace
} // namespace orvane::cli
