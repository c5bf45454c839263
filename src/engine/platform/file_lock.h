#pragma once

#include "engine/common/file_io.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Implemented in platform/file_lock.cpp, over the lock calls of platform/<os>/file_identity_and_lock.cpp.

namespace orvane {

// An advisory lock on a list file for a whole read-modify-write (purge, merge, reformat, a window's
// rewrite), so that two Orvane writers of one list take turns instead of both saving their own
// version over the other's. Only Orvane's writers take it; other programs are caught by the
// unchanged-file check at the save instead. The lock follows the file the path names: a save
// replaces the file (a new inode), so a writer that was waiting on the old one looks again.
class ListFileLock {
public:
    ListFileLock() = default;
    ~ListFileLock();
    ListFileLock(const ListFileLock&) = delete;
    ListFileLock& operator=(const ListFileLock&) = delete;
    ListFileLock(ListFileLock&& other) noexcept;
    ListFileLock& operator=(ListFileLock&& other) noexcept;

    // Takes the lock on the file at `path`, waiting while another writer holds it; `keepWaiting` is
    // asked about every 50 ms meanwhile (false gives up: nothing is held, and the result is nullopt
    // with `gaveUp` set). A file that does not exist or cannot be opened is not locked (the caller's
    // own read fails and says why), nor one on a file system without locks.
    std::optional<FileError> acquire(const std::string& path, const std::function<bool()>& keepWaiting,
                                     bool& gaveUp);
    // The same without waiting: held by another writer gives kListBusyReason.
    std::optional<FileError> tryAcquire(const std::string& path);
    void release();
    bool held() const { return m_lock != -1; }

private:
    std::intptr_t m_lock = -1; // the platform's lock (os::LockHandle), -1 when none
};

inline constexpr const char* kListBusyReason =
    "another Orvane program is changing this list file; try again when it is done";

} // namespace orvane
