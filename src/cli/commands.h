#pragma once

#include "cli/cli.h"
#include "cli/command_line.h"

#include <iosfwd>
#include <string_view>

namespace orvane::cli {

// One function per command, given its checked arguments.
int runExtract(const ParsedCommand& arguments, const Invocation& invocation, std::ostream& out,
               std::ostream& err);
int runShow(const ParsedCommand& arguments, const Invocation& invocation, std::ostream& out,
            std::ostream& err);
int runListOperation(const ParsedCommand& arguments, const Invocation& invocation, std::ostream& out,
                     std::ostream& err);

// Starts a message on stderr: "orvane-cli: COMMAND: ".
std::ostream& errorLine(std::ostream& err, const ParsedCommand& arguments);
// A whole message on stderr: errorLine, `text` with its control characters shown escaped (its line
// breaks kept, see terminalText), and a line end.
void printError(std::ostream& err, const ParsedCommand& arguments, std::string_view text);
// Whether a progress line is drawn: --progress, --no-progress, else when stderr is a terminal.
bool wantsProgress(const ParsedCommand& arguments, const Invocation& invocation);
// The errno of a failed write to `out` when it is standard output (0 when unknown).
int outputError(std::ostream& out);

} // namespace orvane::cli
