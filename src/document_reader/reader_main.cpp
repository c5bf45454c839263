// orvane-document-reader: reads documents for the engine (see engine/documents/reader_frames.h for
// what goes over its channel, its standard input). It reads one document at a time and answers with
// its texts, until the channel closes. The engine that starts it sets its limits; before the first
// document it drops the rights it does not need (see reader_sandbox.h). Run by hand it says what it is.

#include "document_reader/document_walk.h"
#include "document_reader/poppler_pages.h"
#include "document_reader/reader_channel.h"
#include "document_reader/reader_sandbox.h"
#include "engine/documents/reader_frames.h"

#ifdef ORVANE_READER_PROBES
#include "document_reader/reader_probes.h"
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {

using namespace orvane;

// Out of memory, in C++ (operator new) or in C (a library that aborts when malloc fails): the engine
// reads this exit status as "needed more than its memory limit".
[[noreturn]] void outOfMemory() {
    std::_Exit(kReaderOutOfMemoryStatus);
}

void onAbort(int) {
    if (errno == ENOMEM) {
        std::_Exit(kReaderOutOfMemoryStatus);
    }
    ::signal(SIGABRT, SIG_DFL);
    ::raise(SIGABRT);
}

// Writes one frame; a channel closed by the engine ends the reader.
void writeFrame(FrameKind kind, std::string_view member, std::string_view text) {
    std::string header;
    appendFrameHeader(header, kind, member.size(), text.size());
    if (!writeToChannel(header, member, text)) {
        std::_Exit(0);
    }
}

} // namespace

int main() {
    if (!channelGiven()) {
        std::fputs("orvane-document-reader reads documents for Orvane; it is started by Orvane itself.\n",
                   stderr);
        return 2;
    }
    prepareReaderProcess();
    std::set_new_handler(outOfMemory);
    ::signal(SIGABRT, onAbort);
    preparePoppler();
#ifdef ORVANE_READER_PROBES
    refuseSandboxIfAsked();
#endif
    // A reader that cannot shut itself in reads nothing: it says why instead of hello, and ends.
    const std::string sandboxFailure = enterSandbox();
    if (!sandboxFailure.empty()) {
        writeFrame(FrameKind::Failed, {}, sandboxFailure);
        return 1;
    }
    writeFrame(FrameKind::Hello, {}, kReaderVersion);

    DocumentWalk walk;
    std::string document;
    char header[kRequestHeaderSize];
    while (readFromChannel(header, sizeof header)) {
        const RequestHeader request = parseRequestHeader(header);
        document.resize(static_cast<std::size_t>(request.documentSize));
        if (!readFromChannel(document.data(), document.size())) {
            return 1;
        }
#ifdef ORVANE_READER_PROBES
        if (isProbeRequest(document)) {
            runProbes(document, [](std::string_view probe, std::string_view outcome) {
                writeFrame(FrameKind::Piece, probe, outcome);
            });
            writeFrame(FrameKind::Done, {}, {});
            continue;
        }
#endif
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
