/*
 * Tests the extract subcommand by calling cli::run in process and capturing its standard output
 * and standard error as strings; one test runs the built program through a shell instead. Each
 * fixture run uses a temporary program folder whose domains.ini is the default domain table, and a
 * separate temporary folder for sources and lists. The tests check the exit codes, the printed
 * report, the bytes of the written list and CSV files, and that refused runs leave existing files
 * unchanged. The codes are 0 when addresses are written, 1 when none are found, and 2 for misuse
 * or failure.
 */
#include "cli/cli.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace orvane::cli {
namespace {

using test::fileExists;
using test::readFile;
using test::TempFolder;

// Everything one run leaves behind: the exit code and the full text written to each of the two
// streams.
struct Result {
    int code;
    std::string out;
    std::string err;
};

class ExtractCommandTest : public ::testing::Test {
protected:
    // Only the arguments and the interrupt callback vary between calls; the program folder is
    // always m_program, so runs without --domains read the table written in SetUp. A capture-free
    // lambda, as the interrupt test passes, converts to the plain function pointer taken here.
    Result run(std::vector<std::string> args, bool (*interrupted)() = nullptr) {
        Invocation invocation;
        invocation.args = std::move(args);
        invocation.programFolder = m_program.path();
        invocation.interrupted = interrupted;
        std::ostringstream out;
        std::ostringstream err;
        const int code = cli::run(invocation, out, err);
        return {code, out.str(), err.str()};
    }

    TempFolder m_program; // holds the default domains.ini
    TempFolder m_folder;
    void SetUp() override { m_program.write("domains.ini", "com\r\norg\r\n"); }
};

TEST_F(ExtractCommandTest, SingleFileWritesTheListAndPrintsItsPath) {
    const std::string source =
        m_folder.write("inbox.eml", "To: Ann@Example.com, bob@mail.org.\r\nann@example.com x@y.net");
    const std::string output = m_folder.file("inbox - Extracted.txt");
    const Result result = run({"extract", source});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "2 e-mail addresses found. Output file is:\n" + output + "\n");
    EXPECT_EQ(readFile(output), "ann@example.com\r\nbob@mail.org\r\n");

    // Refused without --yes: the file stays as it is.
    m_folder.write("inbox - Extracted.txt", "");
    // --keep-doubles is added to show that the refusal comes before any extraction: the empty file
    // is not replaced with either kind of list.
    const Result refused = run({"extract", "--keep-doubles", source});
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.err.find("already exists"), std::string::npos);
    EXPECT_EQ(readFile(output), "");

    const Result replaced = run({"extract", "--yes", "--keep-doubles", "--separator", "comma", source});
    EXPECT_EQ(replaced.code, 0) << replaced.err;
    // With doubles kept, all three found addresses stay in the order they appear. The comma
    // separator puts ", " after every address, including the last, and the line ends once with
    // CRLF.
    EXPECT_EQ(readFile(output), "ann@example.com, bob@mail.org, ann@example.com, \r\n");
    // The "--separator=;" spelling is accepted as well. Without --keep-doubles the repeated ann is
    // merged again, leaving two entries.
    EXPECT_EQ(run({"extract", "--yes", "--separator=;", source}).code, 0);
    EXPECT_EQ(readFile(output), "ann@example.com; bob@mail.org; \r\n");
}

// The directory list name has two spaces before the dash. The fixture also places an old list and
// a subfolder inside the scanned folder, so both must be left out of the result.
TEST_F(ExtractCommandTest, DirectoryModeNeverReadsTheFoldersOldList) {
    m_folder.write("a.txt", "ann@example.com");
    m_folder.write("Directory  - Extracted.txt", "old@example.com\r\n");
    m_folder.folder("sub");
    m_folder.write("sub/b.txt", "sub@example.com");
    const std::string output = m_folder.file("Directory  - Extracted.txt");

    // The old list is the output: replaced only with --yes, and the message names it.
    const Result refused = run({"extract", m_folder.path()});
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(refused.err, "orvane-cli: extract: The file " + output +
                               " already exists in this directory. Use --yes to replace it.\n");
    EXPECT_EQ(readFile(output), "old@example.com\r\n");
    // Written elsewhere or to standard output, the old list is left out and stays as it is.
    TempFolder elsewhere;
    // Only a.txt is found: sub/b.txt is not read without recursion, and the old list is not
    // scanned even though it sits in the folder.
    const Result toFile = run({"extract", "-o", elsewhere.file("list.txt"), m_folder.path()});
    EXPECT_EQ(toFile.code, 0) << toFile.err;
    EXPECT_EQ(readFile(elsewhere.file("list.txt")), "ann@example.com\r\n");
    const Result toOutput = run({"extract", "-o", "-", m_folder.path()});
    EXPECT_EQ(toOutput.code, 0) << toOutput.err;
    EXPECT_EQ(toOutput.out, "ann@example.com\n");
    EXPECT_EQ(readFile(output), "old@example.com\r\n");

    // The trailing slash still resolves to the same list path, and the report prints that path
    // without the slash.
    const Result result = run({"extract", "--yes", m_folder.path() + "/"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "1 e-mail addresses found. Output file is:\n" + output + "\n");
    EXPECT_EQ(readFile(output), "ann@example.com\r\n");
}

// The only candidate ends in net, which is not in the table, so exit code 1 is returned and no
// list file is created.
TEST_F(ExtractCommandTest, NothingFoundWritesNothing) {
    const std::string source = m_folder.write("in.txt", "bob@mail.net and no more");
    const Result result = run({"extract", source});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "No e-mail addresses found in the selected file.\nNo output file written.\n");
    EXPECT_FALSE(fileExists(m_folder.file("in - Extracted.txt")));
}

