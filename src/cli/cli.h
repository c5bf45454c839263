#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace orvane::cli {

// Exit codes shared by every command.
inline constexpr int kExitDone = 0;
inline constexpr int kExitNothing = 1; // nothing found, or an empty list
inline constexpr int kExitFailed = 2;  // refused, failed or misused (message on stderr)

// Runs orvane-cli with its arguments (without the program name). `programFolder` is where the
// default domains.ini is looked for. `terminal` says whether stderr is a terminal (progress lines).
struct Invocation {
    std::vector<std::string> args;
    std::string programFolder;
    bool terminal = false;
};

int run(const Invocation& invocation, std::ostream& out, std::ostream& err);

} // namespace orvane::cli
