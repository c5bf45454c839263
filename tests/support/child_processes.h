#pragma once

// The processes a test process started (the document readers), as the system lists them.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orvane::test {

// The children of every thread of this process.
inline std::vector<int> childProcesses() {
    std::vector<int> children;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream list(task.path() / "children");
        int pid = 0;
        while (list >> pid) {
            children.push_back(pid);
        }
    }
    return children;
}

// The processor time process `pid` used so far, in clock ticks (user and system).
inline long cpuTicks(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t name = line.rfind(')');
    if (name == std::string::npos) {
        return 0;
    }
    std::istringstream fields(line.substr(name + 2));
    std::string field;
    long ticks = 0;
    for (int k = 3; k <= 15 && fields >> field; ++k) {
        if (k == 14 || k == 15) {
            ticks += std::stol(field);
        }
    }
    return ticks;
}

} // namespace orvane::test
