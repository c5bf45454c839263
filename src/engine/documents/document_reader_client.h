#pragma once

#include "engine/documents/content_kind.h"
#include "engine/documents/document_limits.h"
#include "engine/documents/file_text.h"
#include "engine/documents/reader_frames.h"
#include "engine/platform/child_process.h"

#include <functional>
#include <string>
#include <string_view>

namespace orvane {

// The program that reads documents, beside the running program.
inline constexpr const char* kDocumentReaderProgram = "orvane-document-reader";

// The document reader in `programFolder`; empty when the folder is not known (empty): the reader is
// never looked for in the current folder or along PATH, where anyone may have put a program of that
// name.
std::string documentReaderIn(const std::string& programFolder);
// The document reader beside the running program (its own path, from the system).
std::string documentReaderBesideProgram();

// Reads documents through the document reader program, a process of its own: archives, office files
// and PDF are parsed there, never in this process, so that a document that makes the parsing
// libraries crash, loop or take all memory ends only that document. The reader is started with the
// first document and kept for the next ones; one that stopped is started anew for the next one.
// Each document gets DocumentLimits; past one, the reader is killed and the document fails with
// "the PDF reader stopped: " and the limit it passed. One client per thread.
class DocumentReaderClient {
public:
    // Reads with the reader program `readerProgram` (a full path); with none, every document fails
    // with the reason.
    explicit DocumentReaderClient(const DocumentLimits& limits,
                                  std::string readerProgram = documentReaderBesideProgram());
    ~DocumentReaderClient();
    DocumentReaderClient(const DocumentReaderClient&) = delete;
    DocumentReaderClient& operator=(const DocumentReaderClient&) = delete;

    // Reads the document `bytes` of kind `kind`, handing its texts to `sink` as they come (as
    // FileTextReader::read() describes them, skipping broken members when asked). While it waits for
    // the reader it calls `keepGoing` every few milliseconds; false from it or from the sink kills
    // the reader: Stopped.
    FileTextResult read(std::string_view bytes, ContentKind kind, bool skipBrokenMembers,
                        const TextPieceSink& sink, const std::function<bool()>& keepGoing);

private:
    // How a wait for the reader ended: Got what was awaited; Stopped by keepGoing; Ended, the reader
    // stopped (or said what is no frame); TimedOut, past the time of the document; TooMuchText, the
    // next frame would take the document's text past its limit.
    enum class Wait { Got, Stopped, Ended, TimedOut, TooMuchText };
    Wait start(const ChildLimits& limits, std::string& failure, const std::function<bool()>& keepGoing);
    // What the reader needs to read a document of `documentSize` bytes; with `starting`, what a new
    // reader is started with, room for further documents included.
    ChildLimits limitsFor(std::uint64_t documentSize, bool starting) const;
    Wait sendAll(std::string_view bytes, const std::function<bool()>& keepGoing);
    Wait receiveFrame(const std::function<bool()>& keepGoing);
    // Between reads of the channel: keepGoing every kPollInterval, and the document's time.
    Wait poll(const std::function<bool()>& keepGoing);
    // Why the reader stopped, in words, when it ended as `end` (after Ended, TimedOut or TooMuchText).
    std::string stopReason(Wait wait, const ChildEnd& end) const;

    DocumentLimits m_limits;
    std::string m_readerProgram;
    ChildProcess m_reader;
    std::chrono::steady_clock::time_point m_deadline;
    std::chrono::steady_clock::time_point m_lastPoll;
    bool m_garbled = false;
    // The document being read: its size, and the bytes of text it gave so far.
    std::uint64_t m_documentSize = 0;
    std::uint64_t m_textBytes = 0;
    std::string m_textLimit; // TooMuchText: the limit passed, in words
    // Received bytes: [m_start, m_end) of m_in are not taken yet.
    std::string m_in;
    std::size_t m_start = 0;
    std::size_t m_end = 0;
    // The frame taken last.
    FrameHeader m_header;
    std::string_view m_member;
    std::string_view m_text;
    std::string m_request;
};

} // namespace orvane
