// ChildProcess on Windows: CreateProcessW with an explicit, quoted command line; the channel is a
// named pipe whose one end is the program's standard input, the only handle it inherits; the limits
// come from a job object (memory, processor time, no further processes, no desktop, killed with the
// job's last handle), and kill() ends the job. It runs with a restricted token at low integrity.
#include "engine/platform/child_process.h"

#include "engine/common/command_line_quoting.h"
#include "engine/platform/windows/wide_path.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <utility>
#include <windows.h>

namespace orvane {

namespace {

// Pipe buffers and transfers big enough that a document goes over in few calls.
constexpr DWORD kChannelBuffer = 1 << 20;
// The exit status a process gets when kill() ends it: no program of ours exits with it.
constexpr UINT kKilledStatus = 0xE0000001;
constexpr std::uint64_t kTicksPerSecond = 10'000'000; // the job's times count 100 ns ticks

std::uint64_t userTicks(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        return 0;
    }
    return (static_cast<std::uint64_t>(user.dwHighDateTime) << 32) | user.dwLowDateTime;
}

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : m_handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    HANDLE get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    void reset() {
        if (m_handle != nullptr) {
            ::CloseHandle(m_handle);
            m_handle = nullptr;
        }
    }

private:
    HANDLE m_handle = nullptr;
};

// One direction of the channel: at most one overlapped transfer in flight, into or out of a buffer of
// its own, so that it may outlast the call that started it.
struct Transfer {
    Handle event{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    OVERLAPPED overlapped{};
    std::string buffer;
    bool pending = false;
    std::size_t start = 0; // receiving: the part of `buffer` not yet handed out
    std::size_t end = 0;

    // Begins a transfer of `size` bytes of `buffer` (WriteFile or ReadFile).
    bool begin(HANDLE channel, bool write, DWORD size) {
        overlapped = OVERLAPPED{};
        overlapped.hEvent = event.get();
        const BOOL done = write ? ::WriteFile(channel, buffer.data(), size, nullptr, &overlapped)
                                : ::ReadFile(channel, buffer.data(), size, nullptr, &overlapped);
        pending = done || ::GetLastError() == ERROR_IO_PENDING;
        return pending;
    }
    enum class Outcome { Done, TimedOut, Failed };
    // Waits up to `wait` for the transfer in flight; Done gives the count it moved.
    Outcome finish(HANDLE channel, std::chrono::milliseconds wait, DWORD& moved) {
        if (::WaitForSingleObject(event.get(), static_cast<DWORD>(wait.count())) == WAIT_TIMEOUT) {
            return Outcome::TimedOut;
        }
        pending = false;
        moved = 0;
        return ::GetOverlappedResult(channel, &overlapped, &moved, FALSE) ? Outcome::Done : Outcome::Failed;
    }
    // Stops the transfer in flight and waits until the system no longer uses the buffer.
    void cancel(HANDLE channel) {
        if (pending) {
            ::CancelIoEx(channel, &overlapped);
            DWORD ignored = 0;
            ::GetOverlappedResult(channel, &overlapped, &ignored, TRUE);
            pending = false;
        }
        start = end = 0;
    }
};

// The environment block: this process's settings with `environment` ("NAME=value") over them.
std::wstring environmentBlock(const std::vector<std::string>& environment) {
    std::vector<std::wstring> overrides;
    for (const std::string& setting : environment) {
        if (std::optional<std::wstring> wide = wideText(setting)) {
            overrides.push_back(std::move(*wide));
        }
    }
    const auto sameName = [](std::wstring_view a, std::wstring_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
                   return std::towupper(x) == std::towupper(y);
               });
    };
    std::wstring block;
    if (wchar_t* current = ::GetEnvironmentStringsW()) {
        for (const wchar_t* entry = current; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
            const std::wstring_view text(entry);
            // "=C:=C:\folder" entries (a drive's current folder) have no name before their first "=".
            const std::wstring_view name = text.substr(0, text.find(L'=', 1));
            const bool replaced = std::any_of(overrides.begin(), overrides.end(), [&](const std::wstring& o) {
                return sameName(std::wstring_view(o).substr(0, o.find(L'=')), name);
            });
            if (!replaced) {
                block.append(text).push_back(L'\0');
            }
        }
        ::FreeEnvironmentStringsW(current);
    }
    for (const std::wstring& setting : overrides) {
        block.append(setting).push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

bool setJobLimits(HANDLE job, HANDLE process, const ChildLimits& limits, std::uint64_t& cpuLimitTicks) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    // No process of its own (it starts none), gone with the job's last handle (this process's end
    // included), and a crash ends it without a dialog.
    info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE |
                                            JOB_OBJECT_LIMIT_ACTIVE_PROCESS |
                                            JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    info.BasicLimitInformation.ActiveProcessLimit = 1;
    if (limits.addressSpaceBytes != 0) {
        info.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
        info.ProcessMemoryLimit = static_cast<SIZE_T>(limits.addressSpaceBytes);
    }
    cpuLimitTicks = 0;
    if (limits.cpuSeconds != 0) {
        // The job counts the process's whole user time: the limit is what it used so far and more.
        cpuLimitTicks = (process != nullptr ? userTicks(process) : 0) + limits.cpuSeconds * kTicksPerSecond;
        info.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_TIME;
        info.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = static_cast<LONGLONG>(cpuLimitTicks);
    }
    return ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info) != 0;
}

