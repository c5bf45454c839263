/*
 * Fills an Invocation from the process: the arguments, the running program's folder (or argv[0]'s
 * folder when that comes back empty), whether stderr is a terminal, and the interrupt check. It
 * then runs the command with standard output written through descriptor 1.
 */
#include "cli/cli.h"
#include "cli/descriptor_output.h"
#include "cli/standard_streams.h"
#include "engine/common/program_folder.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    const orvane::cli::StandardStreams streams;
    orvane::cli::Invocation invocation;
    invocation.args = orvane::cli::programArguments(argc, argv);
    invocation.programFolder = orvane::runningProgramFolder();
    if (invocation.programFolder.empty()) {
        invocation.programFolder = std::filesystem::path(argv[0]).parent_path().string();
    }
    invocation.terminal = orvane::cli::standardErrorIsTerminal();
    invocation.interrupted = orvane::cli::interruptRequested;
    // Unsyncing takes effect only before any standard stream is used, so it comes before std::cin
    // is handed on.
    std::ios::sync_with_stdio(false);
    invocation.input = &std::cin;
    constexpr int kStandardOutput = 1; // the descriptor, on every system
    orvane::cli::DescriptorOutput standardOutput(kStandardOutput);
    std::ostream out(&standardOutput);
    return orvane::cli::run(invocation, out, std::cerr);
}
