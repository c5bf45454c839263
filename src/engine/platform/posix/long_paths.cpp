// Paths longer than the system takes in one call, opened a piece at a time with openat().
#include "engine/platform/long_paths.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace orvane {

int openLongPath(int folderFd, std::string_view path, int flags) {
    if (path.size() < PATH_MAX) {
        return ::openat(folderFd, std::string(path).c_str(), flags, 0666);
    }
    int base = folderFd;
    int owned = -1;
    if (path.starts_with('/')) {
        owned = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (owned < 0) {
            return -1;
        }
        base = owned;
        path.remove_prefix(1);
    }
    // Folders in pieces shorter than PATH_MAX, each cut at a "/", then the rest with the caller's
    // flags.
    constexpr std::size_t kPiece = PATH_MAX - 1;
    while (path.size() >= PATH_MAX) {
        const std::size_t cut = path.substr(0, kPiece).find_last_of('/');
        if (cut == std::string_view::npos || cut == 0) {
            if (owned >= 0) {
                ::close(owned);
            }
            errno = ENAMETOOLONG; // one name longer than the system allows
            return -1;
        }
        const int next =
            ::openat(base, std::string(path.substr(0, cut)).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        if (owned >= 0) {
            ::close(owned);
        }
        if (next < 0) {
            errno = error;
            return -1;
        }
        owned = next;
        base = next;
        path.remove_prefix(cut + 1);
    }
    const int fd = ::openat(base, std::string(path).c_str(), flags, 0666);
    const int error = errno;
    if (owned >= 0) {
        ::close(owned);
    }
    errno = error;
    return fd;
}

} // namespace orvane
