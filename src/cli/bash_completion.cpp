/*
 * Builds the bash completion script for orvane-cli as one string from the command and option
 * tables. bashCompletionScript writes a shell function whose case patterns come from the helpers
 * here: the command names, a branch for each option with fixed values, one branch for options
 * taking a free value, and each command's option words. The function it writes first finds the
 * command among the typed words. It then completes an option's value right after that option, or
 * option names after a '-'. Otherwise it replies nothing, so bash's default file completion takes
 * over.
 */
#include "cli/bash_completion.h"

#include "cli/command_table.h"

#include <algorithm>
#include <span>

namespace orvane::cli {

namespace {

// Appends `word` to a list of words joined by `glue`. (Also keeps GCC 12 from a false -Wrestrict
// warning on `(empty ? "" : glue) + std::string(word)`.)
void appendWord(std::string& words, std::string_view glue, std::string_view word) {
    // Only a non-empty list gets the glue first, so joining 'a' then 'b' with ' ' gives 'a b',
    // with no leading separator.
    if (!words.empty()) {
        words += glue;
    }
    words += word;
}

// Space-separated names of every command in table order. They serve as a compgen word list as they
// are, and as a case pattern once the spaces become '|'.
std::string commandNames() {
    std::string names;
    for (const CommandDeclaration& command : allCommands()) {
        appendWord(names, " ", command.name);
    }
    return names;
}

// Lists every option the command offers, short form before long, each followed by a space. The
// last space is dropped so the list fits inside a quoted compgen -W argument.
std::string optionWords(const CommandDeclaration& command) {
    std::string words;
    for (const CommandOption& offered : command.options) {
        const OptionDeclaration& option = declaredOption(offered.id);
        if (option.shortName != '\0') {
            words += std::string("-") + option.shortName + " ";
        }
        words += "--" + std::string(option.longName) + " ";
    }
    words.pop_back();
    return words;
}

// An option's names as a case pattern: "-s|--separator".
std::string optionPattern(const OptionDeclaration& option) {
    // The short form comes first when there is one; an option with only a long name yields just
    // '--name'.
    std::string pattern;
    if (option.shortName != '\0') {
        appendWord(pattern, "|", std::string("-") + option.shortName);
    }
    appendWord(pattern, "|", "--" + std::string(option.longName));
    return pattern;
}

// The options that take a value of any kind (a file, a number), as one case pattern.
std::string freeValuePattern() {
    std::string pattern;
    for (const OptionDeclaration& option : allOptions()) {
        if (!option.valueName.empty() && option.values.empty()) {
            appendWord(pattern, "|", optionPattern(option));
        }
    }
    return pattern;
}

// The fixed values of an option that need no quoting on a command line.
std::string plainWords(std::span<const std::string_view> values) {
    std::string words;
    for (const std::string_view value : values) {
        // Only values made of the letters a to z pass. A value such as ';' or ',' would need
        // quoting in the shell, so it is not offered.
        if (std::all_of(value.begin(), value.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
            appendWord(words, " ", value);
        }
    }
    return words;
}

// A case branch per option with fixed values, offering them.
std::string fixedValueBranches() {
    std::string branches;
    for (const OptionDeclaration& option : allOptions()) {
        // An option whose value comes from a fixed list gets its own branch. Options with free
        // values are gathered by freeValuePattern into one branch with an empty reply.
        if (!option.valueName.empty() && !option.values.empty()) {
            branches += "    " + optionPattern(option) + ")\n        COMPREPLY=($(compgen -W \"" +
                        plainWords(option.values) + "\" -- \"$cur\"))\n        return ;;\n";
        }
    }
    return branches;
}

} // namespace

std::string bashCompletionScript() {
    const std::string commands = commandNames();
    // 'extract show' becomes 'extract|show', one case alternative per command, so the first typed
    // command word ends the search loop.
    std::string commandPattern = commands;
    std::replace(commandPattern.begin(), commandPattern.end(), ' ', '|');

    std::string script = "# bash completion for orvane-cli\n"
                         "_orvane_cli() {\n"
                         "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                         "    local command=\"\" i\n"
                         "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
                         "        case \"${COMP_WORDS[i]}\" in\n"
                         "        " +
                         commandPattern +
                         ") command=\"${COMP_WORDS[i]}\"; break ;;\n"
                         "        esac\n"
                         "    done\n"
                         "    if [[ -z $command ]]; then\n"
                         "        COMPREPLY=($(compgen -W \"" +
                         commands +
                         " -h --help -V --version\" -- \"$cur\"))\n"
                         "        return\n"
                         "    fi\n"
                         "    # --option=VALUE: bash splits the word at \"=\".\n"
                         "    if [[ $prev == = && $COMP_CWORD -ge 2 ]]; then\n"
                         "        prev=\"${COMP_WORDS[COMP_CWORD-2]}\"\n"
                         "    elif [[ $cur == = ]]; then\n"
                         "        prev=\"$prev\" cur=\"\"\n"
                         "    fi\n"
                         "    case \"$prev\" in\n" +
                         fixedValueBranches() + "    " + freeValuePattern() +
                         ")\n"
                         "        COMPREPLY=()\n"
                         "        return ;;\n"
                         "    esac\n"
                         "    if [[ $cur == -* ]]; then\n"
                         "        local options\n"
                         "        case $command in\n";
    // One case branch per command, so only the options of the command found earlier on the line
    // are offered.
    for (const CommandDeclaration& command : allCommands()) {
        script += "        " + std::string(command.name) + ") options=\"" + optionWords(command) + "\" ;;\n";
    }
    script += "        esac\n"
              "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
              "        return\n"
              "    fi\n"
              "    COMPREPLY=()\n"
              "}\n"
              "# An empty reply falls back to file and folder names.\n"
              "complete -o default -F _orvane_cli orvane-cli\n";
    return script;
}

} // namespace orvane::cli