// Ctrl+C in a Windows console asks the run to stop: it stops at the next step, leaves the old list
// as it was and no temporary file, says nothing more and ends with 130.
TEST_F(ExtractCommandTest, AnInterruptStopsTheRunQuietly) {
    std::string text;
    for (int i = 0; i < 20'000; ++i) {
        text += "user" + std::to_string(i) + "@example.com ";
    }
    const std::string source = m_folder.write("in.txt", text);
    const std::string output = m_folder.write("in - Extracted.txt", "old@example.com\r\n");
    // The callback reports an interrupt on every check. The run must leave nothing but the two
    // files written before it.
    const Result result = run({"extract", "--yes", source}, [] { return true; });
    EXPECT_EQ(result.code, kExitInterrupted);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(output), "old@example.com\r\n");
    const auto entries = std::filesystem::directory_iterator(m_folder.path());
    EXPECT_EQ(std::distance(begin(entries), end(entries)), 2); // the source and the old list

    // With the callback always returning false, the same job runs to completion.
    EXPECT_EQ(run({"extract", "--yes", source}, [] { return false; }).code, kExitDone);
}

// An existing "_01" file beside the new list counts as an old split, and the notice goes to
// standard output with exit code 0.
TEST_F(ExtractCommandTest, OldSplitNoticeFollowsTheReport) {
    const std::string source = m_folder.write("in.txt", "ann@example.com");
    m_folder.write("in - Extracted_01.txt", "ann@example.com\r\n");
    const Result result = run({"extract", source});
    EXPECT_EQ(result.code, 0);
    EXPECT_NE(result.out.find(
                  "An old split of the newly created Orvane list file exists already in the directory.\n\n"
                  "Please note that if you wish to use this split it needs to be updated through the List "
                  "Manager.\n"),
              std::string::npos);
}

