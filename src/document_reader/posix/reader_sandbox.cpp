// The reader's sandbox on Linux: capabilities dropped, no new privileges, and a seccomp filter that
// allows only the calls reading needs (Debian's libseccomp). The list and the reason for each call
// are in docs/document-reader.md; keep the two together.
#include "document_reader/reader_sandbox.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orvane {

namespace {

std::string withReason(const char* what, int error) {
    return std::string(what) + " (" + std::strerror(error) + ")";
}

// The process's capabilities: empty for an ordinary user, every one for root.
bool readCapabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool anyCapability(const __user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3]) {
    for (const __user_cap_data_struct& word : data) {
        if (word.effective != 0 || word.permitted != 0 || word.inheritable != 0) {
            return true;
        }
    }
    return false;
}

// Run as root, the reader gives up every capability, for good: none left to use, none to regain.
std::string dropCapabilities() {
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (!readCapabilities(data)) {
        return withReason("its capabilities could not be read", errno);
    }
    if (!anyCapability(data)) {
        return {};
    }
    // Ambient capabilities are unknown to older kernels (EINVAL): nothing to clear there.
    if (::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL) {
        return withReason("its ambient capabilities could not be cleared", errno);
    }
    for (unsigned long capability = 0; ::prctl(PR_CAPBSET_READ, capability, 0, 0, 0) >= 0; ++capability) {
        if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) {
            return withReason("its capabilities could not be dropped", errno);
        }
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    const __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capset, &header, none) != 0) {
        return withReason("its capabilities could not be dropped", errno);
    }
    if (!readCapabilities(data) || anyCapability(data)) {
        return "its capabilities could not be dropped";
    }
    return {};
}

class Filter {
public:
    // Every call not allowed below fails with EPERM; a call made the way of another architecture
    // (the 32-bit entry of a 64-bit system) ends the reader.
    Filter() : m_context(seccomp_init(SCMP_ACT_ERRNO(EPERM))) {
        if (m_context != nullptr) {
            // The system's own error when loading fails, not libseccomp's "canceled".
            seccomp_attr_set(m_context, SCMP_FLTATR_API_SYSRAWRC, 1);
        }
    }
    ~Filter() {
        if (m_context != nullptr) {
            seccomp_release(m_context);
        }
    }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    bool valid() const { return m_context != nullptr; }
    // Allows `call` (when all `conditions` on its arguments hold). A call this system does not have
    // is passed over: it cannot be made. The first failure is kept in m_failure.
    void allow(const char* call, std::initializer_list<scmp_arg_cmp> conditions = {}) {
        const int number = seccomp_syscall_resolve_name(call);
        if (number == __NR_SCMP_ERROR || !m_failure.empty()) {
            return;
        }
        const int added = seccomp_rule_add_array(
            m_context, SCMP_ACT_ALLOW, number, static_cast<unsigned>(conditions.size()), conditions.begin());
        if (added != 0) {
            m_failure = withReason("its system call filter could not be built", -added);
            m_failure += std::string(" at ") + call;
        }
    }
    std::string load() {
        if (!m_failure.empty()) {
            return m_failure;
        }
        const int loaded = seccomp_load(m_context);
        return loaded == 0 ? std::string()
                           : withReason("its system call filter could not be loaded", -loaded);
    }

private:
    scmp_filter_ctx m_context;
    std::string m_failure;
};

// The channel is standard input; standard output and error follow it.
constexpr scmp_datum_t kLastStandardStream = STDERR_FILENO;
// Flags that make an open write, create or truncate: an open with any of them is refused.
constexpr scmp_datum_t kWritingOpen = O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND | (O_TMPFILE & ~O_DIRECTORY);

} // namespace

std::string enterSandbox() {
    std::string failure = dropCapabilities();
    if (!failure.empty()) {
        return failure;
    }
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        return withReason("no new privileges could not be set", errno);
    }
    Filter filter;
    if (!filter.valid()) {
        return "its system call filter could not be made";
    }
    const auto self = static_cast<scmp_datum_t>(::getpid());

    // The channel: requests come in, frames go out. Writes go only to the channel and to standard
    // output and error, which are /dev/null: libraries print there (poppler its "Out of memory"
    // before it aborts), and a refused write would change the errno that tells running out of memory
    // from a crash.
    filter.allow("read");
    filter.allow("readv");
    filter.allow("write", {SCMP_A0(SCMP_CMP_LE, kLastStandardStream)});
    filter.allow("writev", {SCMP_A0(SCMP_CMP_LE, kLastStandardStream)});
    // poppler's data (character maps, read when a document needs one) and the C library's
    // character set modules: files opened for reading only, looked at, read and closed.
    filter.allow("openat", {SCMP_A2(SCMP_CMP_MASKED_EQ, kWritingOpen, 0)});
    filter.allow("close");
    filter.allow("fstat");
    filter.allow("newfstatat");
    filter.allow("statx");
    filter.allow("lseek");
    filter.allow("pread64");
    filter.allow("getdents64");
    // Memory: never executable.
    filter.allow("brk");
    filter.allow("mmap", {SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)});
    filter.allow("mprotect", {SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)});
    filter.allow("munmap");
    filter.allow("mremap");
    filter.allow("madvise");
    // Locks of the C and C++ libraries (one-time initialisation, iostreams).
    filter.allow("futex");
    // Its own end: the out-of-memory handler and abort() reset and raise a signal, to itself only.
    filter.allow("rt_sigaction");
    filter.allow("rt_sigprocmask");
    filter.allow("rt_sigreturn");
    filter.allow("getpid");
    filter.allow("gettid");
    filter.allow("tgkill", {SCMP_A0(SCMP_CMP_EQ, self)});
    filter.allow("kill", {SCMP_A0(SCMP_CMP_EQ, self)});
    filter.allow("exit");
    filter.allow("exit_group");
    filter.allow("restart_syscall");
    // Reading its own limits (the C library does); setting any, its own or another's, is refused.
    filter.allow("prlimit64", {SCMP_A0(SCMP_CMP_EQ, 0), SCMP_A2(SCMP_CMP_EQ, 0)});
    filter.allow("getrlimit");
    // Clocks and random bytes, where the C library cannot take them without the kernel.
    filter.allow("clock_gettime");
    filter.allow("gettimeofday");
    filter.allow("getrandom");
    // Waiting: spinning locks yield, and the sanitizer build's memory watcher sleeps between looks.
    filter.allow("sched_yield");
    filter.allow("nanosleep");
    filter.allow("clock_nanosleep");
    return filter.load();
}

} // namespace orvane
