// ChildProcess on Linux: fork and exec, one stream socket as the channel, limits through setrlimit
// before the exec and prlimit while it runs, each hard limit equal to its soft one.
#include "engine/platform/child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane {

namespace {

// Socket buffers big enough that a document goes over in few calls.
constexpr int kChannelBuffer = 1 << 20;

int waitFor(int fd, short events, std::chrono::milliseconds wait) {
    pollfd entry{fd, events, 0};
    while (true) {
        const int ready = ::poll(&entry, 1, static_cast<int>(wait.count()));
        if (ready >= 0 || errno != EINTR) {
            return ready;
        }
    }
}

// What the child failed at before its program ran, sent back through the report pipe.
enum class ChildStep : int { Channel, MemoryLimit, TimeLimit, OtherLimits, Exec };

struct ChildReport {
    ChildStep step = ChildStep::Exec;
    int error = 0;
};

std::string childFailure(const ChildReport& report) {
    const std::string reason = std::strerror(report.error);
    switch (report.step) {
    case ChildStep::Channel:
        return "its channel could not be given (" + reason + ")";
    case ChildStep::MemoryLimit:
        return "its memory could not be limited (" + reason + ")";
    case ChildStep::TimeLimit:
        return "its processor time could not be limited (" + reason + ")";
    case ChildStep::OtherLimits:
        return "its limits could not be set (" + reason + ")";
    case ChildStep::Exec:
        break;
    }
    return reason;
}

// The processor time `pid` used so far, in whole seconds rounded up (RLIMIT_CPU counts seconds).
bool secondsUsed(pid_t pid, std::uint64_t& seconds) {
    clockid_t clock{};
    timespec time{};
    if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &time) != 0) {
        return false;
    }
    seconds = static_cast<std::uint64_t>(time.tv_sec) + 1;
    return true;
}

// True when `resource` of `pid` allows at least `value` (its soft limit equals its hard one). Limits
// are never raised: raising one would take a privilege the program must not have.
bool allowsAtLeast(pid_t pid, int resource, std::uint64_t value) {
    rlimit current{};
    return ::prlimit(pid, static_cast<__rlimit_resource>(resource), nullptr, &current) == 0 &&
           (current.rlim_cur == RLIM_INFINITY || value <= current.rlim_cur);
}

[[noreturn]] void failChild(int report, ChildStep step) {
    const ChildReport failure{step, errno};
    [[maybe_unused]] const ssize_t written = ::write(report, &failure, sizeof failure);
    ::_exit(127);
}

// In the child between fork and exec: only calls that are safe there. Every limit is set with its
// hard limit equal to its soft one, so that the program cannot raise it; one that cannot be set
// means the program is not run.
[[noreturn]] void execChild(int channel, int report, const char* program, char* const* argv,
                            char* const* envp, const ChildLimits& limits) {
#ifdef __linux__
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    // A terminal's Ctrl-C is the parent's to handle; every other signal as the program itself sets.
    ::signal(SIGINT, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // The report pipe above the standard descriptors, where closing the others leaves it.
    if (report <= STDERR_FILENO) {
        report = ::fcntl(report, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (report < 0) {
            ::_exit(127);
        }
    }
    // No core files, no files written, no process of its own.
    const rlimit zero{0, 0};
    if (::setrlimit(RLIMIT_CORE, &zero) != 0 || ::setrlimit(RLIMIT_FSIZE, &zero) != 0 ||
        ::setrlimit(RLIMIT_NPROC, &zero) != 0) {
        failChild(report, ChildStep::OtherLimits);
    }
    if (limits.addressSpaceBytes != 0) {
        const rlimit space{static_cast<rlim_t>(limits.addressSpaceBytes),
                           static_cast<rlim_t>(limits.addressSpaceBytes)};
        if (::setrlimit(RLIMIT_AS, &space) != 0) {
            failChild(report, ChildStep::MemoryLimit);
        }
    }
    if (limits.cpuSeconds != 0) {
        // One second more than asked: setLimits() counts whole seconds used, rounded up.
        const rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds + 1),
                         static_cast<rlim_t>(limits.cpuSeconds + 1)};
        if (::setrlimit(RLIMIT_CPU, &cpu) != 0) {
            failChild(report, ChildStep::TimeLimit);
        }
    }
    const int null = ::open("/dev/null", O_RDWR);
    if (::dup2(channel, STDIN_FILENO) < 0 || null < 0 || ::dup2(null, STDOUT_FILENO) < 0 ||
        ::dup2(null, STDERR_FILENO) < 0) {
        failChild(report, ChildStep::Channel);
    }
    // Descriptors other threads opened without close-on-exec stay out of the program; the report
    // pipe (close-on-exec) stays open until the exec, to carry its failure.
    for (int fd = STDERR_FILENO + 1; fd < report; ++fd) {
        ::close(fd);
    }
#ifdef SYS_close_range
    ::syscall(SYS_close_range, static_cast<unsigned>(report) + 1, ~0U, 0U);
#endif
    ::execve(program, argv, envp);
    failChild(report, ChildStep::Exec);
}

} // namespace

struct ChildProcess::Native {
    pid_t pid = 0;
    int channel = -1;
    // Its processor time limit (RLIMIT_CPU, in seconds of its whole life, set once); 0: none.
    std::uint64_t cpuLimit = 0;
};

ChildProcess::ChildProcess() : m_native(std::make_unique<Native>()) {}

ChildProcess::~ChildProcess() {
    kill();
}

