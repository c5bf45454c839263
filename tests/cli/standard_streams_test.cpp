// orvane-cli's own streams, end to end through the built program: a full disk on standard output is
// an error, a closed pipe is not, and an allocation failure ends in a message.
#include "shell_harness.h"

#include <gtest/gtest.h>

namespace orvane::cli {
namespace {

using test::Result;
using test::runShell;
using test::shellQuoted;

class StandardStreamsTest : public ::testing::Test {
protected:
    orvane::test::TempFolder m_folder;
    std::string m_list = m_folder.write("act - Extracted.txt", "b@y.com\r\na@x.com\r\nc@z.com\r\n");
};

TEST_F(StandardStreamsTest, AFullDiskOnStandardOutputIsAnError) {
    const std::string source = m_folder.write("in.txt", "ann@example.com");
    struct Case {
        std::string arguments;
        std::string begins;
    };
    const std::vector<Case> cases = {
        {"show " + shellQuoted(m_list),
         "orvane-cli: show: cannot write to standard output: No space left on device\n"},
        {"show --entries-only " + shellQuoted(m_list), "orvane-cli: show: cannot write to standard output"},
        {"split -y " + shellQuoted(m_list) + " 2", "orvane-cli: split: cannot write to standard output"},
        {"reformat --no-backup " + shellQuoted(m_list),
         "orvane-cli: reformat: cannot write to standard output"},
        {"extract -y " + shellQuoted(source), "orvane-cli: extract: cannot write to standard output"},
        {"extract --help", "orvane-cli: extract: cannot write to standard output"},
        {"--version", "orvane-cli: cannot write to standard output"},
    };
    for (const Case& c : cases) {
        const Result result = runShell("\"$CLI\" " + c.arguments + " > /dev/full");
        EXPECT_EQ(result.code, 2) << c.arguments;
        EXPECT_EQ(result.err.substr(0, c.begins.size()), c.begins) << c.arguments << "\n" << result.err;
    }
}

TEST_F(StandardStreamsTest, AClosedPipeEndsQuietly) {
    std::string lines;
    for (int i = 0; i < 200'000; ++i) {
        lines += "user" + std::to_string(i) + "@example.com\r\n";
    }
    const std::string big = m_folder.write("big - Extracted.txt", lines);
    const Result result = runShell("\"$CLI\" show --entries-only " + shellQuoted(big) +
                                   " | head -n 2\necho \"status ${PIPESTATUS[0]}\"");
    EXPECT_EQ(result.out, "user0@example.com\nuser1@example.com\nstatus 0\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(StandardStreamsTest, ASplitThatFailsPartWayNamesTheFilesItWrote) {
    // The second file's name is taken by a folder: the first file is written, the second cannot be.
    m_folder.folder("act - Extracted_2.txt");
    const Result result = test::runCli({"split", m_list, "2"});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.out, m_folder.file("act - Extracted_1.txt") + "\n");
    EXPECT_EQ(result.err.substr(0, 19), "orvane-cli: split: ") << result.err;
}

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(StandardStreamsTest, RunningOutOfMemoryEndsInAMessage) {
    // A list far larger than the memory the program may use.
    const std::string huge = m_folder.write("huge - Extracted.txt", std::string(150u << 20, 'a'));
    const Result result = runShell("ulimit -v 100000\n\"$CLI\" show " + shellQuoted(huge) + " > /dev/null");
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err.substr(0, 18), "orvane-cli: show: ") << result.err;
}
#endif

} // namespace
} // namespace orvane::cli
