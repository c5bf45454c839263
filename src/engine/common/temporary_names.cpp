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

constexpr std::size_t kRandomLetters = 6;

bool isNameLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The process id a temporary name carries; 0 for the older form without one (or any other name).
long writerOf(std::string_view name) {
    if (!isTemporaryName(name)) {
        return 0;
    }
    name.remove_prefix(std::strlen(kTemporaryPrefix));
    long pid = 0;
    for (std::size_t i = 0; i < name.size() && isDigit(name[i]); ++i) {
        pid = pid * 10 + (name[i] - '0');
        if (pid > 0x3fffffff) {
            return 0;
        }
    }
    return name.size() == kRandomLetters ? 0 : pid;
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

bool isTemporaryName(std::string_view name) {
    const std::size_t prefix = std::strlen(kTemporaryPrefix);
    if (!name.starts_with(kTemporaryPrefix) || name.size() < prefix + kRandomLetters) {
        return false;
    }
    std::string_view rest = name.substr(prefix);
    const std::string_view letters = rest.substr(rest.size() - kRandomLetters);
    for (const char c : letters) {
        if (!isNameLetter(c)) {
            return false;
        }
    }
    rest.remove_suffix(kRandomLetters);
    if (rest.empty()) {
        return true; // the older form, without the process id
    }
    // "<pid>-": one to ten digits, not starting with 0.
    if (rest.size() < 2 || rest.size() > 11 || rest.back() != '-' || rest.front() == '0') {
        return false;
    }
    rest.remove_suffix(1);
    for (const char c : rest) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return true;
}

void removeStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const int dirFd = ::dirfd(dir);
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(dir)) {
        const long pid = writerOf(entry->d_name);
        // kill(pid, 0) fails with ESRCH only when no such process exists; EPERM means it runs.
        if (pid > 0 && pid != self && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

std::string temporaryNameIn(const std::string& folder) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[kRandomLetters];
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
