/*
 * Scans one source, a file by path or a stream, for addresses into an AddressTable, choosing how
 * its bytes reach the scanner. scanFile() opens through openSource() and takes one of three ways:
 * read whole into m_buffer and scanned by scanHeld() (small files, and documents the text reader
 * needs whole), streamed through streamParts() (text to decode), or read in blocks by scanPart(),
 * carrying an unfinished run from block to block. scanStream() reads the first bytes to tell a
 * document from text, then either streams the parts or spools the document to a temporary file and
 * holds it whole. m_buffer and m_stream serve every source in turn and only grow. Sizes are
 * checked again after reading, so a file that changed while read fails with kChangedSize.
 */
#include "engine/extract/source_reader.h"

#include "engine/common/number_text.h"
#include "engine/extract/address_scanner.h"
#include "engine/platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

namespace orvane {

namespace {

constexpr std::string_view kChangedSize = "the file changed size while it was read";
constexpr std::string_view kNoMemory = "Not enough memory to hold the file";

// Closes the descriptor when scanFile() returns on any path; a negative value holds nothing to
// close, and copying is refused so no descriptor is closed twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            closeFile(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Every error result names the source by `path` with the system's or the reader's reason.
SourceScan failure(SourceStatus status, const std::string& path, std::string_view reason) {
    SourceScan scan;
    scan.status = status;
    scan.error = FileError{path, std::string(reason)};
    return scan;
}

// Any result but Stopped or TableFull, Completed among them, counts as read.
SourceScan fromScan(ScanResult result) {
    SourceScan scan;
    scan.status = result == ScanResult::Stopped     ? SourceStatus::Stopped
                  : result == ScanResult::TableFull ? SourceStatus::TableFull
                                                    : SourceStatus::Read;
    return scan;
}

// Reads up to `count` bytes at `position` into `into`; fewer only at the file's end. -1 on failure.
std::int64_t readAt(int fd, char* into, std::size_t count, std::uint64_t position, SystemFailure& failure) {
    // A single read may return fewer bytes than asked, so reads repeat until `count` is reached or
    // one returns 0 at the file's end.
    std::size_t got = 0;
    while (got < count) {
        const std::int64_t n = readSomeAt(fd, into + got, count - got, position + got, failure);
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(got);
}

// A state that cannot be read counts as a changed size, so the caller fails rather than trusting a
// size it cannot confirm.
bool sizeIs(int fd, std::uint64_t size) {
    SystemFailure ignored;
    const std::optional<OpenFileState> state = stateOfOpen(fd, ignored);
    return state && state->size == size;
}

} // namespace

// On success returns the descriptor and sets `size`; on failure returns -1 with `scan` filled.
// Reserved names are refused before any open, and a descriptor that is open but not a regular file
// is closed here, not by the caller.
int openSource(const std::string& path, std::uint64_t& size, SourceScan& scan) {
    if (auto reason = reservedNameReason(path)) {
        scan = failure(SourceStatus::OpenFailed, path, *reason);
        return -1;
    }
    SystemFailure failed;
    const int fd = openForReading(path, failed);
    if (fd < 0) {
        // A file held busy by another process is reported as Locked, any other open failure as
        // OpenFailed.
        scan = failure(failed.busy ? SourceStatus::Locked : SourceStatus::OpenFailed, path, failed.reason);
        return -1;
    }
    const std::optional<OpenFileState> state = stateOfOpen(fd, failed);
    if (!state) {
        scan = failure(SourceStatus::OpenFailed, path, failed.reason);
    } else if (state->kind != FileKind::Regular) {
        scan = failure(SourceStatus::OpenFailed, path,
                       state->kind == FileKind::Folder ? "Is a directory" : "Not a regular file");
    } else {
        size = state->size;
        return fd;
    }
    closeFile(fd);
    return -1;
}

// The text reader exists only when documents are read or text is decoded; every use of m_text sits
// behind m_readsText or m_decodes. A part is at least one byte, so the stream loops always move
// on.
SourceReader::SourceReader(TextOptions options, const DocumentLimits& limits, std::size_t streamPart,
                           bool skipBrokenMembers)
    : m_readsText(options.documents || options.decode), m_decodes(options.decode),
      m_documentBytes(limits.documentBytes), m_streamPart(std::max<std::size_t>(streamPart, 1)) {
    if (m_readsText) {
        m_text = std::make_unique<FileTextReader>(options, limits, skipBrokenMembers);
    }
}

SourceReader::~SourceReader() = default;

bool SourceReader::reserve(std::size_t size) {
    if (size <= m_buffer.capacity()) {
        return true;
    }
    // Only the bytes read are used, so the old buffer is dropped first: its contents are not needed.
    m_buffer = GrowingBytes();
    try {
        // On failure the buffer stays emptied and the caller reports kNoMemory.
        m_buffer.reserve(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// For a file measured at 100 bytes, 101 are asked: a read that returns 100 ends it at once, 101
// means it grew, and a 0 before 100 means it shrank.
SourceScan SourceReader::readWhole(int fd, const std::string& path, std::uint64_t size, std::size_t& filled) {
    // One byte more than the file: the one read that fills the file also tells that it did not grow.
    if (!reserve(static_cast<std::size_t>(size) + 1)) {
        return failure(SourceStatus::ReadFailed, path, kNoMemory);
    }
    filled = 0;
    while (filled <= size) {
        SystemFailure failed;
        const std::int64_t got =
            readSome(fd, m_buffer.data() + filled, static_cast<std::size_t>(size) + 1 - filled, failed);
        if (got < 0) {
            return failure(SourceStatus::ReadFailed, path, failed.reason);
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
        if (filled == size) {
            break; // the usual case: one read
        }
    }
    // Fewer bytes than measured: it shrank; one more: it grew. (A file that grows once read whole has
    // been read as it stood.)
    if (filled != size) {
        return failure(SourceStatus::ReadFailed, path, kChangedSize);
    }
    return SourceScan{};
}

SourceScan SourceReader::scanFile(const std::string& path, AddressTable& table, const SourceHooks& hooks) {
    std::uint64_t size = 0;
    SourceScan opened;
    FileDescriptor fd(openSource(path, size, opened));
    if (fd.get() < 0) {
        return opened;
    }
    bool whole = size <= kWholeFileLimit;
    // The first bytes are read only when the kind of file matters: text is read and the file is
    // too large to read whole or larger than a document may be, or text is decoded.
    if (((!whole || size > m_documentBytes) && m_readsText) || m_decodes) {
        char head[kHeadSize];
        SystemFailure failed;
        const std::int64_t got = readAt(fd.get(), head, sizeof head, 0, failed);
        if (got < 0) {
            return failure(SourceStatus::ReadFailed, path, failed.reason);
        }
        const bool document = m_text->needsWholeFile(std::string_view(head, static_cast<std::size_t>(got)));
        // Checked here because a document is held whole in m_buffer and again by the text reader.
        if (document && size > m_documentBytes) {
            return tooBig(path); // before it is read: it would be held whole, here and in the reader
        }
        if (m_decodes && !document) {
            // Text to decode: streamed from the start, whatever its size.
            const int descriptor = fd.get();
            // Reads from the descriptor's current position through readSome, turning a failure
            // into the stream's failure text.
            const InputStream input = [descriptor](char* into, std::size_t count) {
                SystemFailure readFailed;
                const std::int64_t n = readSome(descriptor, into, count, readFailed);
                return n >= 0 ? InputRead{static_cast<std::size_t>(n), {}} : InputRead{0, readFailed.reason};
            };
            SourceScan scan = streamParts(input, 0, size, path, table, hooks);
            // A completed stream that did not give exactly the measured bytes, or a file whose
            // size differs once read, has changed while read.
            if (scan.status == SourceStatus::Read && (scan.length != size || !sizeIs(fd.get(), size))) {
                return failure(SourceStatus::ReadFailed, path, kChangedSize);
            }
            return scan;
        }
        // A document within the document limit is read whole even when larger than
        // kWholeFileLimit.
        whole = whole || document;
    }
    if (whole) {
        std::size_t filled = 0;
        SourceScan read = readWhole(fd.get(), path, size, filled);
        if (read.status != SourceStatus::Read) {
            return read;
        }
        return scanHeld(std::string_view(m_buffer.data(), filled), path, table, hooks);
    }
    // A large plain file gets one member; its origin is the index the new member takes.
    if (hooks.members != nullptr) {
        table.setOrigin(static_cast<std::uint32_t>(hooks.members->size()));
        hooks.members->emplace_back();
    }
    if (hooks.onLength) {
        hooks.onLength(size);
    }
    // Step 0 is polled before any read, so a stop asked at once reads nothing.
    if (hooks.onStep && !hooks.onStep(0)) {
        return fromScan(ScanResult::Stopped);
    }
    SourceScan scan = scanPart(fd.get(), path, 0, size, true, table, hooks.onStep);
    scan.length = size;
    // As in StreamSteps::finish(), a size that is a whole number of strides is taken as already
    // reported by the last stride.
    if (scan.status == SourceStatus::Read && size % kScanStepStride != 0 && hooks.onStep &&
        !hooks.onStep(size)) {
        scan.status = SourceStatus::Stopped;
    }
    return scan;
}

SourceScan SourceReader::scanStream(const InputStream& input, const std::string& name, AddressTable& table,
                                    const SourceHooks& hooks) {
    // The first bytes tell a document from text.
    std::size_t head = 0;
    bool ended = false;
    // Without text reading no head is needed, and streamParts() reads everything itself with no
    // held bytes.
    if (m_readsText) {
        growStream(kHeadSize);
        while (head < kHeadSize && !ended) {
            const InputRead read = input(m_stream.data() + head, kHeadSize - head);
            if (!read.failure.empty()) {
                return failure(SourceStatus::ReadFailed, name, read.failure);
            }
            ended = read.count == 0;
            head += read.count;
        }
    }
    // The head bytes stay in m_stream and are handed on as held, so nothing read is lost.
    if (!m_readsText || !m_text->needsWholeFile(std::string_view(m_stream.data(), head))) {
        return streamParts(input, head, std::nullopt, name, table, hooks);
    }
    return spoolDocument(input, head, name, table, hooks);
}

// A limit of a whole number of MiB reads as such: 67108864 bytes gives "64 MiB", any other limit
// its grouped byte count.
SourceScan SourceReader::tooBig(const std::string& name) const {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    const std::string limit = m_documentBytes % kMiB == 0 ? groupedNumber(m_documentBytes / kMiB) + " MiB"
                                                          : groupedNumber(m_documentBytes) + " bytes";
    return failure(SourceStatus::ReadFailed, name,
                   "the document is larger than " + limit + ", the most one document may take");
}

SourceScan SourceReader::spoolDocument(const InputStream& input, std::size_t head, const std::string& name,
                                       AddressTable& table, const SourceHooks& hooks) {
    // Standard C's temporary file: deleted when closed, wherever the system keeps such files.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> spool(std::tmpfile(), &std::fclose);
    if (!spool) {
        return failure(SourceStatus::ReadFailed, name,
                       "no temporary file to hold the document: " + std::string(std::strerror(errno)));
    }
    const auto spoolFailed = [&] {
        return failure(SourceStatus::ReadFailed, name,
                       "the temporary file of the document cannot be written: " +
                           std::string(std::strerror(errno)));
    };
    std::uint64_t size = 0;
    // The head already read is written first.
    std::size_t held = head;
    bool ended = false;
    // Grows without losing the head bytes held at the front of m_stream.
    growStream(std::max(m_streamPart, kHeadSize));
    while (true) {
        // Held bytes are written before the end is tested, so the last part read is on file when
        // the loop breaks; the ending read itself holds 0 bytes.
        if (held > 0) {
            size += held;
            // Counted before writing: with a limit of 100 bytes and 60 written, a part of 50
            // brings 110 and stops the spool.
            if (size > m_documentBytes) {
                return tooBig(name);
            }
            if (std::fwrite(m_stream.data(), 1, held, spool.get()) != held) {
                return spoolFailed();
            }
            held = 0;
        }
        if (ended) {
            break;
        }
        const InputRead read = input(m_stream.data(), m_stream.size());
        if (!read.failure.empty()) {
            return failure(SourceStatus::ReadFailed, name, read.failure);
        }
        ended = read.count == 0;
        held = read.count;
    }
    // The written bytes are flushed and the file rewound before it is read back.
    if (std::fflush(spool.get()) != 0 || std::fseek(spool.get(), 0, SEEK_SET) != 0) {
        return spoolFailed();
    }
    // Held whole as a file of its size is, and no more.
    const std::size_t length = static_cast<std::size_t>(size);
    if (!reserve(length + 1)) {
        return failure(SourceStatus::ReadFailed, name, kNoMemory);
    }
    if (std::fread(m_buffer.data(), 1, length, spool.get()) != length) {
        return failure(SourceStatus::ReadFailed, name,
                       "the temporary file of the document cannot be read: " +
                           std::string(std::strerror(errno)));
    }
    return scanHeld(std::string_view(m_buffer.data(), length), name, table, hooks);
}

// At least doubles, so many small growths cost linear time: at 3000 bytes, asking 4096 grows to
// 6000.
void SourceReader::growStream(std::size_t size) {
    // Never shrunk: growing a string writes every new byte, which would cost a part's worth per file.
    if (m_stream.size() < size) {
        m_stream.resize(std::max(size, 2 * m_stream.size()));
    }
}

namespace {

// The steps of a streamed source: over its length when known (every stride, then the length), else
// polls at 0 and 1 at the end.
class StreamSteps {
public:
    StreamSteps(const StepHook& hook, std::optional<std::uint64_t> length)
        : m_hook(hook), m_known(length.has_value()), m_length(length.value_or(0)) {}

    bool start() const { return !m_hook || m_hook(0); }
    // `done` bytes of the source are scanned.
    bool reach(std::uint64_t done) {
        if (!m_hook) {
            return true;
        }
        if (!m_known) {
            return m_hook(0);
        }
        for (; m_next <= std::min(done, m_length); m_next += kScanStepStride) {
            if (!m_hook(m_next)) {
                return false;
            }
        }
        return true;
    }
    // Length 2.5S ends at 2.5S, length 2S needs nothing more, and an unknown length or an empty
    // source ends at 1.
    bool finish() const {
        if (!m_hook || (m_length != 0 && m_length % kScanStepStride == 0)) {
            return true; // the last stride was the length
        }
        return m_hook(std::max<std::uint64_t>(m_length, 1));
    }

private:
    const StepHook& m_hook;
    bool m_known;
    std::uint64_t m_length;
    // Step 0 came from start(), so the first report is one stride in.
    std::uint64_t m_next = kScanStepStride;
};

} // namespace

// Each round fills m_stream up to one part, decoded or appended into m_scan, scans what m_scan
// holds, and carries the unfinished run at its end into the next round.
SourceScan SourceReader::streamParts(const InputStream& input, std::size_t head,
                                     std::optional<std::uint64_t> length, const std::string& name,
                                     AddressTable& table, const SourceHooks& hooks) {
    if (hooks.members != nullptr) {
        table.setOrigin(static_cast<std::uint32_t>(hooks.members->size()));
        hooks.members->emplace_back();
    }
    if (hooks.onLength) {
        hooks.onLength(length.value_or(0));
    }
    StreamSteps steps(hooks.onStep, length);
    if (!steps.start()) {
        return fromScan(ScanResult::Stopped);
    }
    if (m_decodes) {
        m_decoder.start();
    }
    m_scan.clear();
    std::uint64_t offset = 0; // text position of m_scan[0]
    std::size_t from = 0;     // the first "@" of m_scan not examined
    std::uint64_t read = 0;
    std::size_t held = head; // bytes in m_stream not yet taken
    bool atEnd = false;
    while (true) {
        // Wide enough for a part, or for head bytes larger than a part.
        growStream(std::max(m_streamPart, held));
        // Reads until a whole part is held or the input ends.
        while (held < m_streamPart && !atEnd) {
            const InputRead got = input(m_stream.data() + held, m_streamPart - held);
            if (!got.failure.empty()) {
                return failure(SourceStatus::ReadFailed, name, got.failure);
            }
            atEnd = got.count == 0;
            held += got.count;
        }
        const std::string_view part(m_stream.data(), held);
        // Counted in bytes read, before decoding, so steps and the length are in the source's
        // bytes.
        read += held;
        held = 0;
        if (m_decodes) {
            m_decoder.feed(part, m_scan);
            if (atEnd) {
                m_decoder.finish(m_scan);
            }
        } else {
            m_scan.append(part);
        }
        // Only the last round is scanned as the text's end.
        const BlockScan scan = scanBlock(ScanWindow{m_scan, offset, from, atEnd}, table);
        if (scan.result != ScanResult::Completed) {
            return fromScan(scan.result);
        }
        if (!atEnd) {
            // The first `keep` bytes are done: with 1000 held, resumeAt 900 and keep 850, 150
            // stay, scanning resumes at 50 and text positions move on by 850.
            const std::size_t keep = carryStart(m_scan, scan.resumeAt);
            if (m_scan.size() - keep <= kLongestRun) {
                m_scan.erase(0, keep);
                from = scan.resumeAt - keep;
                offset += keep;
            } else {
                // A run too long to hold: the text ends and begins again here.
                const BlockScan rest = scanBlock(ScanWindow{m_scan, offset, scan.resumeAt, true}, table);
                if (rest.result != ScanResult::Completed) {
                    return fromScan(rest.result);
                }
                m_scan.clear();
                from = 0;
                offset = 0;
            }
        }
        // After each part the caller may end the scan with a status of its own.
        if (hooks.onScanned) {
            const SourceStatus status = hooks.onScanned(table);
            if (status != SourceStatus::Read) {
                SourceScan ended;
                ended.status = status;
                return ended;
            }
        }
        if (!steps.reach(read)) {
            return fromScan(ScanResult::Stopped);
        }
        if (atEnd) {
            break;
        }
    }
    if (!steps.finish()) {
        return fromScan(ScanResult::Stopped);
    }
    SourceScan scan;
    // The raw bytes read, which scanFile() compares with the file's size.
    scan.length = read;
    return scan;
}

SourceScan SourceReader::scanHeld(std::string_view bytes, const std::string& name, AddressTable& table,
                                  const SourceHooks& hooks) {
    if (hooks.onLength) {
        hooks.onLength(bytes.size());
    }
    // True when the text reader needs the whole held bytes, judged by their first kHeadSize bytes;
    // otherwise they are scanned as one plain text with one member.
    const bool asText = m_readsText && m_text->needsWholeFile(bytes.substr(0, kHeadSize));
    if (!asText) {
        if (hooks.members != nullptr) {
            table.setOrigin(static_cast<std::uint32_t>(hooks.members->size()));
            hooks.members->emplace_back();
        }
        SourceScan scan = fromScan(scanText(bytes, table, hooks.onStep));
        scan.length = bytes.size();
        return scan;
    }
    // The texts inside: the steps run over the file's bytes, so each text's steps are folded into
    // them (never past the last one, which comes once every text is scanned).
    const std::uint64_t last = std::max<std::uint64_t>(bytes.size(), 1);
    std::uint64_t before = 0;
    const StepHook folded = [&](std::uint64_t done) {
        // Texts inside may hold more than the file's bytes, so the step is capped: with 1000 bytes
        // and texts of 600 and 800, the second text's steps stop at 999.
        return !hooks.onStep || hooks.onStep(std::min(before + done, last - 1));
    };
    ScanResult result = ScanResult::Completed;
    const FileTextResult read = m_text->read(
        bytes,
        [&](const TextPiece& piece) {
            if (hooks.members != nullptr) {
                table.setOrigin(static_cast<std::uint32_t>(hooks.members->size()));
                // Each text gets its own member, so the entries found in it carry that member as
                // their origin.
                hooks.members->emplace_back(piece.member);
            }
            result = scanText(piece.text, table, folded);
            before += piece.text.size();
            return result == ScanResult::Completed;
        },
        [&] { return folded(0); });
    // A stop or full table from the scanner comes before the reader's own status.
    if (result != ScanResult::Completed) {
        return fromScan(result);
    }
    if (read.status == FileTextStatus::Failed) {
        // A failure inside an archive names the member under the file, as "file/member".
        return failure(SourceStatus::ReadFailed, read.member.empty() ? name : name + "/" + read.member,
                       read.reason);
    }
    // The final step, at the held length, comes only after every text is scanned.
    if (read.status == FileTextStatus::Stopped || (hooks.onStep && !hooks.onStep(last))) {
        return fromScan(ScanResult::Stopped);
    }
    SourceScan scan;
    scan.length = bytes.size();
    for (const SkippedMember& skipped : read.skipped) {
        scan.skippedMembers.push_back(FileError{name + "/" + skipped.member, skipped.reason});
    }
    for (const SkippedMember& tooDeep : read.passedOver) {
        scan.tooDeepMembers.push_back(FileError{name + "/" + tooDeep.member, tooDeep.reason});
    }
    return scan;
}

// Reads [begin, end) in blocks through m_buffer; scanning starts at `begin`, but the read starts
// up to kCutContext bytes before it, and a part that is not last also reads the one byte after
// `end`. For begin = kCutContext + 5, reading starts at 5 and scanning at kCutContext into the
// buffer.
SourceScan SourceReader::scanPart(int fd, const std::string& path, std::uint64_t begin, std::uint64_t end,
                                  bool last, AddressTable& table, const StepHook& hook) {
    // The marker test reads a few bytes before the part; the cut byte after it ends the walks.
    std::uint64_t position = begin >= kCutContext ? begin - kCutContext : 0;
    const std::uint64_t readEnd = last ? end : end + 1;
    std::uint64_t offset = position; // source position of the buffer's first byte
    std::size_t held = 0;
    std::size_t from = static_cast<std::size_t>(begin - position);
    while (true) {
        // A carried run that fills half the buffer doubles it, so carrying stays linear in the file.
        std::size_t capacity = std::max(m_buffer.capacity(), kBlockSize);
        while (held > capacity / 2) {
            capacity *= 2;
        }
        if (capacity > m_buffer.capacity()) {
            try {
                m_buffer.reserve(capacity); // the held bytes stay
            } catch (const std::bad_alloc&) {
                return failure(SourceStatus::ReadFailed, path, kNoMemory);
            }
        }
        // Asks the free room or what remains up to readEnd, whichever is less.
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(m_buffer.capacity() - held, readEnd - position));
        SystemFailure failed;
        const std::int64_t got = readAt(fd, m_buffer.data() + held, want, position, failed);
        if (got < 0) {
            return failure(SourceStatus::ReadFailed, path, failed.reason);
        }
        // Fewer bytes than asked means the file ended early, so it shrank while read.
        if (static_cast<std::size_t>(got) != want) {
            return failure(SourceStatus::ReadFailed, path, kChangedSize);
        }
        held += want;
        position += want;
        const bool atEnd = position == readEnd;
        const std::string_view text(m_buffer.data(), held);
        // The byte read past a part that is not last ends the walks, so only the last part's end
        // is the text's end.
        const BlockScan scan = scanBlock(ScanWindow{text, offset, from, atEnd && last}, table, hook);
        if (scan.result != ScanResult::Completed) {
            return fromScan(scan.result);
        }
        if (atEnd) {
            break;
        }
        const std::size_t keep = carryStart(text, scan.resumeAt);
        // The unfinished run moves to the front, and its offset and resume point move with it.
        std::memmove(m_buffer.data(), m_buffer.data() + keep, held - keep);
        held -= keep;
        from = scan.resumeAt - keep;
        offset += keep;
    }
    // The size is checked once more after the last part, so a file that grew during the scan
    // fails.
    if (last && !sizeIs(fd, end)) {
        return failure(SourceStatus::ReadFailed, path, kChangedSize);
    }
    return SourceScan{};
}

} // namespace orvane
