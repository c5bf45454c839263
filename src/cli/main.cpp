#include "cli/cli.h"

#include <filesystem>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    orvane::cli::Invocation invocation;
    invocation.args.assign(argv + 1, argv + argc);
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    invocation.programFolder =
        error ? std::filesystem::path(argv[0]).parent_path().string() : self.parent_path().string();
    invocation.terminal = ::isatty(STDERR_FILENO) == 1;
    std::ios::sync_with_stdio(false);
    return orvane::cli::run(invocation, std::cout, std::cerr);
}
