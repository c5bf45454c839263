// orvane-cli purge, merge, reformat and split: the List manager's operations for scripts, with the
// window's defaults (one entry per line, backup made, doubles deleted) and its texts.
#include "cli/commands.h"
#include "cli/separator_option.h"

#include "engine/lists/list_operations.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::cli {

namespace {

enum Flag : unsigned { kSeparatorFlag = 1, kNoBackupFlag = 2, kKeepDoublesFlag = 4, kYesFlag = 8 };

struct ListCommand {
    std::string_view usage;
    unsigned flags;
    std::size_t positionals;
};

constexpr ListCommand kPurge{"orvane-cli purge    [--separator S] [--no-backup] ACTION REFERENCE",
                             kSeparatorFlag | kNoBackupFlag, 2};
constexpr ListCommand kMerge{
    "orvane-cli merge    [--separator S] [--no-backup] [--keep-doubles] ACTION REFERENCE",
    kSeparatorFlag | kNoBackupFlag | kKeepDoublesFlag, 2};
constexpr ListCommand kReformat{"orvane-cli reformat [--separator S] [--no-backup] [--keep-doubles] ACTION",
                                kSeparatorFlag | kNoBackupFlag | kKeepDoublesFlag, 1};
constexpr ListCommand kSplit{"orvane-cli split    [--separator S] [--yes] ACTION N",
                             kSeparatorFlag | kYesFlag, 2};

struct ListArguments {
    ListOperationOptions options;
    bool yes = false;
    std::vector<std::string> positionals;
};

std::optional<ListArguments> parseArguments(const ListCommand& command, const Invocation& invocation,
                                            std::ostream& err) {
    ListArguments parsed;
    const std::vector<std::string>& args = invocation.args;
    const auto misuse = [&](const std::string& problem) {
        err << "orvane-cli: " << problem << "\nusage: " << command.usage
            << "\nS is line, semicolon or comma (also ; and ,).\n";
        return std::nullopt;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || !arg.starts_with("--")) {
            parsed.positionals.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--separator" && (command.flags & kSeparatorFlag) != 0) {
            if (i + 1 == args.size()) {
                return misuse("--separator needs a value");
            }
            const auto separator = parseSeparatorOption(args[++i]);
            if (!separator) {
                return misuse("unknown separator '" + args[i] + "'");
            }
            parsed.options.separator = *separator;
        } else if (arg == "--no-backup" && (command.flags & kNoBackupFlag) != 0) {
            parsed.options.backup = false;
        } else if (arg == "--keep-doubles" && (command.flags & kKeepDoublesFlag) != 0) {
            parsed.options.deleteDoubles = false;
        } else if (arg == "--yes" && (command.flags & kYesFlag) != 0) {
            parsed.yes = true;
        } else {
            return misuse("unknown option '" + arg + "'");
        }
    }
    if (parsed.positionals.size() != command.positionals) {
        return misuse("wrong number of arguments");
    }
    return parsed;
}

// Answers the split's "Overwrite?" from --yes; the CLI shows no progress.
class CommandLineObserver final : public ListOperationObserver {
public:
    explicit CommandLineObserver(bool yes) : m_yes(yes) {}
    bool confirmOverwrite(std::string_view) override { return m_yes; }

private:
    bool m_yes;
};

// Two spellings of one file are refused too (the window compares the path texts only).
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return a == b || std::filesystem::equivalent(a, b, error);
}

int report(const ListOperationResult& result, std::ostream& out, std::ostream& err) {
    switch (result.outcome) {
    case ListOperationOutcome::Done:
        out << result.message << '\n' << countLabel(result.reloaded.size()) << '\n';
        return result.reloaded.isEmptyList() ? kExitNothing : kExitDone;
    case ListOperationOutcome::Declined:
        err << "orvane-cli: " << listtext::kOverwriteSplit.substr(0, listtext::kOverwriteSplit.find('\n'))
            << " Use --yes to replace it.\n";
        return kExitFailed;
    case ListOperationOutcome::Refused:
    case ListOperationOutcome::Cancelled:
    case ListOperationOutcome::Failed:
        break;
    }
    err << "orvane-cli: " << result.message << '\n';
    return kExitFailed;
}

int runWithReference(const ListCommand& command, const Invocation& invocation, std::ostream& out,
                     std::ostream& err, bool merge) {
    const auto arguments = parseArguments(command, invocation, err);
    if (!arguments) {
        return kExitFailed;
    }
    const std::string& action = arguments->positionals[0];
    const std::string& reference = arguments->positionals[1];
    if (!reference.empty() && sameFile(action, reference)) {
        err << "orvane-cli: " << listtext::kSeparateFiles << '\n';
        return kExitFailed;
    }
    CommandLineObserver observer(false);
    return report(merge ? mergeLists(action, reference, arguments->options, observer)
                        : purgeReferenced(action, reference, arguments->options, observer),
                  out, err);
}

} // namespace

int runPurge(const Invocation& invocation, std::ostream& out, std::ostream& err) {
    return runWithReference(kPurge, invocation, out, err, false);
}

int runMerge(const Invocation& invocation, std::ostream& out, std::ostream& err) {
    return runWithReference(kMerge, invocation, out, err, true);
}

int runReformat(const Invocation& invocation, std::ostream& out, std::ostream& err) {
    const auto arguments = parseArguments(kReformat, invocation, err);
    if (!arguments) {
        return kExitFailed;
    }
    CommandLineObserver observer(false);
    return report(reformatActionList(arguments->positionals[0], arguments->options, observer), out, err);
}

int runSplit(const Invocation& invocation, std::ostream& out, std::ostream& err) {
    const auto arguments = parseArguments(kSplit, invocation, err);
    if (!arguments) {
        return kExitFailed;
    }
    const MaximumPerList maximum = parseMaximumPerList(arguments->positionals[1]);
    if (maximum.refusal) {
        err << "orvane-cli: " << *maximum.refusal << '\n';
        return kExitFailed;
    }
    CommandLineObserver observer(arguments->yes);
    const ListOperationResult result =
        splitActionList(arguments->positionals[0], maximum.value, arguments->options, observer);
    if (result.outcome != ListOperationOutcome::Done) {
        return report(result, out, err);
    }
    for (const std::string& path : result.writtenFiles) {
        out << path << '\n';
    }
    return kExitDone;
}

} // namespace orvane::cli
