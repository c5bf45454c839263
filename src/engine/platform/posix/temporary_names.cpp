// Temporary names on POSIX systems: process ids, getrandom(), and signal handlers that remove a
// pending temporary file when a signal ends the process.
#include "engine/common/temporary_names.h"

#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <sys/random.h>
#include <unistd.h>

namespace orvane {

namespace {

// The pending names, read by the signal handler: a slot is claimed with `state` 1 while its name is
// copied in, then published with `state` 2. Only async-signal-safe calls run in the handler.
constexpr std::size_t kSlots = 8;

struct Slot {
    std::atomic<int> state{0};
    char path[PATH_MAX]{};
};

std::array<Slot, kSlots> g_slots;
// The signals whose default action ends the process.
constexpr std::array<int, 4> kSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// What each signal did before the handler below took it over (index as in kSignals).
std::array<struct sigaction, kSignals.size()> g_previous{};
std::mutex g_installLock;

std::size_t signalIndex(int signal) {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (kSignals[i] == signal) {
            return i;
        }
    }
    return 0;
}

void removePendingAndForward(int signal, siginfo_t* info, void* context) {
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
    // The default action ends the process: remove the pending files, then end it as it would have.
    const int savedErrno = errno;
    for (Slot& slot : g_slots) {
        if (slot.state.load(std::memory_order_acquire) == 2) {
            ::unlink(slot.path);
        }
    }
    ::sigaction(signal, &previous, nullptr);
    ::raise(signal);
    errno = savedErrno;
}

// Puts the handler in place unless it is there already; a handler installed since is chained.
void installHandler() {
    const std::lock_guard lock(g_installLock);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction current {};
        if (::sigaction(kSignals[i], nullptr, &current) != 0) {
            continue;
        }
        if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == removePendingAndForward) {
            continue;
        }
        struct sigaction ours {};
        ours.sa_sigaction = removePendingAndForward;
        ours.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&ours.sa_mask);
        g_previous[i] = current;
        ::sigaction(kSignals[i], &ours, nullptr);
    }
}

} // namespace

void removeStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const int dirFd = ::dirfd(dir);
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(dir)) {
        const long pid = temporaryNameWriter(entry->d_name);
        // kill(pid, 0) fails with ESRCH only when no such process exists; EPERM means it runs.
        if (pid > 0 && pid != self && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

std::string temporaryNameIn(const std::string& folder) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[kTemporaryLetters];
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        std::uint64_t seed =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (static_cast<std::uint64_t>(::getpid()) << 32) ^ reinterpret_cast<std::uintptr_t>(&seed);
        for (unsigned char& byte : random) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            byte = static_cast<unsigned char>(seed >> 56);
        }
    }
    std::string name = folder + "/" + kTemporaryPrefix + std::to_string(::getpid()) + "-";
    for (const unsigned char byte : random) {
        name += kLetters[byte % (sizeof kLetters - 1)];
    }
    return name;
}

PendingTemporaryName::PendingTemporaryName(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        return;
    }
    installHandler();
    for (std::size_t i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (g_slots[i].state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
            std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
            g_slots[i].state.store(2, std::memory_order_release);
            m_slot = static_cast<int>(i);
            return;
        }
    }
}

PendingTemporaryName::~PendingTemporaryName() {
    if (m_slot >= 0) {
        g_slots[static_cast<std::size_t>(m_slot)].state.store(0, std::memory_order_release);
    }
}

} // namespace orvane
