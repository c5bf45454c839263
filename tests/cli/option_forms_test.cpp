// Which arguments are options: "-x" and "--long" on every system, as the help shows them. An argument
// that starts with "/" is a path (on Windows a rooted one, "/data/mail"), for every command.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane::cli {
namespace {

TEST(OptionForms, ArgumentsStartingWithSlashArePathsForEveryCommand) {
    for (const CommandDeclaration& command : allCommands()) {
        SCOPED_TRACE(std::string(command.name));
        std::vector<std::string> operands;
        for (std::size_t i = 0; i < command.operands.size(); ++i) {
            operands.push_back("/data/mail" + std::to_string(i));
        }
        const ParseResult result = parseCommandLine(command, operands);
        ASSERT_TRUE(result.parsed) << result.error;
        EXPECT_EQ(result.parsed->operands(), operands);
    }
}

TEST(OptionForms, SlashFormsOfOptionsAreNotOptions) {
    // "/h" and "/?" are no help requests, "/o:x" no output: each is an operand (here one too many).
    const CommandDeclaration& extract = *findCommand("extract");
    for (const std::string form : {"/h", "/?", "/o:x", "/help"}) {
        const ParseResult result = parseCommandLine(extract, {"/data/mail", form});
        EXPECT_FALSE(result.parsed) << form;
        EXPECT_NE(result.error.find("'" + form + "'"), std::string::npos) << result.error;
        EXPECT_EQ(result.error.find("unknown option"), std::string::npos) << result.error;
    }
}

} // namespace
} // namespace orvane::cli
