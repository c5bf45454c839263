// Writes the bash completion script of orvane-cli to the file named by its argument; run at build time.
#include "cli/bash_completion.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: orvane-cli-completion FILE\n";
        return 2;
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << orvane::cli::bashCompletionScript();
    file.close();
    if (!file) {
        std::cerr << "orvane-cli-completion: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
