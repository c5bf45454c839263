// The bash completion script, run by bash on the words of a command line.
#include "cli/bash_completion.h"

#include "shell_harness.h"

#include <gtest/gtest.h>

namespace orvane::cli {
namespace {

TEST(BashCompletion, CompletesCommandsOptionsAndSeparatorValues) {
    const orvane::test::TempFolder folder;
    // The script is saved as a file named orvane-cli, so bash can source it by that path.
    const std::string script = folder.write("orvane-cli", bashCompletionScript());
    struct Case {
        std::vector<std::string> words; // the last one is being completed
        std::string expected;
    };
    // Each expected value is COMPREPLY joined with single spaces; an empty one means the function
    // offered nothing.
    const std::vector<Case> cases = {
        {{"orvane-cli", "re"}, "reformat"},
        {{"orvane-cli", ""}, "extract show purge merge reformat split clean -h --help -V --version"},
        {{"orvane-cli", "extract", "--sep"}, "--separator"},
        {{"orvane-cli", "extract", "-r", "--s"}, "--skip-unreadable --separator --sources --strict"},
        {{"orvane-cli", "split", "--separator", ""}, "line semicolon comma"},
        {{"orvane-cli", "merge", "-s", "c"}, "comma"},
        {{"orvane-cli", "clean", "--typos", ""}, "report fix"},
        {{"orvane-cli", "purge", "--separator", "=", "se"}, "semicolon"},
        {{"orvane-cli", "purge", "--"}, "--separator --no-backup --progress --no-progress --help"},
        {{"orvane-cli", "show", "-"}, "--entries-only -h --help"},
        {{"orvane-cli", "extract", "--domains", ""}, ""}, // file names, from bash itself
        {{"orvane-cli", "extract", ""}, ""},
    };
    for (const Case& c : cases) {
        std::string words;
        for (const std::string& word : c.words) {
            // Quoting keeps empty words and a lone "=" as array elements of their own.
            words += " " + test::shellQuoted(word);
        }
        // Sources the script, sets COMP_WORDS and sets COMP_CWORD to the last word's index (three
        // words give 2), then calls _orvane_cli and prints the replies on one line.
        const test::Result result =
            test::runShell("source " + test::shellQuoted(script) + "\nCOMP_WORDS=(" + words +
                           ")\nCOMP_CWORD=" + std::to_string(c.words.size() - 1) +
                           "\n_orvane_cli\necho \"${COMPREPLY[*]}\"");
        // Standard error is shown on a mismatch, so an error bash reports while running the script
        // is visible.
        EXPECT_EQ(result.out, c.expected + "\n") << words << "\n" << result.err;
    }
}

} // namespace
} // namespace orvane::cli
