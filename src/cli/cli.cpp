#include "cli/cli.h"

#include "cli/commands.h"

#include <ostream>
#include <string_view>

namespace orvane::cli {

namespace {

using Command = int (*)(const Invocation&, std::ostream&, std::ostream&);

struct CommandEntry {
    std::string_view name;
    Command run;
};

constexpr CommandEntry kCommands[] = {
    {"extract", runExtract}, {"show", runShow},         {"purge", runPurge},
    {"merge", runMerge},     {"reformat", runReformat}, {"split", runSplit},
};

constexpr std::string_view kUsage =
    "usage:\n"
    "  orvane-cli extract  [--keep-doubles] [--separator S] [--domains FILE] [--yes] SOURCE\n"
    "  orvane-cli show     LIST\n"
    "  orvane-cli purge    [--separator S] [--no-backup] ACTION REFERENCE\n"
    "  orvane-cli merge    [--separator S] [--no-backup] [--keep-doubles] ACTION REFERENCE\n"
    "  orvane-cli reformat [--separator S] [--no-backup] [--keep-doubles] ACTION\n"
    "  orvane-cli split    [--separator S] [--yes] ACTION N\n"
    "S is line, semicolon or comma (also ; and ,).\n";

} // namespace

int run(const Invocation& invocation, std::ostream& out, std::ostream& err) {
    if (invocation.args.empty()) {
        err << kUsage;
        return kExitFailed;
    }
    const std::string_view name = invocation.args.front();
    if (name == "--help" || name == "-h" || name == "help") {
        out << kUsage;
        return kExitDone;
    }
    for (const CommandEntry& command : kCommands) {
        if (command.name == name) {
            Invocation rest = invocation;
            rest.args.erase(rest.args.begin());
            return command.run(rest, out, err);
        }
    }
    err << "orvane-cli: unknown command '" << name << "'\n" << kUsage;
    return kExitFailed;
}

} // namespace orvane::cli
