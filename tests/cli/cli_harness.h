#pragma once

// Running orvane-cli in tests: in-process through run() with string streams (shell_harness.h runs
// the built program through bash).
#include "cli/cli.h"

#include "support/temp_folder.h"

#include <sstream>
#include <string>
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

} // namespace orvane::cli::test
