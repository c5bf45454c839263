// Processes on Windows: process ids, the dead-writer check through OpenProcess(), and a console
// control handler that lets a pending temporary file be removed when Ctrl+C, Ctrl+Break or closing
// the console ends the process.
#include "engine/platform/os_calls.h"

#include "engine/platform/windows/wide_path.h"

#include <windows.h>

#include <atomic>
#include <random>

namespace orvane::os {

namespace {

// What the control handler cleans up: set before the handler is installed.
std::atomic<void (*)()> g_cleanUp{nullptr};

BOOL WINAPI cleanUpOnEnd(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT ||
        event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        if (const auto cleanUp = g_cleanUp.load()) {
            cleanUp();
        }
    }
    return FALSE; // the handlers before this one, or the system's, end the process as usual
}

} // namespace

long currentProcessId() {
    return static_cast<long>(::GetCurrentProcessId());
}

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

bool randomBytes(unsigned char* bytes, std::size_t count) {
    try {
        std::random_device random;
        for (std::size_t i = 0; i < count; ++i) {
            bytes[i] = static_cast<unsigned char>(random());
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void onInterruption(void (*cleanUp)()) {
    if (g_cleanUp.exchange(cleanUp) == nullptr) {
        ::SetConsoleCtrlHandler(cleanUpOnEnd, TRUE);
    }
}

void removeNow(const char* path) {
    if (const std::optional<std::wstring> wide = widePath(path)) {
        ::DeleteFileW(wide->c_str());
    }
}

} // namespace orvane::os
