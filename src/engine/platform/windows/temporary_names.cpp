// Temporary names on Windows: process ids, the dead-writer check through OpenProcess(), and a console
// control handler that removes a pending temporary file when Ctrl+C, Ctrl+Break or closing the
// console ends the process.
#include "engine/common/temporary_names.h"

#include "engine/platform/windows/wide_path.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <mutex>
#include <random>

namespace orvane {

namespace {

// The pending names, read by the control handler (which runs on a thread of its own): a slot is
// claimed with `state` 1 while its name is copied in, then published with `state` 2.
constexpr std::size_t kSlots = 8;
constexpr std::size_t kSlotLength = 32768; // the longest wide path with the "\\?\" prefix

struct Slot {
    std::atomic<int> state{0};
    std::array<wchar_t, kSlotLength> path{};
};

std::array<Slot, kSlots> g_slots;
std::once_flag g_installed;

BOOL WINAPI removePending(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT ||
        event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        for (Slot& slot : g_slots) {
            if (slot.state.load(std::memory_order_acquire) == 2) {
                ::DeleteFileW(slot.path.data());
            }
        }
    }
    return FALSE; // the handlers before this one, or the system's, end the process as usual
}

// True when no process with that id runs any more.
bool processIsGone(long pid) {
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        return ::GetLastError() == ERROR_INVALID_PARAMETER; // access denied means it runs
    }
    DWORD status = 0;
    const bool gone = ::GetExitCodeProcess(process, &status) && status != STILL_ACTIVE;
    ::CloseHandle(process);
    return gone;
}

} // namespace

void removeStaleTemporaries(const std::string& folder) {
    const std::optional<std::wstring> pattern = widePath(folder + "/*");
    if (!pattern) {
        return;
    }
    WIN32_FIND_DATAW data{};
    const HANDLE find =
        ::FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) {
        return;
    }
    const long self = static_cast<long>(::GetCurrentProcessId());
    do {
        const std::string name = utf8Text(data.cFileName);
        const long pid = temporaryNameWriter(name);
        if (pid > 0 && pid != self && processIsGone(pid)) {
            if (const std::optional<std::wstring> path = widePath(folder + "/" + name)) {
                ::DeleteFileW(path->c_str());
            }
        }
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
}

std::string temporaryNameIn(const std::string& folder) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string name = folder + "/" + kTemporaryPrefix + std::to_string(::GetCurrentProcessId()) + "-";
    for (std::size_t i = 0; i < kTemporaryLetters; ++i) {
        name += kLetters[random() % (sizeof kLetters - 1)];
    }
    return name;
}

PendingTemporaryName::PendingTemporaryName(const std::string& path) {
    const std::optional<std::wstring> wide = widePath(path);
    if (!wide || wide->size() >= kSlotLength) {
        return;
    }
    std::call_once(g_installed, [] { ::SetConsoleCtrlHandler(removePending, TRUE); });
    for (std::size_t i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (g_slots[i].state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
            std::copy(wide->begin(), wide->end(), g_slots[i].path.begin());
            g_slots[i].path[wide->size()] = L'\0';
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
