/*
 * Builds the program's help, each command's help and the version text. programHelp lists every
 * command from allCommands with its summary, then the two program options. commandHelp gives a
 * usage line made from the command's operand names, its summary and description, then each option
 * it offers. Both lay out their entries through appendOption and end with exitStatusText.
 * appendOption puts the names two spaces in and starts the help at column 24, wrapped at spaces
 * within 80 columns.
 */
#include "cli/help_text.h"

#include <orvane/version.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace orvane::cli {

namespace {

constexpr std::size_t kHelpColumn = 24;
constexpr std::size_t kLineWidth = 80;

// "  -s, --separator=S" padded to the help column, then the help wrapped beneath it.
void appendOption(std::string& text, std::string_view names, std::string_view help) {
    std::string line = "  " + std::string(names);
    const std::size_t width = kLineWidth - kHelpColumn;
    // The names plus a two-space gap must fit before the help column. "  -s,
    // --separator=SEPARATOR" is 27 characters, so it gets a line of its own and its help starts on
    // the next line at column 24.
    if (line.size() + 2 > kHelpColumn) {
        text += line + "\n";
        line.clear();
    }
    line.resize(kHelpColumn, ' ');
    while (!help.empty()) {
        std::size_t cut = help.size();
        if (cut > width) {
            // A piece longer than 56 columns ends at its last space at or before column 56. A word
            // with no space in reach is cut hard at 56.
            cut = help.rfind(' ', width);
            cut = cut == std::string_view::npos ? width : cut;
        }
        line += help.substr(0, cut);
        text += line + "\n";
        // This also drops the space at the cut. On the last piece the cut equals the size, so the
        // minimum keeps the removal in range.
        help.remove_prefix(std::min(help.size(), cut + 1));
        line.assign(kHelpColumn, ' ');
    }
}

std::string optionNames(const OptionDeclaration& option) {
    // Four spaces take the place of "-s, " so that long names line up whether or not a short name
    // exists.
    std::string names = option.shortName != '\0' ? std::string("-") + option.shortName + ", " : "    ";
    // Appended piece by piece: `"--" + std::string(...)` makes GCC 12 warn (-Wrestrict) in Release.
    names += "--";
    names += option.longName;
    if (!option.valueName.empty()) {
        names += '=';
        names += option.valueName;
    }
    return names;
}

std::string usageLine(const CommandDeclaration& command) {
    std::string line = "orvane-cli " + std::string(command.name) + " [OPTIONS]";
    for (const std::string_view operand : command.operands) {
        line += ' ';
        line += operand;
    }
    return line;
}

} // namespace

std::string programHelp() {
    std::string text = "Usage: orvane-cli COMMAND [OPTIONS] ARGUMENTS\n"
                       "  or:  orvane-cli -h | --help | -V | --version\n"
                       "Harvest e-mail addresses out of files and manage the address lists they make.\n\n"
                       "Commands:\n";
    for (const CommandDeclaration& command : allCommands()) {
        appendOption(text, command.name, command.summary);
    }
    text += "\nOptions:\n";
    appendOption(text, "-h, --help", "print this help and exit");
    appendOption(text, "-V, --version", "print the version and exit");
    text += "\n'orvane-cli COMMAND --help' describes a command and its options.\n\n";
    text += exitStatusText();
    return text;
}

std::string commandHelp(const CommandDeclaration& command) {
    std::string text = "Usage: " + usageLine(command) + "\n";
    std::string summary(command.summary);
    // The first letter is raised to upper case and a full stop is added, which turns the summary
    // into a sentence.
    summary.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(summary.front())));
    text += summary + ".\n\n";
    text += std::string(command.description) + "\n\nOptions:\n";
    for (const CommandOption& offered : command.options) {
        const OptionDeclaration& option = declaredOption(offered.id);
        // The command's own help for an option wins when it is not empty; otherwise the option's
        // declared help is used.
        appendOption(text, optionNames(option), offered.help.empty() ? option.help : offered.help);
    }
    text += "\n";
    text += exitStatusText();
    return text;
}

std::string versionText() {
    return std::string("orvane-cli ") + kVersion + "\n";
}

} // namespace orvane::cli
