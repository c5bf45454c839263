/*
 * Drives the list commands (purge, merge, reformat, split) through cli::run on a temporary action
 * list of four CR LF lines, one a case variant of another, and a semicolon-separated reference
 * list. Each test checks the exit code, the exact standard output and the bytes left in the list,
 * its backup and any split files. Refusals must exit with 2, print only to the error stream and
 * leave every file untouched. The last test starts the built program through the shell, so that
 * its exit status and redirected output are checked too.
 */
#include "cli/cli.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace orvane::cli {
namespace {

using test::fileExists;
using test::readFile;

struct Result {
    int code;
    std::string out;
    std::string err;
};

class ListCommandsTest : public ::testing::Test {
protected:
    // Runs one command line in-process, with both output streams captured in strings, so a test
    // can compare the exact text and the returned exit code.
    Result run(std::vector<std::string> args) {
        Invocation invocation;
        invocation.args = std::move(args);
        std::ostringstream out;
        std::ostringstream err;
        const int code = cli::run(invocation, out, err);
        return {code, out.str(), err.str()};
    }

    test::TempFolder m_folder;
    // The second and third entries differ only in case, and the fourth also appears in the
    // reference list, so both deduplication and removal are visible.
    std::string m_action =
        m_folder.write("act - Extracted.txt", "B@y.com\r\na@x.com\r\nb@y.com\r\nc@z.com\r\n");
    std::string m_reference = m_folder.write("ref - Extracted.txt", "c@z.com; Q@q.com; \r\n");
    // Only ever a path: a test that expects no backup checks that this file was never created.
    std::string m_backup = m_folder.file("act - Extracted.bak");
};

TEST_F(ListCommandsTest, PurgeSavesBacksUpAndPrintsTheNewCount) {
    const Result result = run({"purge", m_action, m_reference});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "Finished deleting referenced e-mail addresses.\n3 entries in database:\n");
    EXPECT_EQ(readFile(m_action), "b@y.com\r\na@x.com\r\nb@y.com\r\n");
    EXPECT_EQ(readFile(m_backup), "B@y.com\r\na@x.com\r\nb@y.com\r\nc@z.com\r\n");
}

TEST_F(ListCommandsTest, MergeAndReformatTakeTheWindowsOptions) {
    const Result kept =
        run({"merge", "--no-backup", "--keep-doubles", "--separator", ";", m_action, m_reference});
    EXPECT_EQ(kept.code, 0) << kept.err;
    EXPECT_EQ(kept.out, "Finished merging files.\n6 entries in database:\n");
    EXPECT_EQ(readFile(m_action), "b@y.com; a@x.com; b@y.com; c@z.com; c@z.com; Q@q.com; \r\n");
    EXPECT_FALSE(fileExists(m_backup));

    const Result reformatted = run({"reformat", "--separator", "comma", m_action});
    EXPECT_EQ(reformatted.code, 0) << reformatted.err;
    EXPECT_EQ(reformatted.out, "Finished.\n4 entries in database:\n");
    EXPECT_EQ(readFile(m_action), "b@y.com, a@x.com, c@z.com, q@q.com, \r\n");
    EXPECT_TRUE(fileExists(m_backup));
}

TEST_F(ListCommandsTest, AnEmptyResultIsWrittenAndSaidInWords) {
    const std::string reference = m_folder.write("all - Extracted.txt", "a@x.com\r\nB@Y.COM\r\nc@z.com\r\n");
    const Result result = run({"purge", "--no-backup", m_action, reference});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "Finished deleting referenced e-mail addresses.\nThe action list is now empty.\n");
    EXPECT_EQ(readFile(m_action), "");
}

TEST_F(ListCommandsTest, SplitPrintsItsFilesAndAsksForYesBeforeReplacing) {
    // A chunk size of 3 over 4 entries gives two files, the first with 3 entries and the second
    // with 1; the original case is kept in each.
    const Result result = run({"split", "--separator", "semicolon", m_action, "3"});
    EXPECT_EQ(result.code, 0) << result.err;
    const std::string first = m_folder.file("act - Extracted_1.txt");
    const std::string second = m_folder.file("act - Extracted_2.txt");
    EXPECT_EQ(result.out, first + "\n" + second + "\n");
    EXPECT_EQ(readFile(first), "B@y.com; a@x.com; b@y.com; \r\n");
    EXPECT_EQ(readFile(second), "c@z.com; \r\n");

    // The existing _1 file makes the split exit with 2 before any file is written: no _3 appears
    // and _2 is unchanged.
    const Result refused = run({"split", m_action, "1"});
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.err.find("A split of the action file already exists in this directory."),
              std::string::npos);
    EXPECT_FALSE(fileExists(m_folder.file("act - Extracted_3.txt")));
    EXPECT_EQ(readFile(second), "c@z.com; \r\n");

    const Result replaced = run({"split", "--yes", m_action, "1"});
    EXPECT_EQ(replaced.code, 0) << replaced.err;
    EXPECT_EQ(readFile(second), "a@x.com\r\n");
    EXPECT_TRUE(fileExists(m_folder.file("act - Extracted_4.txt")));
}

TEST_F(ListCommandsTest, RefusalsWriteNothing) {
    const std::string original = readFile(m_action);
    const std::string relative = std::filesystem::path(m_action).filename().string();
    const auto previous = std::filesystem::current_path();
    // The working folder is changed so that a bare file name and a path through ".." both reach
    // the action file; the previous folder is restored at the end.
    std::filesystem::current_path(m_folder.path());
    const std::string sameFileOtherSpelling = m_folder.path() + "/../" +
                                              std::filesystem::path(m_folder.path()).filename().string() +
                                              "/" + relative;
    const std::vector<std::vector<std::string>> cases{
        {"purge", m_action, sameFileOtherSpelling},
        {"merge", relative, m_action},
        {"merge", m_action, m_folder.file("missing - Extracted.txt")},
        {"reformat", m_folder.file("missing - Extracted.txt")},
        {"split", m_action, "0"},
        {"split", m_action, "2x"},
        {"split", m_action, "4"},
        {"split", m_action, "5"},
        {"split", "--no-backup", m_action, "2"},
        {"purge", "--keep-doubles", m_action, m_reference},
        {"reformat", "--separator", "tab", m_action},
        {"reformat", m_action, m_reference},
    };
    // Each refusal must exit with 2, print only to the error stream and write nothing.
    for (const auto& args : cases) {
        const Result result = run(args);
        EXPECT_EQ(result.code, 2) << args[0] << " " << args[1];
        EXPECT_FALSE(result.err.empty());
        EXPECT_TRUE(result.out.empty());
    }
    EXPECT_EQ(readFile(m_action), original);
    EXPECT_FALSE(fileExists(m_backup));
    EXPECT_FALSE(fileExists(m_folder.file("act - Extracted_1.txt")));
    EXPECT_EQ(run({"purge", m_action, sameFileOtherSpelling}).err,
              "orvane-cli: purge: The action file list and the reference file list have to be two separate "
              "files.\n");
    std::filesystem::current_path(previous);
}

TEST_F(ListCommandsTest, TheProgramRunsTheCommands) {
    // The paths are wrapped in single quotes because the file names contain spaces.
    const std::string command = std::string(ORVANE_CLI_PATH) + " reformat --no-backup '" + m_action +
                                "' > '" + m_folder.file("out.txt") + "'";
    const int status = std::system(command.c_str());
    // A status from a process killed by a signal has no exit code to read, so the test stops here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(m_folder.file("out.txt")), "Finished.\n3 entries in database:\n");
}

} // namespace
} // namespace orvane::cli
