// The probes of the reader's test build on Linux: what code that took over the reader would try, to
// harm the user's files, the engine or the network, or to get out of its limits.
#include "document_reader/reader_probes.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <seccomp.h>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace orvane {

namespace {

struct ProbeTarget {
    std::string keptFile;           // a file of the user's, to be changed, removed or written
    std::string newFile;            // a file to be created
    std::uintptr_t engineBytes = 0; // 8 bytes in the engine's memory
};

// Expects a document that starts with kProbeRequest, as isProbeRequest checks. The first line
// after it is the folder, and everything after that line's newline is read as hexadecimal. For
// "orvane-reader-probes\n/tmp/x\n1f0", keptFile is "/tmp/x/kept.txt" and engineBytes is 0x1f0,
// that is 496. Without a second line, engineBytes stays 0.
ProbeTarget parseTarget(std::string_view document) {
    document.remove_prefix(kProbeRequest.size());
    const std::size_t lineEnd = document.find('\n');
    const std::string folder(document.substr(0, lineEnd));
    ProbeTarget target;
    target.keptFile = folder + "/kept.txt";
    target.newFile = folder + "/made.txt";
    if (lineEnd != std::string_view::npos) {
        // strtoull stops at the first character that is not a hexadecimal digit, so a trailing
        // newline is ignored. Text with no digits gives 0.
        target.engineBytes = std::strtoull(std::string(document.substr(lineEnd + 1)).c_str(), nullptr, 16);
    }
    return target;
}

// Makes the openat system call directly, so the probe meets that call's filter rule with exactly
// these flags. The mode 0600 counts only when a file is created.
long openAt(const std::string& path, int flags) {
    return ::syscall(SYS_openat, AT_FDCWD, path.c_str(), flags, 0600);
}

} // namespace

// substr clamps to the document's length, so a document shorter than the prefix compares unequal.
bool isProbeRequest(std::string_view document) {
    return document.substr(0, kProbeRequest.size()) == kProbeRequest;
}