// The token the program runs with: this process's own, with every privilege dropped (but the one
// that lets it walk folders) and at low integrity, so that it cannot write the user's files, folders
// or registry keys (all of medium integrity) nor touch this process. False, with the error in
// `error`, when the system cannot make one.
bool makeRestrictedLowToken(Handle& token, DWORD& error) {
    HANDLE own = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(),
                            TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY | TOKEN_ADJUST_DEFAULT,
                            &own)) {
        error = ::GetLastError();
        return false;
    }
    const Handle ownToken(own);
    HANDLE restricted = nullptr;
    if (!::CreateRestrictedToken(ownToken.get(), DISABLE_MAX_PRIVILEGE, 0, nullptr, 0, nullptr, 0, nullptr,
                                 &restricted)) {
        error = ::GetLastError();
        return false;
    }
    token = Handle(restricted);
    SID_IDENTIFIER_AUTHORITY labels = SECURITY_MANDATORY_LABEL_AUTHORITY;
    PSID low = nullptr;
    if (!::AllocateAndInitializeSid(&labels, 1, SECURITY_MANDATORY_LOW_RID, 0, 0, 0, 0, 0, 0, 0, &low)) {
        error = ::GetLastError();
        return false;
    }
    TOKEN_MANDATORY_LABEL label{};
    label.Label.Attributes = SE_GROUP_INTEGRITY;
    label.Label.Sid = low;
    const bool lowered = ::SetTokenInformation(token.get(), TokenIntegrityLevel, &label,
                                               static_cast<DWORD>(sizeof label + ::GetLengthSid(low))) != 0;
    error = ::GetLastError();
    ::FreeSid(low);
    return lowered;
}

// What the exception that ended a process was, in words.
std::string exceptionName(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
        return "access violation";
    case EXCEPTION_STACK_OVERFLOW:
        return "stack overflow";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
        return "illegal instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        return "division by zero";
    case STATUS_STACK_BUFFER_OVERRUN:
        return "stack buffer overrun";
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "exception 0x%08lX", static_cast<unsigned long>(code));
        return text;
    }
    }
}

} // namespace

struct ChildProcess::Native {
    Handle process;
    Handle job;
    Handle channel; // this process's end of the pipe, overlapped
    Transfer sending;
    Transfer receiving;
    std::uint64_t cpuLimitTicks = 0;
};

ChildProcess::ChildProcess() : m_native(std::make_unique<Native>()) {}

ChildProcess::~ChildProcess() {
    kill();
}

