// The channel on Windows: a named pipe as standard input, read and written synchronously.
#include "document_reader/reader_channel.h"

#include <algorithm>
#include <windows.h>

namespace orvane {

namespace {

HANDLE channel() {
    return ::GetStdHandle(STD_INPUT_HANDLE);
}

// The most one ReadFile or WriteFile call moves (they count in a DWORD).
constexpr std::size_t kLargestTransfer = std::size_t{1} << 30;

} // namespace

bool channelGiven() {
    const HANDLE handle = channel();
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_PIPE;
}

bool readFromChannel(char* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        DWORD n = 0;
        const auto piece = static_cast<DWORD>(std::min(size - got, kLargestTransfer));
        if (!::ReadFile(channel(), into + got, piece, &n, nullptr) || n == 0) {
            return false;
        }
        got += n;
    }
    return true;
}

bool writeToChannel(std::string_view first, std::string_view second, std::string_view third) {
    for (std::string_view part : {first, second, third}) {
        while (!part.empty()) {
            DWORD n = 0;
            const auto piece = static_cast<DWORD>(std::min(part.size(), kLargestTransfer));
            if (!::WriteFile(channel(), part.data(), piece, &n, nullptr)) {
                return false;
            }
            part.remove_prefix(n);
        }
    }
    return true;
}

void prepareReaderProcess() {
    // No "program stopped working" box, no box for a missing disk: the job ends a crashed reader and
    // the engine names the document.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

} // namespace orvane
