#pragma once

// Running orvane-cli in tests: in-process through run() with string streams, or the built program
// through bash with its streams captured.
#include "cli/cli.h"

#include "support/temp_folder.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace orvane::cli::test {

struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

struct RunOptions {
    std::string programFolder;
    const std::string* input = nullptr; // standard input
    bool terminal = false;
    std::chrono::milliseconds progressInterval{100};
};

inline Result runCli(std::vector<std::string> args, const RunOptions& options = {}) {
    Invocation invocation;
    invocation.args = std::move(args);
    invocation.programFolder = options.programFolder;
    invocation.terminal = options.terminal;
    invocation.progressInterval = options.progressInterval;
    std::istringstream input(options.input != nullptr ? *options.input : std::string());
    invocation.input = &input;
    std::ostringstream out;
    std::ostringstream err;
    const int code = run(invocation, out, err);
    return {code, out.str(), err.str()};
}

// A word for the shell, in single quotes.
inline std::string shellQuoted(const std::string& word) {
    std::string text = "'";
    for (const char c : word) {
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return text + "'";
}

// Runs `script` with bash; "$CLI" is the built orvane-cli. Its exit code is the script's.
inline Result runShell(const std::string& script) {
    const orvane::test::TempFolder capture;
    const std::string file =
        capture.write("script.sh", "CLI=" + shellQuoted(ORVANE_CLI_PATH) + "\n" + script + "\n");
    const std::string command = "bash " + shellQuoted(file) + " > " + shellQuoted(capture.file("out")) +
                                " 2> " + shellQuoted(capture.file("err")) + " < /dev/null";
    const int status = std::system(command.c_str());
    Result result;
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = orvane::test::readFile(capture.file("out"));
    result.err = orvane::test::readFile(capture.file("err"));
    return result;
}

} // namespace orvane::cli::test
