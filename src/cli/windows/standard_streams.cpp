#include "cli/standard_streams.h"

#include "cli/cli.h"

#include "engine/platform/windows/wide_path.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace orvane::cli {

namespace {

// How long the main thread has to stop on its own after Ctrl+C before the process is ended: long
// enough for a step of an extraction, short against a user's patience.
constexpr DWORD kGraceMilliseconds = 3000;

// Set by the console's control handler, on a thread of its own, and read between the steps of a job:
// the one piece of process-wide state an interrupt needs.
std::atomic<bool> g_interrupted{false};

BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    // Handlers registered later (such as the one that removes pending temporary files) have run by
    // now. The main thread is asked to stop and ends the run itself: ending the process from this
    // thread while the main thread is in the middle of its work can leave the exit waiting for ever
    // on a lock that thread held (seen under Wine). Only a main thread that waits on something else,
    // such as a pipe with nothing in it, is ended from here.
    g_interrupted.store(true, std::memory_order_release);
    ::Sleep(kGraceMilliseconds); // under the five seconds Windows allows a closing console
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(kExitInterrupted));
    return TRUE;
}

} // namespace

bool interruptRequested() {
    return g_interrupted.load(std::memory_order_acquire);
}

std::vector<std::string> programArguments(int, char**) {
    // The C runtime's argv is in the ANSI code page, which cannot hold every name: the wide command
    // line can.
    std::vector<std::string> arguments;
    int count = 0;
    if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) {
            arguments.push_back(utf8Text(wide[i]));
        }
        ::LocalFree(wide);
    }
    return arguments;
}

StandardStreams::StandardStreams() {
    // Lists and sources are bytes: no CR added before LF going out, none taken away (nor a Ctrl+Z
    // taken for the end) coming in.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    // Messages and names are UTF-8; the console shows them as such while the run lasts.
    m_consoleCodePage = ::GetConsoleOutputCP();
    if (m_consoleCodePage != 0) {
        ::SetConsoleOutputCP(CP_UTF8);
    }
    // The progress line redraws itself with the terminal sequences a console understands once asked.
    HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (::GetConsoleMode(err, &mode)) {
        ::SetConsoleMode(err, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
    ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

StandardStreams::~StandardStreams() {
    if (m_consoleCodePage != 0) {
        ::SetConsoleOutputCP(m_consoleCodePage);
    }
}

bool standardErrorIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::size_t terminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info)) {
        const int columns = info.srWindow.Right - info.srWindow.Left + 1;
        if (columns > 1) {
            return static_cast<std::size_t>(columns - 1);
        }
    }
    return 79;
}

} // namespace orvane::cli
