#include "engine/common/temporary_names.h"

#include "engine/platform/os_calls.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace orvane {

namespace {

bool isNameLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The pending names, read when an interruption ends the process (on POSIX in a signal handler, on
// Windows on a thread of the system's): a slot is claimed with `state` 1 while its name is copied in,
// then published with `state` 2. What reads them calls only async-signal-safe functions.
constexpr std::size_t kSlots = 8;
constexpr std::size_t kSlotLength = 32768; // the longest path either system takes, and its end

struct Slot {
    std::atomic<int> state{0};
    std::array<char, kSlotLength> path{};
};

std::array<Slot, kSlots> g_slots;

void removePending() {
    for (Slot& slot : g_slots) {
        if (slot.state.load(std::memory_order_acquire) == 2) {
            os::removeNow(slot.path.data());
        }
    }
}

} // namespace

long temporaryNameWriter(std::string_view name) {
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
    return name.size() == kTemporaryLetters ? 0 : pid;
}

bool isTemporaryName(std::string_view name) {
    const std::size_t prefix = std::strlen(kTemporaryPrefix);
    if (!name.starts_with(kTemporaryPrefix) || name.size() < prefix + kTemporaryLetters) {
        return false;
    }
    std::string_view rest = name.substr(prefix);
    const std::string_view letters = rest.substr(rest.size() - kTemporaryLetters);
    for (const char c : letters) {
        if (!isNameLetter(c)) {
            return false;
        }
    }
    rest.remove_suffix(kTemporaryLetters);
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

std::string temporaryNameIn(const std::string& folder) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const long pid = os::currentProcessId();
    std::array<unsigned char, kTemporaryLetters> random{};
    if (!os::randomBytes(random.data(), random.size())) {
        // No randomness from the system: a generator seeded with the time, the process and the stack.
        std::uint64_t seed =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (static_cast<std::uint64_t>(pid) << 32) ^ reinterpret_cast<std::uintptr_t>(&seed);
        for (unsigned char& byte : random) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            byte = static_cast<unsigned char>(seed >> 56);
        }
    }
    std::string name = folder + "/" + kTemporaryPrefix + std::to_string(pid) + "-";
    for (const unsigned char byte : random) {
        name += kLetters[byte % (sizeof kLetters - 1)];
    }
    return name;
}

void removeStaleTemporaries(const std::string& folder) {
    const long self = os::currentProcessId();
    SystemFailure ignored;
    os::readFolder(
        os::FolderAnchor{}, folder, folder, false,
        [&](os::FolderEntry&& entry) {
            const long pid = temporaryNameWriter(entry.name);
            if (pid > 0 && pid != self && os::processIsGone(pid)) {
                SystemFailure notRemoved;
                os::removeNamed(folder + "/" + entry.name, notRemoved);
            }
            return true;
        },
        ignored);
}

PendingTemporaryName::PendingTemporaryName(const std::string& path) {
    if (path.size() >= kSlotLength) {
        return;
    }
    os::onInterruption(removePending);
    for (std::size_t i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (g_slots[i].state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
            std::memcpy(g_slots[i].path.data(), path.c_str(), path.size() + 1);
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