bool ChildProcess::running() const {
    return static_cast<bool>(m_native->process);
}

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                         const ChildLimits& limits, const std::vector<std::string>& environment,
                         std::string& failure) {
    kill();
    Native& native = *m_native;
    // Programs are "NAME.exe"; a name given without an ending gets that one.
    std::string file = program;
    const std::size_t lastPart = file.find_last_of("/\\");
    if (file.find('.', lastPart == std::string::npos ? 0 : lastPart) == std::string::npos) {
        file += ".exe";
    }
    const auto failBecause = [&](const std::string& what, DWORD error) {
        failure = file + " cannot be started: " + what + systemErrorText(error);
        native = Native{};
        return false;
    };
    const auto fail = [&](DWORD error) { return failBecause({}, error); };
    // The program's path as the system takes it, and the words of its command line.
    const std::optional<std::wstring> programPath = widePath(file);
    std::vector<std::string> named{file};
    named.insert(named.end(), arguments.begin(), arguments.end());
    std::vector<std::wstring> words;
    for (const std::string& word : named) {
        std::optional<std::wstring> wide = wideText(word);
        if (!wide || !programPath) {
            return fail(ERROR_NO_UNICODE_TRANSLATION);
        }
        words.push_back(std::move(*wide));
    }

    // A pipe of a name no other pipe has (the first instance must be ours), open to this machine only;
    // its other end is opened at once, so that no one else gets to it first.
    std::wstring pipeName;
    for (unsigned attempt = 0; !native.channel && attempt < 16; ++attempt) {
        LARGE_INTEGER now{};
        ::QueryPerformanceCounter(&now);
        pipeName = L"\\\\.\\pipe\\orvane-reader-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                   std::to_wstring(reinterpret_cast<std::uintptr_t>(this)) + L"-" +
                   std::to_wstring(now.QuadPart) + L"-" + std::to_wstring(attempt);
        native.channel = Handle(::CreateNamedPipeW(
            pipeName.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, kChannelBuffer,
            kChannelBuffer, 0, nullptr));
        if (!native.channel && ::GetLastError() != ERROR_ACCESS_DENIED &&
            ::GetLastError() != ERROR_PIPE_BUSY) {
            return fail(::GetLastError());
        }
    }
    if (!native.channel) {
        return fail(::GetLastError());
    }
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle childEnd(::CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inheritable,
                                  OPEN_EXISTING, 0, nullptr));
    if (!childEnd) {
        return fail(::GetLastError());
    }
    native.sending.buffer.resize(kChannelBuffer);
    native.receiving.buffer.resize(kChannelBuffer);

    native.job = Handle(::CreateJobObjectW(nullptr, nullptr));
    if (!native.job || !setJobLimits(native.job.get(), nullptr, limits, native.cpuLimitTicks)) {
        return failBecause("its limits could not be set: ", ::GetLastError());
    }
    Handle token;
    DWORD tokenError = 0;
    if (!makeRestrictedLowToken(token, tokenError)) {
        return failBecause("its rights could not be lowered: ", tokenError);
    }
    // No desktop, clipboard, other programs' windows or system settings; a system that cannot hold
    // a job to these still has its memory and time limits.
    JOBOBJECT_BASIC_UI_RESTRICTIONS ui{
        JOB_OBJECT_UILIMIT_DESKTOP | JOB_OBJECT_UILIMIT_DISPLAYSETTINGS | JOB_OBJECT_UILIMIT_EXITWINDOWS |
        JOB_OBJECT_UILIMIT_GLOBALATOMS | JOB_OBJECT_UILIMIT_HANDLES | JOB_OBJECT_UILIMIT_READCLIPBOARD |
        JOB_OBJECT_UILIMIT_SYSTEMPARAMETERS | JOB_OBJECT_UILIMIT_WRITECLIPBOARD};
    ::SetInformationJobObject(native.job.get(), JobObjectBasicUIRestrictions, &ui, sizeof ui);

    // The channel is the only handle the program inherits.
    SIZE_T attributeBytes = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &attributeBytes);
    std::string attributeStore(attributeBytes, '\0');
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeStore.data());
    HANDLE inherited = childEnd.get();
    if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &attributeBytes)) {
        return fail(::GetLastError());
    }
    const bool listed = ::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                    &inherited, sizeof inherited, nullptr, nullptr) != 0;
    const DWORD listError = ::GetLastError();
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = childEnd.get();
    startup.lpAttributeList = attributes;

    std::wstring commandLine = quotedCommandLine(words);
    std::wstring settings = environmentBlock(environment);
    PROCESS_INFORMATION started{};
    const bool created =
        listed &&
        ::CreateProcessAsUserW(token.get(), programPath->c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                               CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW |
                                   EXTENDED_STARTUPINFO_PRESENT | CREATE_DEFAULT_ERROR_MODE,
                               settings.data(), nullptr, &startup.StartupInfo, &started) != 0;
    const DWORD createError = listed ? ::GetLastError() : listError;
    ::DeleteProcThreadAttributeList(attributes);
    if (!created) {
        return fail(createError);
    }
    native.process = Handle(started.hProcess);
    Handle thread(started.hThread);
    // Held to the job before it runs a single instruction.
    if (!::AssignProcessToJobObject(native.job.get(), native.process.get())) {
        const DWORD error = ::GetLastError();
        ::TerminateProcess(native.process.get(), kKilledStatus);
        ::WaitForSingleObject(native.process.get(), INFINITE);
        return failBecause("its limits could not be set: ", error);
    }
    ::ResumeThread(thread.get());
    return true;
}

