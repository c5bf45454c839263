#include "document_reader/reader_sandbox.h"

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <seccomp.h>

namespace orvane {

namespace {

class Filter {
public:
    Filter() : m_context(seccomp_init(SCMP_ACT_ALLOW)) {}
    ~Filter() {
        if (m_context != nullptr) {
            seccomp_release(m_context);
        }
    }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    bool valid() const { return m_context != nullptr; }
    // A call that a system lacks (by its name) is passed over: nothing to deny there.
    void deny(const char* call) { denyWhen(call, 0, nullptr); }
    void denyWhen(const char* call, unsigned count, const scmp_arg_cmp* conditions) {
        const int number = seccomp_syscall_resolve_name(call);
        if (number != __NR_SCMP_ERROR) {
            seccomp_rule_add_array(m_context, SCMP_ACT_ERRNO(EACCES), number, count, conditions);
        }
    }
    // Denies `call` when its flags argument (number `flagsArgument`) holds any of the writing flags.
    void denyWriting(const char* call, unsigned flagsArgument) {
        for (const int flag : {O_WRONLY, O_RDWR, O_CREAT, O_TRUNC, O_APPEND}) {
            const scmp_datum_t bits = static_cast<scmp_datum_t>(flag);
            const scmp_arg_cmp condition{flagsArgument, SCMP_CMP_MASKED_EQ, bits, bits};
            denyWhen(call, 1, &condition);
        }
    }
    bool load() { return seccomp_load(m_context) == 0; }

private:
    scmp_filter_ctx m_context;
};

} // namespace

bool enterSandbox() {
    Filter filter;
    if (!filter.valid()) {
        return false;
    }
    for (const char* call :
         {"socket",   "connect",   "bind",    "listen",   "accept", "accept4",  "execve",    "execveat",
          "ptrace",   "setrlimit", "creat",   "truncate", "rename", "renameat", "renameat2", "unlink",
          "unlinkat", "mkdir",     "mkdirat", "rmdir",    "link",   "linkat",   "symlink",   "symlinkat",
          "mknod",    "mknodat",   "chmod",   "fchmodat", "chown",  "lchown",   "fchownat",  "openat2"}) {
        filter.deny(call);
    }
    filter.denyWriting("open", 1);
    filter.denyWriting("openat", 2);
    // Reading a limit stays allowed (the C library does it); setting one does not.
    const scmp_arg_cmp setting{2, SCMP_CMP_NE, 0, 0};
    filter.denyWhen("prlimit64", 1, &setting);
    return filter.load();
}

} // namespace orvane
