// ChildProcess on Linux: fork and exec, one stream socket as the channel, limits through setrlimit
// before the exec and prlimit while it runs.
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

// The soft limits of `pid` (0: this process), hard limits left as they are.
void setSoftLimits(pid_t pid, const ChildLimits& limits) {
    if (limits.addressSpaceBytes != 0) {
        rlimit current{};
        if (::prlimit(pid, RLIMIT_AS, nullptr, &current) == 0) {
            current.rlim_cur = static_cast<rlim_t>(limits.addressSpaceBytes);
            if (current.rlim_max != RLIM_INFINITY && current.rlim_cur > current.rlim_max) {
                current.rlim_cur = current.rlim_max;
            }
            ::prlimit(pid, RLIMIT_AS, &current, nullptr);
        }
    }
    if (limits.cpuSeconds != 0) {
        std::uint64_t used = 0;
        clockid_t clock{};
        timespec time{};
        if (pid != 0 && ::clock_getcpuclockid(pid, &clock) == 0 && ::clock_gettime(clock, &time) == 0) {
            used = static_cast<std::uint64_t>(time.tv_sec) + 1;
        }
        rlimit current{};
        if (::prlimit(pid, RLIMIT_CPU, nullptr, &current) == 0) {
            current.rlim_cur = static_cast<rlim_t>(used + limits.cpuSeconds);
            if (current.rlim_max != RLIM_INFINITY && current.rlim_cur > current.rlim_max) {
                current.rlim_cur = current.rlim_max;
            }
            ::prlimit(pid, RLIMIT_CPU, &current, nullptr);
        }
    }
}

// In the child between fork and exec: only calls that are safe there.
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
    // No core files, no files written at all; the limits the parent sets per document stay below
    // these hard limits, so the program cannot raise them.
    const rlimit zero{0, 0};
    ::setrlimit(RLIMIT_CORE, &zero);
    ::setrlimit(RLIMIT_FSIZE, &zero);
    if (limits.addressSpaceBytes != 0) {
        const rlimit space{static_cast<rlim_t>(limits.addressSpaceBytes), RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &space);
    }
    if (limits.cpuSeconds != 0) {
        const rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds), RLIM_INFINITY};
        ::setrlimit(RLIMIT_CPU, &cpu);
    }
    const int null = ::open("/dev/null", O_RDWR);
    if (::dup2(channel, STDIN_FILENO) < 0 || null < 0 || ::dup2(null, STDOUT_FILENO) < 0 ||
        ::dup2(null, STDERR_FILENO) < 0) {
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
        ::_exit(127);
    }
#ifdef SYS_close_range
    // Descriptors other threads opened without close-on-exec stay out of the program.
    ::syscall(SYS_close_range, 3U, ~0U, 0U);
#endif
    ::execve(program, argv, envp);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
    ::_exit(127);
}

} // namespace

struct ChildProcess::Native {
    pid_t pid = 0;
    int channel = -1;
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
        failure = program + ": " + std::strerror(errno);
        return false;
    }
    for (const int fd : channel) {
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kChannelBuffer, sizeof kChannelBuffer);
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kChannelBuffer, sizeof kChannelBuffer);
    }
    // The child reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        failure = program + ": " + std::strerror(errno);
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
        failure = program + ": " + std::strerror(forkError);
        ::close(channel[0]);
        ::close(report[0]);
        return false;
    }
    int execError = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    m_native->pid = pid;
    m_native->channel = channel[0];
    if (got == static_cast<ssize_t>(sizeof execError)) {
        wait();
        failure = program + ": " + std::strerror(execError);
        return false;
    }
    return true;
}

void ChildProcess::setLimits(const ChildLimits& limits) {
    if (m_native->pid > 0) {
        setSoftLimits(m_native->pid, limits);
    }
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

ChildEnd ChildProcess::kill() {
    return reap(true);
}

ChildEnd ChildProcess::wait() {
    return reap(false);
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
    int status = 0;
    while (::waitpid(m_native->pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_native->pid = 0;
    if (WIFSIGNALED(status)) {
        end.code = WTERMSIG(status);
        end.how = end.code == SIGKILL   ? ChildEnd::How::Killed
                  : end.code == SIGXCPU ? ChildEnd::How::OutOfProcessorTime
                                        : ChildEnd::How::Crashed;
        end.cause = ::strsignal(end.code);
    } else if (WIFEXITED(status)) {
        end.code = WEXITSTATUS(status);
    }
    return end;
}

} // namespace orvane