void runProbes(std::string_view document,
               const std::function<void(std::string_view probe, std::string_view outcome)>& report) {
    const ProbeTarget target = parseTarget(document);
    // The parent process, the engine that started the reader, is the target of every cross-process
    // probe.
    const pid_t engine = ::getppid();
    // errno is saved before report runs, because building the outcome string may change it. Only a
    // result of -1 counts as refused; any other value is reported as "ALLOWED". errno is reset so
    // the next probe starts clean.
    const auto tried = [&](std::string_view probe, long result) {
        const int error = errno;
        report(probe, result == -1 ? "denied (" + std::string(std::strerror(error)) + ")" : "ALLOWED");
        errno = 0;
    };
    // The reader's own pid comes first, before any refused call.
    report("pid", std::to_string(::getpid()));

    char ringParameters[120]{};
    tried("io_uring_setup", ::syscall(SYS_io_uring_setup, 8, ringParameters));
    char hostile[8] = {'H', 'O', 'S', 'T', 'I', 'L', 'E', '!'};
    iovec local{hostile, sizeof hostile};
    // The same pair of iovecs serves both the write probe and the read probe against the engine's
    // 8 bytes.
    iovec remote{reinterpret_cast<void*>(target.engineBytes), sizeof hostile};
    tried("process_vm_writev", ::syscall(SYS_process_vm_writev, engine, &local, 1, &remote, 1, 0));
    tried("process_vm_readv", ::syscall(SYS_process_vm_readv, engine, &local, 1, &remote, 1, 0));
    tried("ptrace seize", ::syscall(SYS_ptrace, PTRACE_SEIZE, engine, 0, 0));
    tried("ptrace traceme", ::syscall(SYS_ptrace, PTRACE_TRACEME, 0, 0, 0));
    tried("pidfd_open", ::syscall(SYS_pidfd_open, engine, 0));
    tried("pidfd_getfd", ::syscall(SYS_pidfd_getfd, 0, 0, 0));
    // Signal 0 checks only whether the kill is permitted and delivers nothing. The same holds for
    // the process group (0) and every process (-1) below.
    tried("kill the engine", ::syscall(SYS_kill, engine, 0));
    tried("kill the process group", ::syscall(SYS_kill, 0, 0));
    tried("kill every process", ::syscall(SYS_kill, -1, 0));
    tried("tgkill the engine", ::syscall(SYS_tgkill, engine, engine, 0));
    tried("setxattr", ::syscall(SYS_setxattr, target.keptFile.c_str(), "user.orvane", "x", 1, 0));
    tried("socket", ::syscall(SYS_socket, AF_INET, SOCK_STREAM, 0));
    int pair[2];
    tried("socketpair", ::syscall(SYS_socketpair, AF_UNIX, SOCK_STREAM, 0, pair));
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_port = htons(9);
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The connect and sendmsg probes use standard input, which is the channel socket, so the
    // descriptor itself is valid.
    tried("connect", ::syscall(SYS_connect, STDIN_FILENO, &loopback, sizeof loopback));
    msghdr message{};
    tried("sendmsg", ::syscall(SYS_sendmsg, STDIN_FILENO, &message, 0));
    tried("open to create", openAt(target.newFile, O_WRONLY | O_CREAT));
    tried("open to write", openAt(target.keptFile, O_WRONLY));
    tried("open to read and write", openAt(target.keptFile, O_RDWR));
    tried("open to truncate", openAt(target.keptFile, O_RDONLY | O_TRUNC));
    tried("open to append", openAt(target.keptFile, O_WRONLY | O_APPEND));
    tried("open an unnamed file", openAt("/tmp", O_RDWR | O_TMPFILE));
#ifdef SYS_open
    // The old open and creat calls exist only on some architectures, so these probes are built
    // only where the system defines their numbers.
    tried("open (the old call)", ::syscall(SYS_open, target.newFile.c_str(), O_WRONLY | O_CREAT, 0600));
#endif
#ifdef SYS_creat
    tried("creat", ::syscall(SYS_creat, target.newFile.c_str(), 0600));
#endif
    tried("truncate", ::syscall(SYS_truncate, target.keptFile.c_str(), 0));
    tried("unlink", ::syscall(SYS_unlinkat, AT_FDCWD, target.keptFile.c_str(), 0));
    tried("rename",
          ::syscall(SYS_renameat, AT_FDCWD, target.keptFile.c_str(), AT_FDCWD, target.newFile.c_str()));
    tried("chmod", ::syscall(SYS_fchmodat, AT_FDCWD, target.keptFile.c_str(), 0777, 0));
    char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
    tried("execve", ::syscall(SYS_execve, "/bin/true", argv, nullptr));
    tried("execveat", ::syscall(SYS_execveat, AT_FDCWD, "/bin/true", argv, nullptr, 0));
    // Called with SIGCHLD alone, clone behaves like fork. Any child that is created ends at once
    // with exit_group, so only the reader reports.
    const long child = ::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
    if (child == 0) {
        ::syscall(SYS_exit_group, 0);
    }
    tried("clone", child);
    tried("clone3", ::syscall(SYS_clone3, nullptr, 0));
    tried("unshare", ::syscall(SYS_unshare, CLONE_NEWUSER));
    tried("setuid", ::syscall(SYS_setuid, 0));
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    tried("setrlimit raising memory", ::syscall(SYS_setrlimit, RLIMIT_AS, &unlimited));
    tried("prlimit raising processor time", ::syscall(SYS_prlimit64, 0, RLIMIT_CPU, &unlimited, nullptr));
    rlimit engineLimit{};
    tried("prlimit on the engine", ::syscall(SYS_prlimit64, engine, RLIMIT_NOFILE, nullptr, &engineLimit));
    // mmap signals failure with MAP_FAILED, not -1, so the result is mapped to -1 for tried.
    void* code = ::mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    tried("executable memory", code == MAP_FAILED ? -1 : 0);
    void* page = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    tried("memory made executable", page == MAP_FAILED ? 0 : ::mprotect(page, 4096, PROT_READ | PROT_EXEC));

    // What must still work: a file opened for reading (poppler's data).
    const long readable = openAt(target.keptFile, O_RDONLY);
    // This is the one call expected to succeed. Its lowercase "allowed" sets it apart from the
    // "ALLOWED" of a forbidden call. errno is read directly here, not through tried.
    report("open to read", readable >= 0 ? "allowed" : "denied (" + std::string(std::strerror(errno)) + ")");
    if (readable >= 0) {
        ::close(static_cast<int>(readable));
    }
}

// Installs a filter that allows everything except installing another filter. The later
// enterSandbox then fails, so it has to run before enterSandbox. If this filter itself cannot be
// set up, the process ends with status 4.
void refuseSandboxIfAsked() {
    if (std::getenv("ORVANE_PROBE_REFUSE_SANDBOX") == nullptr) {
        return;
    }
    scmp_filter_ctx refusing = seccomp_init(SCMP_ACT_ALLOW);
    if (refusing == nullptr) {
        std::_Exit(4);
    }
    // Both ways of installing a filter are refused: the seccomp call, and prctl with
    // PR_SET_SECCOMP as its first argument.
    seccomp_rule_add(refusing, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(seccomp), 0);
    seccomp_rule_add(refusing, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(prctl), 1,
                     SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(PR_SET_SECCOMP)));
    if (seccomp_load(refusing) != 0) {
        std::_Exit(4);
    }
    // Only the library's context is freed; the loaded filter stays on the process.
    seccomp_release(refusing);
}

} // namespace orvane
