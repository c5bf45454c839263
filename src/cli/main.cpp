#include "cli/cli.h"
#include "cli/descriptor_output.h"
#include "engine/common/program_folder.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    // A closed pipe (| head) shows up as EPIPE on the next write and ends the command quietly.
    std::signal(SIGPIPE, SIG_IGN);
    orvane::cli::Invocation invocation;
    invocation.args.assign(argv + 1, argv + argc);
    invocation.programFolder = orvane::runningProgramFolder();
    if (invocation.programFolder.empty()) {
        invocation.programFolder = std::filesystem::path(argv[0]).parent_path().string();
    }
    invocation.terminal = ::isatty(STDERR_FILENO) == 1;
    std::ios::sync_with_stdio(false);
    invocation.input = &std::cin;
    orvane::cli::DescriptorOutput standardOutput(STDOUT_FILENO);
    std::ostream out(&standardOutput);
    return orvane::cli::run(invocation, out, std::cerr);
}
