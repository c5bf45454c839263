// What a program started as the document reader is (ChildProcess on Windows) may do: it runs in a job
// that holds its memory and lets it start no program, with a restricted token at low integrity that
// cannot write the user's files. A probe program reports from inside. Wine keeps none of it but the job
// itself (the integrity level is a stub there, and it reports no job limits): under Wine the rest is
// reported and not asserted.
#include "engine/platform/child_process.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <windows.h>

namespace orvane {
namespace {

bool underWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::map<std::string, std::string> runProbe(const std::string& folder, const ChildLimits& limits) {
    ChildProcess child;
    std::string failure;
    EXPECT_TRUE(child.start(ORVANE_CHILD_RIGHTS_PROBE, {folder}, limits, {}, failure)) << failure;
    std::string output;
    char buffer[4096];
    for (int waits = 0; waits < 3000; ++waits) {
        std::size_t got = 0;
        const ChildProcess::Io io = child.receive(buffer, sizeof buffer, got, std::chrono::milliseconds(10));
        output.append(buffer, got);
        if (io == ChildProcess::Io::Closed) {
            break;
        }
    }
    child.wait();
    std::map<std::string, std::string> reported;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        reported[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return reported;
}

TEST(ChildRightsTest, TheReaderRunsHeldInAJobWithALowRestrictedToken) {
    test::TempFolder folder;
    folder.write("kept.txt", "kept");
    ChildLimits limits;
    limits.addressSpaceBytes = std::uint64_t{256} << 20;
    limits.cpuSeconds = 60;
    const std::map<std::string, std::string> reported = runProbe(folder.path(), limits);
    for (const auto& [name, value] : reported) {
        std::printf("child: %s=%s\n", name.c_str(), value.c_str());
    }
    ASSERT_FALSE(reported.empty()) << "the probe said nothing";
    EXPECT_EQ(reported.at("job"), "yes");
    if (underWine()) {
        // Wine runs the program in the job, and accepts the token's integrity level without keeping it
        // (a stub); it reports no job limits and holds none of these rights back.
        std::printf("under Wine: only the job is asserted; the rest is reported above\n");
        return;
    }
    EXPECT_EQ(reported.at("integrity"), "low");
    EXPECT_EQ(reported.at("privileges"), "1"); // the right to walk folders only
    EXPECT_EQ(reported.at("job memory"), std::to_string(limits.addressSpaceBytes));
    EXPECT_EQ(reported.at("job processes"), "1");
    EXPECT_NE(reported.at("create a file"), "ALLOWED");
    EXPECT_NE(reported.at("write a file"), "ALLOWED");
    EXPECT_NE(reported.at("start a program"), "ALLOWED");
    EXPECT_EQ(test::readFile(folder.file("kept.txt")), "kept");
    EXPECT_FALSE(test::fileExists(folder.file("made.txt")));
}

} // namespace
} // namespace orvane
