// The list lock's waiting and its check that the lock is on the file the path names, over the
// platform's lock calls.
#include "engine/platform/file_lock.h"

#include "engine/platform/os_calls.h"

#include <chrono>
#include <thread>
#include <utility>

namespace orvane {

namespace {

// How often a writer waiting for the lock looks again (and asks whether to keep waiting): short
// enough that Escape answers at once, long enough to cost nothing while it waits.
constexpr auto kLockPollInterval = std::chrono::milliseconds(50);
// A lock won on a file that the path no longer names (replaced by the writer that held it) is let go
// and tried again, at most this many times in a row.
constexpr int kReplacedAttempts = 100;

// One attempt: the file the path names now, locked without waiting.
os::LockTry tryLock(const std::string& path, std::intptr_t& lock, SystemFailure& failure) {
    for (int attempt = 0; attempt < kReplacedAttempts; ++attempt) {
        FileIdentity locked;
        const os::LockTry result = os::tryLockFile(path, lock, locked, failure);
        if (result != os::LockTry::Held) {
            return result;
        }
        const std::optional<FileIdentity> now = fileIdentityOf(path);
        if (now && now->device == locked.device && now->inode == locked.inode) {
            return os::LockTry::Held;
        }
        os::unlockFile(std::exchange(lock, os::kNoLock));
    }
    failure.reason = "the list file was replaced again and again while it was being locked";
    return os::LockTry::Failed;
}

} // namespace

ListFileLock::~ListFileLock() {
    release();
}

ListFileLock::ListFileLock(ListFileLock&& other) noexcept
    : m_lock(std::exchange(other.m_lock, os::kNoLock)) {}

ListFileLock& ListFileLock::operator=(ListFileLock&& other) noexcept {
    if (this != &other) {
        release();
        m_lock = std::exchange(other.m_lock, os::kNoLock);
    }
    return *this;
}

void ListFileLock::release() {
    if (m_lock != os::kNoLock) {
        os::unlockFile(std::exchange(m_lock, os::kNoLock));
    }
}

std::optional<FileError> ListFileLock::acquire(const std::string& path,
                                               const std::function<bool()>& keepWaiting, bool& gaveUp) {
    release();
    gaveUp = false;
    while (true) {
        SystemFailure failure;
        switch (tryLock(path, m_lock, failure)) {
        case os::LockTry::Held:
        case os::LockTry::Missing:
            return std::nullopt;
        case os::LockTry::Failed:
            return FileError{path, failure.reason};
        case os::LockTry::Busy:
            break;
        }
        if (keepWaiting && !keepWaiting()) {
            gaveUp = true;
            return std::nullopt;
        }
        std::this_thread::sleep_for(kLockPollInterval);
    }
}

std::optional<FileError> ListFileLock::tryAcquire(const std::string& path) {
    release();
    SystemFailure failure;
    switch (tryLock(path, m_lock, failure)) {
    case os::LockTry::Held:
    case os::LockTry::Missing:
        return std::nullopt;
    case os::LockTry::Busy:
        return FileError{path, kListBusyReason};
    case os::LockTry::Failed:
        break;
    }
    return FileError{path, failure.reason};
}

} // namespace orvane
