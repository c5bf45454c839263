#pragma once

// Running the built orvane-cli in tests through bash, with its streams captured.
#include "cli_harness.h"

#include "support/temp_folder.h"

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace orvane::cli::test {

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
