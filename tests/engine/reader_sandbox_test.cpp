// What the document reader can no longer do once it entered its sandbox: tried in a child process,
// since the sandbox holds for the rest of a process's life.
#include "document_reader/reader_sandbox.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane {
namespace {

// Runs `attempt` in a child process after enterSandbox(); its exit status: 0 when the sandbox was
// entered and `attempt` gave true.
template <typename Attempt> int inSandbox(Attempt attempt) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(enterSandbox() && attempt() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

bool deniedWith(int result, int error) {
    return result == -1 && errno == error;
}

TEST(ReaderSandboxTest, NoNetworkNoWritesNoProgramsButReadingStays) {
    test::TempFolder folder;
    const std::string existing = folder.write("kept.txt", "kept");
    const std::string fresh = folder.file("new.txt");
    struct Case {
        const char* what;
        std::function<bool()> attempt;
    };
    const Case cases[] = {
        {"a socket", [] { return deniedWith(::socket(AF_INET, SOCK_STREAM, 0), EACCES); }},
        {"a new file", [&] { return deniedWith(::open(fresh.c_str(), O_WRONLY | O_CREAT, 0600), EACCES); }},
        {"an existing file for writing",
         [&] { return deniedWith(::open(existing.c_str(), O_RDWR), EACCES); }},
        {"an existing file for appending",
         [&] { return deniedWith(::open(existing.c_str(), O_WRONLY | O_APPEND), EACCES); }},
        {"a removal", [&] { return deniedWith(::unlink(existing.c_str()), EACCES); }},
        {"a rename", [&] { return deniedWith(::rename(existing.c_str(), fresh.c_str()), EACCES); }},
        {"another program",
         [] {
             char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
             return deniedWith(::execv("/bin/true", argv), EACCES);
         }},
        {"reading a file", [&] { return ::open(existing.c_str(), O_RDONLY) >= 0; }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inSandbox(c.attempt), 0) << c.what;
    }
    EXPECT_EQ(test::readFile(existing), "kept");
    EXPECT_FALSE(test::fileExists(fresh));
}

} // namespace
} // namespace orvane