TEST_F(ExtractCommandTest, FailuresAndMisuseGiveExitTwoWithAMessage) {
    const std::string source = m_folder.write("in.txt", "ann@example.com");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each case expects exit code 2, the quoted text somewhere on standard error, and nothing on
    // standard output.
    const std::vector<Case> cases = {
        {{"extract"}, "SOURCE is missing"},
        {{"extract", source, source}, "more than one SOURCE"},
        {{"extract", "--separator", "tab", source}, "unknown separator"},
        {{"extract", "--separator"}, "--separator needs a value"},
        {{"extract", "--fast", source}, "unknown option"},
        {{"extract", "--domains", m_folder.file("none.ini"), source},
         "cannot read the domain table " + m_folder.file("none.ini") + ": No such file or directory"},
        {{"extract", m_folder.file("none.txt")}, "No such file or folder: " + m_folder.file("none.txt")},
        {{"extract", m_folder.folder("empty")},
         "There are no files in the specified directory.\nPlease specify"},
        {{"extract", "/dev/null"}, "neither a regular file nor a directory"},
        {{"extract", "-o", "/dev/null", "--yes", source},
         "The output file /dev/null could not be written: Not a regular file."},
    };
    for (const Case& c : cases) {
        const Result result = run(c.args);
        EXPECT_EQ(result.code, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // None of the failing runs creates the source's default list.
    EXPECT_FALSE(fileExists(m_folder.file("in - Extracted.txt")));
}

TEST_F(ExtractCommandTest, DomainsGivenOnTheCommandLine) {
    const std::string domains = m_folder.write("my.ini", "net\n");
    const std::string source = m_folder.write("in.txt", "ann@example.com bob@mail.net");
    EXPECT_EQ(run({"extract", "--domains", domains, source}).code, 0);
    EXPECT_EQ(readFile(m_folder.file("in - Extracted.txt")), "bob@mail.net\r\n");
}

// --strict reads Debian's public suffix list (installed with the program's build dependencies), so
// long top-level domains are kept; --rejected names what was left out, and is refused, before the
// work, wherever the list's own output would be.
TEST_F(ExtractCommandTest, StrictCheckAndTheCandidatesItLeftOut) {
    const std::string source =
        m_folder.write("in.txt", "logo@2x.png Mary&Jane@example.org ann@example.com "
                                 "curator@example.museum foo..bar@x.org fo*o@bar.com\n");
    const std::string list = m_folder.file("in - Extracted.txt");
    const std::string csv = m_folder.file("left out.csv");
    const Result result = run({"extract", "--strict", "--rejected", csv, source});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(list), "ann@example.com\r\ncurator@example.museum\r\n");
    EXPECT_EQ(readFile(csv), "candidate,rule,file\r\n"
                             "logo@2x.png,file-name," +
                                 source +
                                 "\r\n"
                                 "jane@example.org,cut-from-word," +
                                 source +
                                 "\r\n"
                                 "foo..bar@x.org,local-part," +
                                 source + "\r\no@bar.com,cut-from-word," + source + "\r\n");

    // Without --strict it names what the domain table dropped, and the list is the plain one.
    const Result plain = run({"extract", "--yes", "--rejected", csv, source});
    ASSERT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(readFile(list), "jane@example.org\r\nann@example.com\r\nfoo..bar@x.org\r\no@bar.com\r\n");
    EXPECT_EQ(readFile(csv), "candidate,rule,file\r\nlogo@2x.png,domain-table," + source +
                                 "\r\ncurator@example.museum,domain-table," + source + "\r\n");

    // On standard output, with the report on standard error; and when nothing is kept.
    const std::string nothing = m_folder.write("nothing.txt", "ver@foo.sty");
    const Result toOut = run({"extract", "--strict", "--rejected", "-", nothing});
    EXPECT_EQ(toOut.code, 1);
    EXPECT_EQ(toOut.out, "candidate,rule,file\r\nver@foo.sty,file-name," + nothing + "\r\n");
    EXPECT_EQ(toOut.err, "No e-mail addresses found in the selected file.\nNo output file written.\n");
}

TEST_F(ExtractCommandTest, TheRejectedFileIsRefusedBeforeTheWork) {
    const std::string source = m_folder.write("in.txt", "ann@example.com x@y.net");
    const std::string list = m_folder.file("in - Extracted.txt");
    const std::string old = m_folder.write("old.csv", "keep\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"extract", "--rejected", old, source},
         "The file " + old + " already exists. Use --yes to replace it."},
        {{"extract", "--yes", "--rejected", list, source}, "--rejected " + list + ": that is the list file"},
        {{"extract", "--yes", "--rejected", source, "-o", m_folder.file("l.txt"), source},
         "--rejected " + source + ": that is the file the job reads"},
        {{"extract", "--yes", "--sources", m_folder.file("s.csv"), "--rejected", m_folder.file("s.csv"),
          source},
         "another CSV of this job is written there"},
        {{"extract", "--rejected", "-", "-o", "-", source}, "would both write to standard output"},
        {{"extract", "--sources", "-", "--rejected", "-", "-o", m_folder.file("l.txt"), source},
         "would both write to standard output"},
        {{"extract", "--yes", "--rejected", "/dev/null", source}, "/dev/null: Not a regular file"},
    };
    // Each refusal must come before extraction: the list is never created, and old.csv and the
    // source keep their bytes.
    for (const Case& c : cases) {
        const Result result = run(c.args);
        EXPECT_EQ(result.code, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(fileExists(list));
    }
    EXPECT_EQ(readFile(old), "keep\r\n");
    EXPECT_EQ(readFile(source), "ann@example.com x@y.net");
}

// The built program is run through the shell with no --domains option, so it must find its table
// on its own. The folder's single address uses com, which that table has to contain for the
// expected report.
TEST(ExtractCommandBinary, RunsWithTheDomainTableBesideTheProgram) {
    TempFolder folder;
    folder.write("mail.txt", "From: Ann <ann@example.com>\r\n");
    // The paths are wrapped in single quotes for the shell, and 2>&1 merges standard error into
    // the captured text, so the comparison covers both streams.
    const std::string command = std::string("'") + ORVANE_CLI_PATH + "' extract '" + folder.path() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 4096> chunk;
    // fread returns 0 at end of stream, which ends the loop; each partial chunk is appended by its
    // real length.
    while (const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), pipe)) {
        output.append(chunk.data(), got);
    }
    const int status = ::pclose(pipe);
    // pclose returns a wait status, so WEXITSTATUS extracts the program's exit code from it.
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_EQ(output, "1 e-mail addresses found. Output file is:\n" + folder.path() +
                          "/Directory  - Extracted.txt\n");
}

} // namespace
} // namespace orvane::cli
