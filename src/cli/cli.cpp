/*
 * Runs one orvane-cli invocation and turns every way it can end into an exit code. run hands
 * dispatch to runGuarded, which turns any exception into a one-line message. dispatch answers help
 * and version, refuses unknown commands with a suggestion, parses the rest with parseCommandLine
 * and routes the command to its runner. It records the command it found in a pointer that run,
 * runGuarded and checkOutput share, so later messages name that command. checkOutput then flushes
 * standard output and reports a failed write.
 */
#include "cli/cli.h"

#include "cli/commands.h"
#include "cli/descriptor_output.h"
#include "cli/help_text.h"
#include "cli/terminal_text.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <ostream>
#include <string_view>

namespace orvane::cli {

namespace {

constexpr std::string_view kCommandNames = "extract, show, purge, merge, reformat or split";

// Every misuse ends with the same hint line and exit code 2, e.g. "Try 'orvane-cli extract --help'
// for more information."
int misuse(std::ostream& err, std::string_view prefix, std::string_view problem,
           std::string_view helpCommand) {
    err << prefix << terminalText(problem, true) << "\nTry '" << helpCommand
        << " --help' for more information.\n";
    return kExitFailed;
}

// extract and show have runners of their own; every other command goes to runListOperation.
int runCommand(const ParsedCommand& arguments, const Invocation& invocation, std::ostream& out,
               std::ostream& err) {
    switch (arguments.command().id) {
    case CommandId::Extract:
        return runExtract(arguments, invocation, out, err);
    case CommandId::Show:
        return runShow(arguments, invocation, out, err);
    default:
        break;
    }
    return runListOperation(arguments, invocation, out, err);
}

// The command's whole run: an allocation failure or any other exception ends in a message.
// `command` is the command being run, once known.
int runGuarded(const CommandDeclaration* const& command, std::ostream& err, const auto& body) {
    const auto prefix = [&] {
        return command != nullptr ? "orvane-cli: " + std::string(command->name) + ": "
                                  : std::string("orvane-cli: ");
    };
    try {
        return body();
    } catch (const std::bad_alloc&) {
        err << prefix() << "out of memory; the command was stopped\n";
    } catch (const std::exception& error) {
        err << prefix() << terminalText(error.what(), true) << "\n";
    } catch (...) {
        err << prefix() << "stopped by an unknown failure\n";
    }
    return kExitFailed;
}

// A failed write to standard output is a failure (a full disk); a closed pipe ends quietly.
int checkOutput(int code, const CommandDeclaration* command, std::ostream& out, std::ostream& err) {
    out.flush();
    if (out.good()) {
        return code;
    }
    const int error = outputError(out);
    // A closed pipe (EPIPE) keeps the command's own code, as does a run that already failed and
    // said why. Only other write errors add a message and give code 2.
    if (error == EPIPE || code == kExitFailed) {
        return code;
    }
    err << "orvane-cli: " << (command != nullptr ? std::string(command->name) + ": " : std::string())
        << "cannot write to standard output: " << (error != 0 ? std::strerror(error) : "the write failed")
        << "\n";
    return kExitFailed;
}

int dispatch(const Invocation& invocation, std::ostream& out, std::ostream& err,
             const CommandDeclaration*& command) {
    const std::vector<std::string>& args = invocation.args;
    if (args.empty()) {
        return misuse(err, "orvane-cli: ", "a COMMAND is missing: " + std::string(kCommandNames),
                      "orvane-cli");
    }
    const std::string& first = args.front();
    if (first == "-h" || first == "--help" || first == "help") {
        // 'help extract' shows that command's help; an unknown word after help, or no word at all,
        // shows the program's help.
        const CommandDeclaration* about = args.size() > 1 ? findCommand(args[1]) : nullptr;
        out << (about != nullptr ? commandHelp(*about) : programHelp());
        return kExitDone;
    }
    if (first == "-V" || first == "--version") {
        out << versionText();
        return kExitDone;
    }
    command = findCommand(first);
    if (command == nullptr) {
        // A word starting with '-' is matched only against --help and --version, any other word
        // against every command name. So 'extrct' gets "did you mean 'extract'?".
        std::vector<std::string> candidates;
        const bool option = first.starts_with("-");
        if (option) {
            candidates = {"--help", "--version"};
        } else {
            for (const CommandDeclaration& known : allCommands()) {
                candidates.emplace_back(known.name);
            }
        }
        std::string problem = (option ? "unknown option '" : "unknown command '") + first + "'";
        if (const auto hint = closestMatch(first, candidates)) {
            problem += "; did you mean '" + *hint + "'?";
        }
        return misuse(err, "orvane-cli: ", problem, "orvane-cli");
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    ParseResult parsed = parseCommandLine(*command, rest);
    if (!parsed.parsed) {
        return misuse(err, "orvane-cli: " + std::string(command->name) + ": ", parsed.error,
                      "orvane-cli " + std::string(command->name));
    }
    // --help after a command wins over every other option and over absent operands, which
    // parseCommandLine does not check when it is set.
    if (parsed.parsed->has(OptionId::Help)) {
        out << commandHelp(*command);
        return kExitDone;
    }
    return runCommand(*parsed.parsed, invocation, out, err);
}

} // namespace

std::ostream& errorLine(std::ostream& err, const ParsedCommand& arguments) {
    return err << "orvane-cli: " << arguments.command().name << ": ";
}

void printError(std::ostream& err, const ParsedCommand& arguments, std::string_view text) {
    errorLine(err, arguments) << terminalText(text, true) << "\n";
}

bool wantsProgress(const ParsedCommand& arguments, const Invocation& invocation) {
    // --no-progress wins over --progress; with neither, progress is drawn only when stderr is a
    // terminal.
    if (arguments.has(OptionId::NoProgress)) {
        return false;
    }
    return arguments.has(OptionId::Progress) || invocation.terminal;
}

int outputError(std::ostream& out) {
    // Only a DescriptorOutput buffer keeps an error number. Any other stream gives 0, which
    // checkOutput reports as 'the write failed'.
    const auto* descriptor = dynamic_cast<const DescriptorOutput*>(out.rdbuf());
    return descriptor != nullptr ? descriptor->error() : 0;
}

int run(const Invocation& invocation, std::ostream& out, std::ostream& err) {
    const CommandDeclaration* command = nullptr;
    const int code = runGuarded(command, err, [&] { return dispatch(invocation, out, err, command); });
    return checkOutput(code, command, out, err);
}

} // namespace orvane::cli
