// The progress line on stderr: drawn on a terminal or with --progress, never otherwise, and always
// cleared before the command ends.
#include "cli_harness.h"
#include "engine/document_fixtures.h"

#include <gtest/gtest.h>

namespace orvane::cli {
namespace {

using test::Result;
using test::runCli;
using test::RunOptions;

constexpr std::string_view kRedraw = "\r\x1b[K";

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override { m_program.write("domains.ini", "com\r\n"); }

    // Every drawing, immediately.
    Result run(std::vector<std::string> args, bool terminal) {
        return runCli(std::move(args),
                      RunOptions{m_program.path(), nullptr, terminal, std::chrono::milliseconds(0)});
    }

    orvane::test::TempFolder m_program;
    orvane::test::TempFolder m_folder;
    std::string m_action = m_folder.write("act - Extracted.txt", "b@y.com\r\na@x.com\r\nB@Y.com\r\n");
    std::string m_reference = m_folder.write("ref - Extracted.txt", "a@x.com\r\n");
};

TEST_F(ProgressTest, ListOperationsShowTheirStageAndPercentage) {
    const Result purge = run({"purge", "--progress", m_action, m_reference}, false);
    EXPECT_EQ(purge.code, 0) << purge.err;
    EXPECT_EQ(purge.out, "Finished deleting referenced e-mail addresses.\n2 entries in database:\n");
    EXPECT_NE(purge.err.find("Loading e-mail addresses from reference list... "), std::string::npos);
    EXPECT_NE(purge.err.find("Backing up original file..."), std::string::npos);
    EXPECT_TRUE(purge.err.ends_with(kRedraw)) << purge.err;

    const Result merge = run({"merge", m_action, m_reference}, true);
    EXPECT_NE(merge.err.find("Purging double e-mail addresses found... item #3 of 3.  100%"),
              std::string::npos)
        << merge.err;
    EXPECT_TRUE(merge.err.ends_with(kRedraw));

    // Two entries are left after the purge.
    const Result split = run({"split", m_action, "1"}, true);
    EXPECT_NE(split.err.find("Building 2 separate e-mail lists...  100%"), std::string::npos) << split.err;
    EXPECT_TRUE(split.err.ends_with(kRedraw));
}

// Names that come from files (a file's, an archive member's) are shown with their control characters
// escaped, in the progress line and in the messages: an escape sequence in a name (ESC ] 0 ; sets the
// window's title, ESC [ 2 J clears the screen) never reaches the terminal.
TEST_F(ProgressTest, ControlCharactersInNamesAreShownEscaped) {
    const std::string folder = m_folder.folder("in");
#ifndef _WIN32
    // Windows file names cannot hold control characters; archive members and arguments still can.
    m_folder.write("in/t\x1b]0;owned\x07.txt", "ann@example.com");
    m_folder.write("in/c\x1b[2J.zip", "PK\x03\x04 broken");
#endif
    m_folder.write("in/m.zip",
                   orvane::test::pack(orvane::test::Packing::Zip,
                                      {{"a.txt", "bob@example.com"}, {"\x1b[2Jm.zip", "PK\x03\x04 no"}}));
    const Result result = run({"extract", "--documents", "--skip-unreadable", "-y", folder}, true);
    EXPECT_EQ(result.code, 0) << result.err;
#ifndef _WIN32
    EXPECT_NE(result.err.find("t\\x1b]0;owned\\x07.txt"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("skipped c\\x1b[2J.zip: "), std::string::npos) << result.err;
#endif
    EXPECT_NE(result.err.find("skipped m.zip/\\x1b[2Jm.zip: "), std::string::npos) << result.err;
    const Result show = run({"show", m_folder.file("none\x1b[2J.txt")}, true);
    EXPECT_NE(show.err.find("none\\x1b[2J.txt"), std::string::npos) << show.err;
    // The only control characters left are the progress line's own.
    for (std::string err : {result.err, show.err}) {
        for (std::size_t at; (at = err.find(kRedraw)) != std::string::npos;) {
            err.erase(at, kRedraw.size());
        }
        EXPECT_EQ(err.find_first_of("\x1b\x07\r"), std::string::npos) << err;
    }
}

TEST_F(ProgressTest, ExtractionShowsTheJobsPercentageAndTheFilesDone) {
    m_folder.write("a.txt", "ann@example.com");
    m_folder.write("b.txt", "bob@example.com");
    const Result result = run({"extract", "--progress", "-y", m_folder.path()}, false);
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.err.find(std::string(kRedraw) + "0%  0/4 files  a.txt"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("100%  4/4 files  Testing domain extensions... 100%"), std::string::npos);
    EXPECT_TRUE(result.err.ends_with(kRedraw));
}

TEST_F(ProgressTest, NothingIsDrawnOffATerminalOrWithNoProgress) {
    const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
        {{"reformat", m_action}, false},
        {{"reformat", "--no-progress", m_action}, true},
        {{"reformat", "--progress", "--no-progress", m_action}, true},
        {{"extract", "-y", m_action}, false},
        {{"extract", "-y", "--no-progress", m_action}, true},
    };
    for (const auto& [args, terminal] : cases) {
        const Result result = run(args, terminal);
        EXPECT_EQ(result.code, 0) << args[1];
        EXPECT_EQ(result.err, "") << args[1];
    }
}

} // namespace
} // namespace orvane::cli
