#include "cli/standard_streams.h"

#include <csignal>
#include <sys/ioctl.h>
#include <unistd.h>

namespace orvane::cli {

std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

StandardStreams::StandardStreams() {
    // A closed pipe (| head) shows up as EPIPE on the next write and ends the command quietly.
    std::signal(SIGPIPE, SIG_IGN);
}

StandardStreams::~StandardStreams() = default;

bool interruptRequested() {
    return false;
}

bool standardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

std::size_t terminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) {
        return size.ws_col - 1u;
    }
    return 79;
}

} // namespace orvane::cli
