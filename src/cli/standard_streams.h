#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orvane::cli {

// The process's side of orvane-cli that each system does its own way: its arguments, its standard
// streams and the terminal they may be. One implementation per system (cli/posix, cli/windows).

// The arguments after the program's name, as UTF-8 on Windows (as given on POSIX).
std::vector<std::string> programArguments(int argc, char** argv);

// Readies the standard streams for the whole run and puts back what it changed at its end: standard
// input and output carry bytes exactly as they are (no line ends changed), a closed pipe shows up as
// a failed write, a console shows UTF-8 text, and Ctrl+C ends the run as an interrupt ends it on
// Linux (exit status 130): at once on POSIX systems, through interruptRequested() in a Windows
// console.
class StandardStreams {
public:
    StandardStreams();
    ~StandardStreams();
    StandardStreams(const StandardStreams&) = delete;
    StandardStreams& operator=(const StandardStreams&) = delete;

private:
    unsigned m_consoleCodePage = 0;
};

// True once Ctrl+C or Ctrl+Break asked a Windows console program to stop: the run then stops at its
// next step and ends with status 130. Always false on POSIX systems, where SIGINT ends the process
// (after its pending temporary files are removed).
bool interruptRequested();

// True when standard error is a terminal (a console) that a progress line may redraw.
bool standardErrorIsTerminal();
// The columns a progress line may fill on standard error's terminal.
std::size_t terminalColumns();

} // namespace orvane::cli
