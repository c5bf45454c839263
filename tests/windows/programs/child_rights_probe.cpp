// Started by tests/windows/child_rights_test.cpp through ChildProcess, as the document reader is: it
// reports over its channel (standard input) what it may do, one "name=value" line each, and ends.
//   orvane-child-rights-probe FOLDER
#include <string>
#include <windows.h>

namespace {

// Sends one line, newline added, over the standard input handle, which is the channel back to the
// starting process; the result of WriteFile is not looked at.
void report(const std::string& line) {
    const std::string text = line + "\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_INPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
                nullptr);
}

// Must be called straight after the attempt, before any other call can change GetLastError; a
// failure with last error 5 reads "denied (5)".
std::string outcome(bool done) {
    return done ? "ALLOWED" : "denied (" + std::to_string(::GetLastError()) + ")";
}

// Reads the token's mandatory label; "unknown" stays when the token or the label cannot be read.
std::string integrityLevel() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return "unknown";
    }
    char buffer[256];
    DWORD size = 0;
    std::string level = "unknown";
    if (::GetTokenInformation(token, TokenIntegrityLevel, buffer, sizeof buffer, &size)) {
        const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer);
        // The integrity level is the last sub-authority of the label's SID, so the count minus one
        // indexes it; a level other than low, medium or high is shown as its raw number.
        const DWORD rid =
            *::GetSidSubAuthority(label->Label.Sid, *::GetSidSubAuthorityCount(label->Label.Sid) - 1U);
        level = rid == SECURITY_MANDATORY_LOW_RID      ? "low"
                : rid == SECURITY_MANDATORY_MEDIUM_RID ? "medium"
                : rid == SECURITY_MANDATORY_HIGH_RID   ? "high"
                                                       : std::to_string(rid);
    }
    ::CloseHandle(token);
    return level;
}

// The privileges the token holds (a restricted one keeps only the right to walk folders).
std::string privileges() {
    // Only the count of privileges is reported, not their names.
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return "unknown";
    }
    char buffer[4096];
    DWORD size = 0;
    std::string count = "unknown";
    if (::GetTokenInformation(token, TokenPrivileges, buffer, sizeof buffer, &size)) {
        count = std::to_string(reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer)->PrivilegeCount);
    }
    ::CloseHandle(token);
    return count;
}

} // namespace

// Without a folder argument the probe exits with 2 before reporting anything.
int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        return 2;
    }
    const std::wstring folder = argv[1];
    report("integrity=" + integrityLevel());
    report("privileges=" + privileges());
    // A null job handle asks whether the process is in any job; if the call fails, inJob stays
    // FALSE and "no" is reported.
    BOOL inJob = FALSE;
    ::IsProcessInJob(::GetCurrentProcess(), nullptr, &inJob);
    report(std::string("job=") + (inJob ? "yes" : "no"));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // A null handle queries the job holding this process; outside a job the call fails, so both
    // limit lines appear only inside one.
    if (::QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &limits, sizeof limits,
                                    nullptr)) {
        report("job memory=" + std::to_string(limits.ProcessMemoryLimit));
        report("job processes=" + std::to_string(limits.BasicLimitInformation.ActiveProcessLimit));
    }
    // What it must not do: write the user's files, start a program.
    const std::wstring made = folder + L"\\made.txt";
    // CREATE_NEW fails if made.txt already exists, so only a fresh file counts as allowed; a
    // created file is closed but left in the folder.
    HANDLE file =
        ::CreateFileW(made.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    report("create a file=" + outcome(file != INVALID_HANDLE_VALUE));
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
    }
    const std::wstring kept = folder + L"\\kept.txt";
    // OPEN_EXISTING with write access tests opening kept.txt for change without creating it or
    // writing to it.
    file =
        ::CreateFileW(kept.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    report("write a file=" + outcome(file != INVALID_HANDLE_VALUE));
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
    }
    // The probe tries to start itself with no arguments; such a child returns 2 at once, so
    // success brings no second set of reports.
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    const bool created = ::CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                          nullptr, nullptr, &startup, &started) != 0;
    report("start a program=" + outcome(created));
    if (created) {
        ::CloseHandle(started.hThread);
        ::CloseHandle(started.hProcess);
    }
    // Returns 0 whatever was allowed; the reported lines carry the results.
    return 0;
}
