#include "engine/documents/document_reader_client.h"

#include "engine/common/program_folder.h"

#include <orvane/document_readers.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace orvane {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait for the reader looks at keepGoing: Escape stops a job well within 50 ms.
constexpr std::chrono::milliseconds kPollInterval{10};
// How long a new reader may take to say Hello.
constexpr std::chrono::seconds kStartTime{30};
constexpr std::size_t kReceiveBlock = std::size_t{1} << 20;
// The most a member name or a reason may take.
constexpr std::uint64_t kMaxNoteBytes = std::uint64_t{1} << 20;
// A new reader's limits leave room for the documents after the one it starts with, since a running
// reader's limits are never raised: the memory of a document of this size at least, and a twelfth
// more processor time than a document's (10 s besides 120 s; it is reused while a document's time is
// left), so that it is started anew about once per 10 s of reading.
constexpr std::uint64_t kDocumentRoom = std::uint64_t{64} << 20;
constexpr std::uint64_t kReuseShare = 12;

std::string bytesInWords(std::uint64_t bytes) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    if (bytes >= (kMiB << 10) && bytes % (kMiB << 10) == 0) {
        return std::to_string(bytes >> 30) + " GiB";
    }
    if (bytes >= kMiB && bytes % kMiB == 0) {
        return std::to_string(bytes >> 20) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

std::string secondsInWords(std::uint64_t seconds) {
    return seconds == 1 ? "1 second" : std::to_string(seconds) + " seconds";
}

// A build with AddressSanitizer cannot run under an address space limit (its shadow memory alone is
// bigger): there the reader's sanitizer holds it to the memory limit instead.
#if defined(ORVANE_SANITIZED)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif

bool readerBuiltFor(ContentKind kind) {
    return kind == ContentKind::Pdf ? kBuildReadsPdf : kBuildReadsArchives;
}

std::vector<std::string> readerEnvironment(const DocumentLimits& limits) {
    if (kLimitAddressSpace) {
        return {};
    }
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string value = options != nullptr ? std::string(options) + ":" : std::string();
    // The sanitizer's own memory (shadow, quarantine) comes on top of the reader's. Its leak check
    // at the end stops the process's threads with calls the reader's sandbox refuses; leaks in the
    // reading are the fuzz target's to find, in a process of its own.
    value += "detect_leaks=0:allocator_may_return_null=1:quarantine_size_mb=32:soft_rss_limit_mb=" +
             std::to_string((limits.memoryBytes >> 20) + 256);
    return {"ASAN_OPTIONS=" + value};
}

} // namespace

std::string documentReaderIn(const std::string& programFolder) {
    return programFolder.empty() ? std::string() : programFolder + "/" + kDocumentReaderProgram;
}

std::string documentReaderBesideProgram() {
    return documentReaderIn(runningProgramFolder());
}

DocumentReaderClient::DocumentReaderClient(const DocumentLimits& limits, std::string readerProgram)
    : m_limits(limits), m_readerProgram(std::move(readerProgram)), m_in(kReceiveBlock, '\0') {}

DocumentReaderClient::~DocumentReaderClient() {
    // Between documents the reader waits for the next one: the channel's close ends it.
    m_reader.wait();
}

ChildLimits DocumentReaderClient::limitsFor(std::uint64_t documentSize, bool starting) const {
    ChildLimits limits;
    const std::uint64_t documentRoom = starting ? std::max(documentSize, kDocumentRoom) : documentSize;
    limits.addressSpaceBytes = kLimitAddressSpace ? m_limits.memoryBytes + documentRoom : 0;
    limits.cpuSeconds = m_limits.cpuSeconds + (starting ? m_limits.cpuSeconds / kReuseShare : 0);
    return limits;
}

DocumentReaderClient::Wait DocumentReaderClient::start(const ChildLimits& limits, std::string& failure,
                                                       const std::function<bool()>& keepGoing) {
    if (m_readerProgram.empty()) {
        failure = "the folder of this program is not known, so its document reader cannot be found";
        return Wait::Ended;
    }
    const std::string& program = m_readerProgram;
    m_start = m_end = 0;
    if (!m_reader.start(program, {}, limits, readerEnvironment(m_limits), failure)) {
        return Wait::Ended;
    }
    m_deadline = Clock::now() + kStartTime;
    const Wait hello = receiveFrame(keepGoing);
    if (hello == Wait::Got && m_header.kind == FrameKind::Hello && m_text == kReaderVersion) {
        return Wait::Got;
    }
    if (hello == Wait::Got && m_header.kind == FrameKind::Failed) {
        // It could not shut itself in, and reads nothing.
        failure = program + " cannot be shut in: " + std::string(m_text);
    } else {
        failure = program + (hello == Wait::Got ? " is not this build's document reader" : " did not start");
    }
    m_reader.kill();
    return hello == Wait::Stopped ? Wait::Stopped : Wait::Ended;
}

