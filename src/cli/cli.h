#pragma once

#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

namespace orvane::cli {

// Exit codes shared by every command, grep-like.
inline constexpr int kExitDone = 0;    // done: a list was written (even an empty one), or shown
inline constexpr int kExitNothing = 1; // extract found nothing (nothing written), or show read an empty list
inline constexpr int kExitFailed = 2;  // refused, failed or misused (message on stderr)
// Interrupted by the user (Ctrl+C), as a shell on Linux reports a command that SIGINT ended.
inline constexpr int kExitInterrupted = 130;

// Runs orvane-cli with its arguments (without the program name). `programFolder` is where the
// default domains.ini is looked for. `terminal` says whether stderr is a terminal (progress lines).
// `input` is standard input (extract -); none: standard input reads as empty.
struct Invocation {
    std::vector<std::string> args;
    std::string programFolder;
    bool terminal = false;
    std::istream* input = nullptr;
    // The shortest time between two drawings of the progress line; lowered only by tests.
    std::chrono::milliseconds progressInterval{100};
    // Asked between the steps of an extraction: true once the user interrupted the run where an
    // interrupt is a request rather than the end of the process (Ctrl+C in a Windows console). The run
    // then stops as cancelled, says nothing more and ends with kExitInterrupted. Null: never.
    bool (*interrupted)() = nullptr;
};

int run(const Invocation& invocation, std::ostream& out, std::ostream& err);

} // namespace orvane::cli
