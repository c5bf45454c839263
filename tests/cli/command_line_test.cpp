// The command line of every command: options, operands, help, version and the words of each error.
#include "cli/command_table.h"

#include "shell_harness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvane::cli {
namespace {

using test::Result;
using test::runCli;

// Each test runs with a program folder holding a two-line domains.ini and with its own working
// folder made current, so relative operands such as in.txt and nosuchdir/ resolve inside it.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_program.write("domains.ini", "com\r\norg\r\n");
        // The previous working folder is saved so TearDown can restore it for the tests that
        // follow.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.path());
    }
    // Restores the working folder even after a failed check, since TearDown still runs.
    void TearDown() override { std::filesystem::current_path(m_previous); }

    // The program folder fills the first field of RunOptions; nothing is given on standard input.
    Result run(std::vector<std::string> args) { return runCli(std::move(args), {m_program.path()}); }

    orvane::test::TempFolder m_program; // holds the default domains.ini
    orvane::test::TempFolder m_folder;  // the working folder
    std::filesystem::path m_previous;
    // Member initializers run at construction, before SetUp, so these files already exist when the
    // folder becomes current. Two of the three addresses differ only in letter case; the -yk
    // extract case expects 3 found, the other extract case 2.
    std::string m_source = m_folder.write("in.txt", "To: Ann@Example.com, bob@mail.org, ann@example.com");
    std::string m_action = m_folder.write("act - Extracted.txt", "b@y.com\r\na@x.com\r\nb@y.com\r\n");
    std::string m_reference = m_folder.write("ref - Extracted.txt", "a@x.com\r\n");
    // Only a path; no file is written there.
    std::string m_missing = m_folder.file("none.txt");
};

TEST_F(CommandLineTest, EachCommandAndFlagGivesItsExitCodeAndFirstWords) {
    enum Stream { Out, Err };
    // Each case gives the exit code, the stream to check and the text that stream must begin with;
    // checking only the start lets messages go on with paths or system wording.
    struct Case {
        std::vector<std::string> args;
        int code;
        Stream stream;
        std::string begins;
    };
    // The expected line follows the build's project version macro.
    const std::string version = std::string("orvane-cli ") + ORVANE_PROJECT_VERSION + "\n";
    const std::vector<Case> cases = {
        // The program.
        {{},
         2,
         Err,
         "orvane-cli: a COMMAND is missing: extract, show, purge, merge, reformat, split or clean\n"},
        {{"--help"}, 0, Out, "Usage: orvane-cli COMMAND [OPTIONS] ARGUMENTS\n"},
        {{"-h"}, 0, Out, "Usage: orvane-cli COMMAND"},
        {{"help", "split"}, 0, Out, "Usage: orvane-cli split [OPTIONS] ACTION N\n"},
        {{"-V"}, 0, Out, version},
        {{"--version"}, 0, Out, version},
        {{"extrct", m_source}, 2, Err, "orvane-cli: unknown command 'extrct'; did you mean 'extract'?\n"},
        {{"--vresion"}, 2, Err, "orvane-cli: unknown option '--vresion'; did you mean '--version'?\n"},
        // Help on every command, also among other arguments.
        {{"extract", "-h"}, 0, Out, "Usage: orvane-cli extract [OPTIONS] SOURCE\n"},
        {{"show", "--help"}, 0, Out, "Usage: orvane-cli show [OPTIONS] LIST\n"},
        {{"purge", "--help", m_action}, 0, Out, "Usage: orvane-cli purge [OPTIONS] ACTION REFERENCE\n"},
        {{"merge", "-h"}, 0, Out, "Usage: orvane-cli merge [OPTIONS] ACTION REFERENCE\n"},
        {{"reformat", "-h"}, 0, Out, "Usage: orvane-cli reformat [OPTIONS] ACTION\n"},
        {{"split", "-h"}, 0, Out, "Usage: orvane-cli split [OPTIONS] ACTION N\n"},
        // Unknown options, with the closest one as a hint when there is one.
        {{"extract", "--sep", "comma", m_source},
         2,
         Err,
         "orvane-cli: extract: unknown option '--sep'; did you mean '--separator'?\n"},
        {{"extract", "--recursiv", m_source},
         2,
         Err,
         "orvane-cli: extract: unknown option '--recursiv'; did you mean '--recursive'?\n"},
        {{"extract", "--fast=1", m_source}, 2, Err, "orvane-cli: extract: unknown option '--fast'\n"},
        {{"extract", "-x", m_source}, 2, Err, "orvane-cli: extract: unknown option '-x'\n"},
        {{"purge", "--keep-doubles", m_action, m_reference},
         2,
         Err,
         "orvane-cli: purge: unknown option '--keep-doubles'\n"},
        {{"show", "-s", "comma", m_action}, 2, Err, "orvane-cli: show: unknown option '-s'\n"},
        // Values.
        {{"extract", "--separator"},
         2,
         Err,
         "orvane-cli: extract: option --separator needs a value: line, semicolon, comma, ; or ,\n"},
        {{"reformat", "--separator=", m_action},
         2,
         Err,
         "orvane-cli: reformat: option --separator needs a value"},
        {{"split", "-s", "tab", m_action, "2"},
         2,
         Err,
         "orvane-cli: split: unknown separator 'tab' for --separator: use line, semicolon, comma, ; or ,\n"},
        {{"extract", "--domains"}, 2, Err, "orvane-cli: extract: option --domains needs a FILE\n"},
        {{"extract", "--yes=1", m_source},
         2,
         Err,
         "orvane-cli: extract: option --yes takes no value ('--yes=1')\n"},
        // Operands.
        {{"extract"}, 2, Err, "orvane-cli: extract: SOURCE is missing\n"},
        {{"extract", ""}, 2, Err, "orvane-cli: extract: SOURCE is empty\n"},
        {{"extract", m_source, m_source}, 2, Err, "orvane-cli: extract: more than one SOURCE given ('"},
        {{"show"}, 2, Err, "orvane-cli: show: LIST is missing\n"},
        {{"purge", m_action}, 2, Err, "orvane-cli: purge: REFERENCE is missing\n"},
        {{"merge", m_action, m_reference, "x"},
         2,
         Err,
         "orvane-cli: merge: unexpected argument 'x' (merge takes ACTION REFERENCE)\n"},
        {{"split", m_action}, 2, Err, "orvane-cli: split: N is missing\n"},
        {{"split", m_action, "0"}, 2, Err, "orvane-cli: split: The maximum number of e-mails per listing"},
        // Paths.
        {{"extract", m_missing}, 2, Err, "orvane-cli: extract: No such file or folder: " + m_missing + "\n"},
        {{"extract", "nosuchdir/"}, 2, Err, "orvane-cli: extract: No such file or folder: nosuchdir/\n"},
        {{"extract", "--domains", m_missing, m_source},
         2,
         Err,
         "orvane-cli: extract: cannot read the domain table " + m_missing + ": "},
        {{"extract", "-"}, 2, Err, "orvane-cli: extract: reading standard input (SOURCE -) needs -o FILE"},
        {{"show", m_missing}, 2, Err, "orvane-cli: show: Cannot read " + m_missing},
        {{"purge", m_action, "./act - Extracted.txt"},
         2,
         Err,
         "orvane-cli: purge: The action file list and the reference file list have to be two separate "
         "files.\n"},
        // Short forms, grouped flags, "--opt=value" and "--" (a list named like an option).
        {{"extract", "-yk", "-s", ";", m_source}, 0, Out, "3 e-mail addresses found. Output file is:\n"},
        {{"extract", "--separator=comma", "--yes", "--", "in.txt"},
         0,
         Out,
         "2 e-mail addresses found. Output file is:\n" + m_folder.file("in - Extracted.txt") + "\n"},
        {{"reformat", "--no-backup", "--separator=comma", m_action},
         0,
         Out,
         "Finished.\n2 entries in database:\n"},
        {{"show", "--entries-only", "--", "--entries-only"}, 0, Out, "b@y.com\na@x.com\n"},
        {{"split", "-y", "-s", "comma", m_action, "1"},
         0,
         Out,
         m_folder.file("act - Extracted_1.txt") + "\n"},
    };
    // A copy of the action list named --entries-only lets the "--" case show that a list can be
    // named like an option; it is made before the loop, so it has the list's original contents.
    std::filesystem::copy_file(m_action, m_folder.file("--entries-only"));
    // Cases run in order in one shared folder, so files written by earlier cases, and the action
    // list as reformat rewrote it, are still there for later ones.
    for (const Case& c : cases) {
        std::string line;
        // The joined arguments label any failure.
        for (const std::string& arg : c.args) {
            line += " " + arg;
        }
        const Result result = run(c.args);
        EXPECT_EQ(result.code, c.code) << line << "\n" << result.err;
        const std::string& text = c.stream == Out ? result.out : result.err;
        // substr stops at the text's end, so a text shorter than expected fails the comparison.
        EXPECT_EQ(text.substr(0, c.begins.size()), c.begins) << line;
        // A refusal must leave standard output empty, whatever it wrote to standard error.
        if (c.code == 2) {
            EXPECT_EQ(result.out, "") << line;
        }
    }
}

