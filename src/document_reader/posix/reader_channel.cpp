// The channel on Linux: a stream socket as standard input.
#include "document_reader/reader_channel.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace orvane {

namespace {

constexpr int kChannel = STDIN_FILENO;

} // namespace

bool channelGiven() {
    struct stat info {};
    return ::fstat(kChannel, &info) == 0 && S_ISSOCK(info.st_mode);
}

bool readFromChannel(char* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(kChannel, into + got, size - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeToChannel(std::string_view first, std::string_view second, std::string_view third) {
    iovec parts[3] = {{const_cast<char*>(first.data()), first.size()},
                      {const_cast<char*>(second.data()), second.size()},
                      {const_cast<char*>(third.data()), third.size()}};
    iovec* part = parts;
    int left = 3;
    while (left > 0) {
        const ssize_t n = ::writev(kChannel, part, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        auto written = static_cast<std::size_t>(n);
        while (left > 0 && written >= part->iov_len) {
            written -= part->iov_len;
            ++part;
            --left;
        }
        if (left > 0) {
            part->iov_base = static_cast<char*>(part->iov_base) + written;
            part->iov_len -= written;
        }
    }
    return true;
}

void prepareReaderProcess() {
    // Times in archives are converted in UTC: their text never shows them, and the local zone would
    // be looked up in a file at each conversion, which the sandbox refuses.
    ::setenv("TZ", "UTC", 1);
    ::tzset();
}

} // namespace orvane
