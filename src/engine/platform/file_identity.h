#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Implemented in platform/posix/file_identity_and_lock.cpp and platform/windows/file_identity_and_lock.cpp.

namespace orvane {

// What a list holder remembers of the file it loaded: which file it was (device and inode) and its
// state (size and modification time to the nanosecond). A file that has any of them changed is not
// the one that was loaded: another program replaced or rewrote it meanwhile.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file `path` names now (links followed); none when there is none.
std::optional<FileIdentity> fileIdentityOf(const std::string& path);
// The identity of the file open at descriptor `fd`.
std::optional<FileIdentity> fileIdentityOfOpen(int fd);

// The reason given when a file is not what its holder loaded.
inline constexpr const char* kChangedSinceLoadedReason =
    "the file changed since it was opened; load it again and repeat the change";

} // namespace orvane