bool ChildProcess::running() const {
    return m_native->pid > 0;
}

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                         const ChildLimits& limits, const std::vector<std::string>& environment,
                         std::string& failure) {
    kill();
    // Everything the child needs is built before the fork: after it, only system calls.
    std::vector<std::string> words;
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> settings = environment;
    std::vector<char*> envp;
    for (std::string& setting : settings) {
        envp.push_back(setting.data());
    }
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view name = std::string_view(*entry).substr(0, std::string_view(*entry).find('='));
        const bool replaced =
            std::any_of(environment.begin(), environment.end(), [name](const std::string& setting) {
                return setting.size() > name.size() && setting.compare(0, name.size(), name) == 0 &&
                       setting[name.size()] == '=';
            });
        if (!replaced) {
            envp.push_back(*entry);
        }
    }
    envp.push_back(nullptr);

    int channel[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) {
        failure = program + " cannot be started: " + std::strerror(errno);
        return false;
    }
    for (const int fd : channel) {
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kChannelBuffer, sizeof kChannelBuffer);
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kChannelBuffer, sizeof kChannelBuffer);
    }
    // The child reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        failure = program + " cannot be started: " + std::strerror(errno);
        ::close(channel[0]);
        ::close(channel[1]);
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        ::close(report[0]);
        execChild(channel[1], report[1], program.c_str(), argv.data(), envp.data(), limits);
    }
    const int forkError = errno;
    ::close(channel[1]);
    ::close(report[1]);
    if (pid < 0) {
        failure = program + " cannot be started: " + std::strerror(forkError);
        ::close(channel[0]);
        ::close(report[0]);
        return false;
    }
    ChildReport childReport;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &childReport, sizeof childReport);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    m_native->pid = pid;
    m_native->channel = channel[0];
    m_native->cpuLimit = limits.cpuSeconds != 0 ? limits.cpuSeconds + 1 : 0;
    if (got == static_cast<ssize_t>(sizeof childReport)) {
        wait();
        failure = program + " cannot be started: " + childFailure(childReport);
        return false;
    }
    return true;
}

bool ChildProcess::setLimits(const ChildLimits& limits) {
    const pid_t pid = m_native->pid;
    if (pid <= 0) {
        return false;
    }
    std::uint64_t used = 0;
    return (limits.addressSpaceBytes == 0 || allowsAtLeast(pid, RLIMIT_AS, limits.addressSpaceBytes)) &&
           (limits.cpuSeconds == 0 ||
            (secondsUsed(pid, used) && allowsAtLeast(pid, RLIMIT_CPU, used + limits.cpuSeconds)));
}

ChildProcess::Io ChildProcess::send(std::string_view bytes, std::size_t& sent,
                                    std::chrono::milliseconds wait) {
    const int ready = waitFor(m_native->channel, POLLOUT, wait);
    if (ready == 0) {
        return Io::TimedOut;
    }
    while (ready > 0 && sent < bytes.size()) {
        const ssize_t n =
            ::send(m_native->channel, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return Io::Done;
            }
            return Io::Closed;
        }
        sent += static_cast<std::size_t>(n);
    }
    return ready < 0 ? Io::Closed : Io::Done;
}

ChildProcess::Io ChildProcess::receive(char* into, std::size_t room, std::size_t& got,
                                       std::chrono::milliseconds wait) {
    got = 0;
    const int ready = waitFor(m_native->channel, POLLIN, wait);
    if (ready == 0) {
        return Io::TimedOut;
    }
    while (ready > 0) {
        const ssize_t n = ::recv(m_native->channel, into, room, MSG_DONTWAIT);
        if (n > 0) {
            got = static_cast<std::size_t>(n);
            return Io::Done;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return Io::TimedOut;
        }
        break;
    }
    return Io::Closed;
}

ChildEnd ChildProcess::reap(bool kill) {
    ChildEnd end;
    if (m_native->channel >= 0) {
        ::close(m_native->channel);
        m_native->channel = -1;
    }
    if (m_native->pid <= 0) {
        return end;
    }
    if (kill) {
        ::kill(m_native->pid, SIGKILL);
    }
    // A program that ended by itself is still there to be asked the processor time it used, as
    // exactly as the system held it against its limit.
    clockid_t clock{};
    timespec processorTime{};
    const bool timed = !kill && ::clock_getcpuclockid(m_native->pid, &clock) == 0 &&
                       ::clock_gettime(clock, &processorTime) == 0;
    int status = 0;
    rusage usage{};
    while (::wait4(m_native->pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    m_native->pid = 0;
    // Its processor time limit is hard: past it the system kills the program (SIGKILL, not SIGXCPU).
    // The limit counts whole seconds, and the time reported at the end trails what the system held
    // against it: a kill within the last second of its limit is the limit's.
    const auto microseconds = [](const timeval& time) {
        return static_cast<std::uint64_t>(time.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(time.tv_usec);
    };
    const std::uint64_t used = timed ? static_cast<std::uint64_t>(processorTime.tv_sec) * 1'000'000 +
                                           static_cast<std::uint64_t>(processorTime.tv_nsec / 1000)
                                     : microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
    const bool outOfTime = m_native->cpuLimit != 0 && used + 1'000'000 >= m_native->cpuLimit * 1'000'000;
    if (WIFSIGNALED(status)) {
        end.code = WTERMSIG(status);
        end.how = end.code == SIGXCPU || (end.code == SIGKILL && outOfTime)
                      ? ChildEnd::How::OutOfProcessorTime
                  : end.code == SIGKILL ? ChildEnd::How::Killed
                                        : ChildEnd::How::Crashed;
        end.cause = ::strsignal(end.code);
    } else if (WIFEXITED(status)) {
        end.code = WEXITSTATUS(status);
    }
    return end;
}

} // namespace orvane