DocumentReaderClient::Wait DocumentReaderClient::poll(const std::function<bool()>& keepGoing) {
    const Clock::time_point now = Clock::now();
    if (now - m_lastPoll >= kPollInterval) {
        m_lastPoll = now;
        if (keepGoing && !keepGoing()) {
            return Wait::Stopped;
        }
    }
    return now > m_deadline ? Wait::TimedOut : Wait::Got;
}

DocumentReaderClient::Wait DocumentReaderClient::sendAll(std::string_view bytes,
                                                         const std::function<bool()>& keepGoing) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (m_reader.send(bytes, sent, kPollInterval) == ChildProcess::Io::Closed) {
            return Wait::Ended;
        }
        const Wait polled = poll(keepGoing);
        if (polled != Wait::Got) {
            return polled;
        }
    }
    return Wait::Got;
}

DocumentReaderClient::Wait DocumentReaderClient::receiveFrame(const std::function<bool()>& keepGoing) {
    while (true) {
        if (m_start == m_end) {
            m_start = m_end = 0;
        }
        const std::size_t held = m_end - m_start;
        std::size_t need = kFrameHeaderSize;
        if (held >= kFrameHeaderSize) {
            if (!parseFrameHeader(m_in.data() + m_start, m_header)) {
                m_garbled = true;
                return Wait::Ended;
            }
            if (m_header.kind == FrameKind::Piece) {
                // Counted before it is received: a reader cannot make this process hold more.
                const std::uint64_t text = m_textBytes + m_header.textSize;
                if (text > m_limits.textBytes) {
                    m_textLimit = bytesInWords(m_limits.textBytes);
                    return Wait::TooMuchText;
                }
                if (text > m_limits.textRatioFloorBytes && text / m_limits.textRatio > m_documentSize) {
                    m_textLimit = std::to_string(m_limits.textRatio) + " times the document's size";
                    return Wait::TooMuchText;
                }
            } else if (m_header.textSize > kMaxNoteBytes) {
                m_garbled = true; // reasons are short
                return Wait::Ended;
            }
            if (m_header.memberSize > kMaxNoteBytes) {
                m_garbled = true; // and so are names
                return Wait::Ended;
            }
            need += m_header.memberSize + static_cast<std::size_t>(m_header.textSize);
            if (held >= need) {
                const char* frame = m_in.data() + m_start + kFrameHeaderSize;
                m_member = std::string_view(frame, m_header.memberSize);
                m_text = std::string_view(frame + m_header.memberSize,
                                          static_cast<std::size_t>(m_header.textSize));
                m_start += need;
                return Wait::Got;
            }
        }
        // Room for the whole frame after what is held: move it to the front, or grow.
        if (m_start + need > m_in.size()) {
            std::copy(m_in.begin() + static_cast<std::ptrdiff_t>(m_start),
                      m_in.begin() + static_cast<std::ptrdiff_t>(m_end), m_in.begin());
            m_end = held;
            m_start = 0;
            if (need > m_in.size()) {
                m_in.resize(std::max(need, m_in.size() * 2));
            }
        }
        std::size_t got = 0;
        const ChildProcess::Io io =
            m_reader.receive(m_in.data() + m_end, m_in.size() - m_end, got, kPollInterval);
        if (io == ChildProcess::Io::Closed) {
            return Wait::Ended;
        }
        m_end += got;
        const Wait polled = poll(keepGoing);
        if (polled != Wait::Got) {
            return polled;
        }
    }
}

