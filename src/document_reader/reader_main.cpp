// orvane-document-reader: reads documents for the engine (see engine/documents/reader_frames.h for
// what goes over its channel, its standard input). It reads one document at a time and answers with
// its texts, until the channel closes. The engine that starts it sets its limits; before the first
// document it drops the rights it does not need (see reader_sandbox.h). Run by hand it says what it is.

#include "document_reader/document_walk.h"
#include "document_reader/poppler_pages.h"
#include "document_reader/reader_sandbox.h"
#include "engine/documents/reader_frames.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

using namespace orvane;

constexpr int kChannel = STDIN_FILENO;

// Out of memory, in C++ (operator new) or in C (a library that aborts when malloc fails): the engine
// reads this exit status as "needed more than its memory limit".
[[noreturn]] void outOfMemory() {
    ::_exit(kReaderOutOfMemoryStatus);
}

void onAbort(int) {
    if (errno == ENOMEM) {
        ::_exit(kReaderOutOfMemoryStatus);
    }
    ::signal(SIGABRT, SIG_DFL);
    ::raise(SIGABRT);
}

bool readAll(char* into, std::size_t size) {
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

// Writes one frame; a channel closed by the engine ends the reader.
void writeFrame(FrameKind kind, std::string_view member, std::string_view text) {
    std::string header;
    appendFrameHeader(header, kind, member.size(), text.size());
    iovec parts[3] = {{header.data(), header.size()},
                      {const_cast<char*>(member.data()), member.size()},
                      {const_cast<char*>(text.data()), text.size()}};
    iovec* part = parts;
    int left = 3;
    while (left > 0) {
        const ssize_t n = ::writev(kChannel, part, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::_exit(0);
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
}

bool isChannel() {
    struct stat info {};
    return ::fstat(kChannel, &info) == 0 && S_ISSOCK(info.st_mode);
}

} // namespace

int main() {
    if (!isChannel()) {
        std::fputs("orvane-document-reader reads documents for Orvane; it is started by Orvane itself.\n",
                   stderr);
        return 2;
    }
    std::set_new_handler(outOfMemory);
    ::signal(SIGABRT, onAbort);
    preparePoppler();
    enterSandbox();
    writeFrame(FrameKind::Hello, {}, kReaderVersion);

    DocumentWalk walk;
    std::string document;
    char header[kRequestHeaderSize];
    while (readAll(header, sizeof header)) {
        const RequestHeader request = parseRequestHeader(header);
        document.resize(static_cast<std::size_t>(request.documentSize));
        if (!readAll(document.data(), document.size())) {
            return 1;
        }
        const SkippedMemberSink onSkipped = [](const SkippedMember& skipped) {
            writeFrame(FrameKind::Skipped, skipped.member, skipped.reason);
        };
        const FileTextResult result = walk.read(
            document,
            [](const TextPiece& piece) {
                writeFrame(FrameKind::Piece, piece.member, piece.text);
                return true;
            },
            (request.flags & kSkipBrokenMembers) != 0 ? onSkipped : SkippedMemberSink(),
            [](const SkippedMember& tooDeep) {
                writeFrame(FrameKind::TooDeep, tooDeep.member, tooDeep.reason);
            });
        if (result.status == FileTextStatus::Failed) {
            writeFrame(FrameKind::Failed, result.member, result.reason);
        } else {
            writeFrame(FrameKind::Done, {}, {});
        }
    }
    return 0;
}
