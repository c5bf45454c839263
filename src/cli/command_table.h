#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace orvane::cli {

// Every option of orvane-cli, declared once: the parser, the help texts and the bash completion are
// all made from these tables.
enum class OptionId {
    Help,
    KeepDoubles,
    Separator,
    Domains,
    Yes,
    Recursive,
    Documents,
    Decode,
    SkipUnreadable,
    Output,
    Sources,
    Strict,
    Rejected,
    NoBackup,
    EntriesOnly,
    Progress,
    NoProgress,
    Roles,
    Disposable,
    Typos,
    Exclude,
    Mx,
    DnsServer,
    Report,
    DryRun,
};

struct OptionDeclaration {
    OptionId id;
    char shortName;             // '\0': none
    std::string_view longName;  // without the leading "--"
    std::string_view valueName; // empty: a flag that takes no value
    std::string_view help;
    std::span<const std::string_view> values; // the fixed values it takes (completion), if any
};

// An option as one command offers it; `help` replaces the option's own text when not empty.
struct CommandOption {
    OptionId id;
    std::string_view help = {};
};

enum class CommandId { Extract, Show, Purge, Merge, Reformat, Split, Clean };

struct CommandDeclaration {
    CommandId id;
    std::string_view name;
    std::span<const std::string_view> operands; // each one required, in this order
    std::string_view summary;                   // one line, for the program's help
    std::string_view description;               // the paragraphs of the command's own help
    std::span<const CommandOption> options;
};

std::span<const OptionDeclaration> allOptions();
const OptionDeclaration& declaredOption(OptionId id);
std::span<const CommandDeclaration> allCommands();
const CommandDeclaration* findCommand(std::string_view name);

// The exit codes, as every help text ends.
std::string_view exitStatusText();

} // namespace orvane::cli
