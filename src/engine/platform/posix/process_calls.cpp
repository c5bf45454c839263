// Processes on POSIX systems: process ids, getrandom(), and the signal handlers that let a pending
// temporary file be removed when a signal ends the process.
#include "engine/platform/os_calls.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <sys/random.h>
#include <unistd.h>

namespace orvane::os {

namespace {

// The signals whose default action ends the process.
constexpr std::array<int, 4> kSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// What each signal did before the handler below took it over (index as in kSignals), and what the
// handler cleans up: set once, before the handler is installed, and only read by it.
std::array<struct sigaction, kSignals.size()> g_previous{};
void (*g_cleanUp)() = nullptr;
std::mutex g_installLock;

std::size_t signalIndex(int signal) {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (kSignals[i] == signal) {
            return i;
        }
    }
    return 0;
}

void cleanUpAndForward(int signal, siginfo_t* info, void* context) {
    const struct sigaction& previous = g_previous[signalIndex(signal)];
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler == SIG_IGN) {
        return;
    }
    if (previous.sa_handler != SIG_DFL) {
        previous.sa_handler(signal);
        return;
    }
    // The default action ends the process: clean up, then end it as it would have.
    const int savedErrno = errno;
    if (g_cleanUp != nullptr) {
        g_cleanUp();
    }
    ::sigaction(signal, &previous, nullptr);
    ::raise(signal);
    errno = savedErrno;
}

} // namespace

long currentProcessId() {
    return static_cast<long>(::getpid());
}

bool processIsGone(long pid) {
    // kill(pid, 0) fails with ESRCH only when no such process exists; EPERM means it runs.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool randomBytes(unsigned char* bytes, std::size_t count) {
    return ::getrandom(bytes, count, GRND_NONBLOCK) == static_cast<ssize_t>(count);
}

void onInterruption(void (*cleanUp)()) {
    // Puts the handler in place unless it is there already; a handler installed since is chained.
    const std::lock_guard lock(g_installLock);
    g_cleanUp = cleanUp;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction current {};
        if (::sigaction(kSignals[i], nullptr, &current) != 0) {
            continue;
        }
        if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == cleanUpAndForward) {
            continue;
        }
        struct sigaction ours {};
        ours.sa_sigaction = cleanUpAndForward;
        ours.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&ours.sa_mask);
        g_previous[i] = current;
        ::sigaction(kSignals[i], &ours, nullptr);
    }
}

void removeNow(const char* path) {
    ::unlink(path);
}

} // namespace orvane::os
