#include "cli/standard_streams.h"

#include "engine/platform/windows/wide_path.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace orvane::cli {

namespace {

// The exit status a shell on Linux gives a command that an interrupt (SIGINT) ended.
constexpr UINT kInterruptedStatus = 130;

BOOL WINAPI onConsoleControl(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
        // Handlers registered later (such as the one that removes pending temporary files) have run
        // by now; this one ends the run.
        ::ExitProcess(kInterruptedStatus);
    }
    return FALSE;
}

} // namespace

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