TEST_F(CommandLineTest, ExtractHelpListsTheReadingOptionsAndEveryHelpTheExitCodes) {
    // The extract help must name each reading and output option, with its short form where one is
    // listed.
    const Result extract = run({"extract", "--help"});
    for (const char* option : {"-r, --recursive", "--documents", "--decode", "--skip-unreadable",
                               "-o, --output=FILE", "--sources=FILE", "-y, --yes", "--progress"}) {
        EXPECT_NE(extract.out.find(option), std::string::npos) << option;
    }
    std::vector<std::vector<std::string>> helps{{"--help"}};
    // The program help plus one help per declared command, so a command added to the table is
    // checked too.
    for (const CommandDeclaration& command : allCommands()) {
        helps.push_back({std::string(command.name), "--help"});
    }
    for (const auto& args : helps) {
        const Result help = run(args);
        // Both exit codes must be explained in every help, with these exact words.
        EXPECT_NE(help.out.find("Exit status:\n  0  done"), std::string::npos) << args[0];
        EXPECT_NE(help.out.find("\n  2  refused, failed or misused"), std::string::npos) << args[0];
    }
}

// Unlike the fixture's tests, this runs the built program through bash, so it checks the real
// executable's output and that it writes nothing to standard error.
TEST(ProgramVersion, IsTheProjectVersion) {
    for (const char* flag : {"--version", "-V"}) {
        // The double quotes keep the value of $CLI as one word even if it contains spaces.
        const Result result = test::runShell("\"$CLI\" " + std::string(flag));
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.out, std::string("orvane-cli ") + ORVANE_PROJECT_VERSION + "\n");
        EXPECT_EQ(result.err, "");
    }
}

} // namespace
} // namespace orvane::cli