bool ChildProcess::setLimits(const ChildLimits& limits) {
    // The program holds no handle to its job: only this process changes its limits.
    return running() &&
           setJobLimits(m_native->job.get(), m_native->process.get(), limits, m_native->cpuLimitTicks);
}

ChildProcess::Io ChildProcess::send(std::string_view bytes, std::size_t& sent,
                                    std::chrono::milliseconds wait) {
    Native& native = *m_native;
    Transfer& out = native.sending;
    if (!native.channel) {
        return Io::Closed;
    }
    if (!out.pending) {
        const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - sent, out.buffer.size()));
        std::copy_n(bytes.data() + sent, size, out.buffer.data());
        if (!out.begin(native.channel.get(), true, size)) {
            return Io::Closed;
        }
    }
    DWORD moved = 0;
    switch (out.finish(native.channel.get(), wait, moved)) {
    case Transfer::Outcome::TimedOut:
        return Io::TimedOut;
    case Transfer::Outcome::Failed:
        return Io::Closed;
    case Transfer::Outcome::Done:
        break;
    }
    sent += moved;
    return Io::Done;
}

ChildProcess::Io ChildProcess::receive(char* into, std::size_t room, std::size_t& got,
                                       std::chrono::milliseconds wait) {
    Native& native = *m_native;
    Transfer& in = native.receiving;
    got = 0;
    if (!native.channel) {
        return Io::Closed;
    }
    if (in.start == in.end) {
        if (!in.pending) {
            in.start = in.end = 0;
            if (!in.begin(native.channel.get(), false, static_cast<DWORD>(in.buffer.size()))) {
                return Io::Closed;
            }
        }
        DWORD moved = 0;
        switch (in.finish(native.channel.get(), wait, moved)) {
        case Transfer::Outcome::TimedOut:
            return Io::TimedOut;
        case Transfer::Outcome::Failed:
            return Io::Closed; // the program closed its end
        case Transfer::Outcome::Done:
            break;
        }
        in.end = moved;
    }
    got = std::min(room, in.end - in.start);
    std::copy_n(in.buffer.data() + in.start, got, into);
    in.start += got;
    return Io::Done;
}

ChildEnd ChildProcess::reap(bool kill) {
    Native& native = *m_native;
    ChildEnd end;
    if (native.channel) {
        native.sending.cancel(native.channel.get());
        native.receiving.cancel(native.channel.get());
        native.channel.reset();
    }
    if (!native.process) {
        return end;
    }
    if (kill) {
        ::TerminateJobObject(native.job.get(), kKilledStatus);
    }
    ::WaitForSingleObject(native.process.get(), INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(native.process.get(), &status);
    const bool outOfTime =
        native.cpuLimitTicks != 0 && userTicks(native.process.get()) >= native.cpuLimitTicks;
    end.code = static_cast<int>(status);
    if (status == kKilledStatus) {
        end.how = ChildEnd::How::Killed;
        end.cause = "terminated";
    } else if (outOfTime && status != 0) {
        end.how = ChildEnd::How::OutOfProcessorTime;
    } else if ((status & 0xC0000000U) == 0xC0000000U) {
        end.how = ChildEnd::How::Crashed;
        end.cause = exceptionName(status);
    }
    native.process.reset();
    native.job.reset();
    return end;
}

} // namespace orvane