std::string DocumentReaderClient::stopReason(Wait wait, const ChildEnd& end) const {
    if (wait == Wait::TimedOut) {
        return "it took longer than " +
               secondsInWords(static_cast<std::uint64_t>(
                   std::chrono::duration_cast<std::chrono::seconds>(m_limits.wallTime).count())) +
               " (the limit of a document)";
    }
    if (wait == Wait::TooMuchText) {
        return "its text grew past " + m_textLimit;
    }
    if (m_garbled) {
        return "it answered what is not an answer";
    }
    switch (end.how) {
    case ChildEnd::How::Exited:
        if (end.code == kReaderOutOfMemoryStatus) {
            return "it needed more than " + bytesInWords(m_limits.memoryBytes);
        }
        break;
    case ChildEnd::How::OutOfProcessorTime:
        return "it used more than " + secondsInWords(m_limits.cpuSeconds) + " of processor time";
    case ChildEnd::How::Killed:
        return "it was killed (" + end.cause + ")";
    case ChildEnd::How::Crashed:
        return "it crashed (" + end.cause + ")";
    }
    return "it ended unexpectedly (exit status " + std::to_string(end.code) + ")";
}

FileTextResult DocumentReaderClient::read(std::string_view bytes, ContentKind kind, bool skipBrokenMembers,
                                          const TextPieceSink& sink, const std::function<bool()>& keepGoing) {
    FileTextResult result;
    if (!readerBuiltFor(kind)) {
        result.status = FileTextStatus::Failed;
        result.reason = "this build of Orvane has no " + std::string(contentKindName(kind)) + " reader";
        return result;
    }
    const auto stopped = [&result] {
        result.status = FileTextStatus::Stopped;
        return result;
    };
    m_garbled = false;
    m_lastPoll = Clock::now();
    // A running reader's limits are never raised: one that has less left than this document needs (a
    // larger document, or most of its processor time used) makes way for a new one.
    if (m_reader.running() && !m_reader.setLimits(limitsFor(bytes.size(), false))) {
        m_reader.wait();
    }
    if (!m_reader.running()) {
        std::string failure;
        const Wait started = start(limitsFor(bytes.size(), true), failure, keepGoing);
        if (started == Wait::Stopped) {
            return stopped();
        }
        if (started != Wait::Got) {
            result.status = FileTextStatus::Failed;
            result.reason = "documents cannot be read here: " + failure;
            return result;
        }
        // A new reader has what this document needs (on Windows its job is set to exactly that).
        if (!m_reader.setLimits(limitsFor(bytes.size(), false))) {
            m_reader.kill();
            result.status = FileTextStatus::Failed;
            result.reason = "documents cannot be read here: the document reader's limits could not be set";
            return result;
        }
    }
    m_documentSize = bytes.size();
    m_textBytes = 0;
    m_deadline = Clock::now() + m_limits.wallTime;

    m_request.clear();
    appendRequestHeader(
        m_request, RequestHeader{bytes.size(), skipBrokenMembers ? kSkipBrokenMembers : std::uint8_t{0}});
    Wait wait = sendAll(m_request, keepGoing);
    if (wait == Wait::Got) {
        wait = sendAll(bytes, keepGoing);
    }
    while (wait == Wait::Got) {
        wait = receiveFrame(keepGoing);
        if (wait != Wait::Got) {
            break;
        }
        switch (m_header.kind) {
        case FrameKind::Piece:
            m_textBytes += m_text.size();
            if (!sink(TextPiece{m_member, m_text})) {
                m_reader.kill();
                return stopped();
            }
            break;
        case FrameKind::Skipped:
            result.skipped.push_back(SkippedMember{std::string(m_member), std::string(m_text)});
            break;
        case FrameKind::TooDeep:
            result.passedOver.push_back(SkippedMember{std::string(m_member), std::string(m_text)});
            break;
        case FrameKind::Failed:
            result.status = FileTextStatus::Failed;
            result.member = std::string(m_member);
            result.reason = std::string(m_text);
            return result;
        case FrameKind::Done:
            return result;
        case FrameKind::Hello:
            m_garbled = true;
            wait = Wait::Ended;
            break;
        }
    }
    if (wait == Wait::Stopped) {
        m_reader.kill();
        return stopped();
    }
    // Whatever stopped it, the reader is ended here, and the next document starts a new one.
    const ChildEnd end = wait == Wait::Ended && !m_garbled ? m_reader.wait() : m_reader.kill();
    result.status = FileTextStatus::Failed;
    result.reason = "the " + std::string(contentKindName(kind)) + " reader stopped: " + stopReason(wait, end);
    return result;
}

} // namespace orvane
