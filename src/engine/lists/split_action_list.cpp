#include "engine/lists/list_operation_frame.h"

#include "engine/common/file_io.h"
#include "engine/common/path_text.h"
#include "engine/extract/directory_listing.h"
#include "engine/platform/file_system.h"

#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvane {

namespace {

// Line ends in a block of at most kCountBlock bytes: line feeds, carriage returns, and CR LF pairs
// that lie wholly inside the block.
struct LineEndCounts {
    std::uint64_t lineFeeds = 0;
    std::uint64_t carriageReturns = 0;
    std::uint64_t crLfPairs = 0;
};

// Small enough that a byte per lane counts every vector of the block without overflowing.
constexpr std::size_t kCountBlock = 255 * 16;

LineEndCounts countLineEnds(const char* p, std::size_t size) {
    LineEndCounts counts;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes a step; each lane counts its matches, summed once per block.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    __m128i lineFeeds = _mm_setzero_si128();
    __m128i carriageReturns = _mm_setzero_si128();
    __m128i pairs = _mm_setzero_si128();
    for (; i + 17 <= size; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        const __m128i isCr = _mm_cmpeq_epi8(here, cr);
        lineFeeds = _mm_sub_epi8(lineFeeds, _mm_cmpeq_epi8(here, lf));
        carriageReturns = _mm_sub_epi8(carriageReturns, isCr);
        pairs = _mm_sub_epi8(pairs, _mm_and_si128(isCr, _mm_cmpeq_epi8(next, lf)));
    }
    const auto sum = [](__m128i lanes) {
        const __m128i halves = _mm_sad_epu8(lanes, _mm_setzero_si128());
        return static_cast<std::uint64_t>(_mm_cvtsi128_si32(halves)) +
               static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(halves, halves)));
    };
    counts.lineFeeds = sum(lineFeeds);
    counts.carriageReturns = sum(carriageReturns);
    counts.crLfPairs = sum(pairs);
#endif
    for (; i < size; ++i) {
        counts.lineFeeds += p[i] == '\n' ? 1 : 0;
        if (p[i] == '\r') {
            ++counts.carriageReturns;
            counts.crLfPairs += i + 1 < size && p[i + 1] == '\n' ? 1 : 0;
        }
    }
    return counts;
}

// Counts the line ends of a file streamed chunk after chunk, and notes the offset just after every
// `perFile`-th line feed, where a file of the split ends.
struct LineScan {
    explicit LineScan(std::size_t linesPerFile) : perFile(linesPerFile), nextEnd(linesPerFile) {}

    // The next `size` bytes of the file, which start at `offset`.
    void add(const char* bytes, std::size_t size, std::uint64_t offset) {
        for (std::size_t block = 0; block < size; block += kCountBlock) {
            const std::size_t length = std::min(kCountBlock, size - block);
            const char* p = bytes + block;
            const LineEndCounts counts = countLineEnds(p, length);
            crLfPairs += counts.crLfPairs + (lastWasCr && p[0] == '\n' ? 1 : 0);
            carriageReturns += counts.carriageReturns;
            if (lineFeeds + counts.lineFeeds >= nextEnd) {
                std::uint64_t found = lineFeeds;
                for (const char* at = p; (at = static_cast<const char*>(std::memchr(
                                              at, '\n', length - static_cast<std::size_t>(at - p))));) {
                    ++at;
                    if (++found == nextEnd) {
                        fileEnds.push_back(offset + static_cast<std::uint64_t>(at - bytes));
                        nextEnd += perFile;
                    }
                }
            }
            lineFeeds += counts.lineFeeds;
            lastWasCr = p[length - 1] == '\r';
        }
        if (size > 0) {
            lastByte = bytes[size - 1];
        }
    }

    std::size_t perFile;
    std::uint64_t nextEnd;
    std::uint64_t lineFeeds = 0;
    std::uint64_t carriageReturns = 0;
    std::uint64_t crLfPairs = 0;
    bool lastWasCr = false;
    char lastByte = '\0';
    std::vector<std::uint64_t> fileEnds;
};

// The entries of the action list, handed out file by file. A file of two lines or more whose line
// ends are all LF or CR LF is streamed from the file twice through one reused buffer: once to count
// its lines and find where each file of the split ends, once to write them (lines that end in CR LF
// and are written one per line are copied as they stand, by the system). Any other file (one line
// to be split at its separators, lone CR line ends) is loaded as a list first. The action file is
// never mapped into memory: a file that shrinks under a map ends the process.
class SplitSource {
public:
    explicit SplitSource(ListOperationFrame& frame) : m_frame(frame) {}

    // Counts the entries of the action list, noting where each file of `perFile` lines will end.
    // False when it did not load: failure() says why.
    bool load(const std::string& path, std::size_t perFile) {
        m_frame.observer().stageStarted(ListOperationStage::LoadingActionList, 0);
        if (!m_frame.step(1)) {
            return false;
        }
        if (auto error = m_file.open(path)) {
            m_failure = m_frame.failed(*error, "Cannot read the action list file");
            return false;
        }
        const std::uint64_t size = m_file.size();
        LineScan scan(perFile);
        m_buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, kReadChunk)));
        for (std::uint64_t offset = 0;;) {
            std::size_t got = 0;
            if (auto error = m_file.read(m_buffer.data(), m_buffer.size(), got)) {
                m_failure = m_frame.failed(*error, "Cannot read the action list file");
                return false;
            }
            if (got == 0) {
                break;
            }
            scan.add(m_buffer.data(), got, offset);
            offset += got;
            if (scan.lineFeeds > kOperationTableCapacity) {
                m_failure = m_frame.failed(FileError{path, capacityReason("it holds")},
                                           "Cannot load the action list file");
                return false;
            }
            if (!m_frame.step(std::max<std::uint64_t>(1, scan.lineFeeds))) {
                return false;
            }
        }
        const std::uint64_t lines = scan.lineFeeds + (size > 0 && scan.lastByte != '\n' ? 1 : 0);
        if (scan.carriageReturns == scan.crLfPairs && lines >= 2) {
            m_count = static_cast<std::size_t>(lines);
            m_allCrLf = scan.crLfPairs == scan.lineFeeds;
            m_fileEnds = std::move(scan.fileEnds);
            m_lastByte = scan.lastByte;
            if (m_count > kOperationTableCapacity) {
                m_failure = m_frame.failed(FileError{path, capacityReason("it holds")},
                                           "Cannot load the action list file");
                return false;
            }
            if (auto error = m_file.rewind()) {
                m_failure = m_frame.failed(*error, "Cannot read the action list file");
                return false;
            }
            return m_frame.step(m_count);
        }
        m_buffer = std::string();
        auto list =
            m_frame.load(path, false, 0, kOperationTableCapacity, "action list", capacityReason("it holds"));
        if (!list) {
            m_failure = m_frame.stopped();
            return false;
        }
        m_list = std::move(*list);
        m_parsed = true;
        m_count = m_list.size();
        return true;
    }

    std::size_t count() const { return m_count; }
    ListOperationResult failure() { return m_failure ? std::move(*m_failure) : m_frame.stopped(); }

    // Writes the next file: up to `maximum` entries from where the last file ended. `taken` says how
    // many. The error names the file that could not be read or written.
    std::optional<FileError> writeNextFile(AtomicFileWriter& writer, std::size_t maximum,
                                           ListSeparator separator, std::size_t& taken) {
        taken = std::min(maximum, m_count - m_next);
        const std::size_t first = m_next;
        m_next += taken;
        if (m_parsed) {
            ListFormatter formatter(separator, m_out.capacity());
            for (std::size_t i = first; i < m_next; ++i) {
                formatter.add(m_list.entry(i));
            }
            m_out = std::move(formatter).finish();
            return writer.write(m_out);
        }
        const std::uint64_t begin = m_offset;
        m_offset = m_fileIndex < m_fileEnds.size() ? m_fileEnds[m_fileIndex] : m_file.size();
        ++m_fileIndex;
        if (separator == ListSeparator::OnePerLine && m_allCrLf) {
            // The lines as they stand in the file, CR LF included; the last line may lack its own.
            if (auto error = writer.copyFrom(m_file, begin, m_offset - begin)) {
                return error;
            }
            const bool lastLineEndless = m_offset == m_file.size() && m_lastByte != '\n';
            return lastLineEndless ? writer.write("\r\n") : std::nullopt;
        }
        // Line by line: each line without its line end, written in the chosen layout.
        ListFormatter formatter(separator, 0);
        for (std::size_t line = 0; line < taken; ++line) {
            std::string_view entry;
            if (auto error = nextLine(entry)) {
                return error;
            }
            formatter.add(entry);
            if (formatter.bytes().size() >= kReadChunk) {
                if (auto error = writer.write(formatter.bytes())) {
                    return error;
                }
                formatter.clear();
            }
        }
        return writer.write(std::move(formatter).finish());
    }

private:
    // The next line of the streamed file, without its LF or CR LF; a line crossing the end of the
    // buffer is moved to its front (the buffer grows for a line longer than itself).
    std::optional<FileError> nextLine(std::string_view& entry) {
        while (true) {
            const char* start = m_buffer.data() + m_position;
            const void* found = std::memchr(start, '\n', m_filled - m_position);
            if (found != nullptr || m_atEnd) {
                const char* end =
                    found != nullptr ? static_cast<const char*>(found) : m_buffer.data() + m_filled;
                std::size_t length = static_cast<std::size_t>(end - start);
                m_position += length + (found != nullptr ? 1 : 0);
                if (found != nullptr && length > 0 && start[length - 1] == '\r') {
                    --length;
                }
                entry = std::string_view(start, length);
                return std::nullopt;
            }
            const std::size_t partial = m_filled - m_position;
            std::memmove(m_buffer.data(), start, partial);
            m_position = 0;
            m_filled = partial;
            if (m_filled == m_buffer.size()) {
                m_buffer.resize(std::max<std::size_t>(m_buffer.size() * 2, kReadChunk));
            }
            std::size_t got = 0;
            if (auto error = m_file.read(m_buffer.data() + m_filled, m_buffer.size() - m_filled, got)) {
                return error;
            }
            m_filled += got;
            m_atEnd = got == 0;
        }
    }

    ListOperationFrame& m_frame;
    InputFile m_file;
    ListContents m_list;
    bool m_parsed = false;
    bool m_allCrLf = false;
    char m_lastByte = '\0';
    std::size_t m_count = 0;
    std::size_t m_next = 0;
    std::uint64_t m_offset = 0;
    std::vector<std::uint64_t> m_fileEnds; // just after the last line end of each file but the last
    std::size_t m_fileIndex = 0;
    std::string m_buffer; // the streamed bytes: [m_position, m_filled) not yet taken
    std::size_t m_position = 0;
    std::size_t m_filled = 0;
    bool m_atEnd = false;
    std::string m_out;
    std::optional<ListOperationResult> m_failure;
};

// The files of the action file's folder that belong to its split family, the action file itself
// excepted (a name like "list_txt" falls inside its own family).
std::optional<FileError> findOldSplit(const std::string& actionPath, std::vector<std::string>& found) {
    const auto slash = lastPathSeparator(actionPath);
    const std::string prefix = slash == std::string::npos ? std::string() : actionPath.substr(0, slash + 1);
    FolderFiles files;
    if (std::optional<FileError> error =
            listFolderFiles(folderOf(actionPath), std::numeric_limits<std::size_t>::max(), files)) {
        return error;
    }
    for (const std::string& name : files.names) {
        std::string path = prefix + name;
        if (!samePathText(path, actionPath) && isInSplitFamily(path, actionPath)) {
            found.push_back(std::move(path));
        }
    }
    return std::nullopt;
}

} // namespace

namespace {

ListOperationResult splitActionListWithin(const std::string& actionPath, std::size_t maximumPerList,
                                          const ListOperationOptions& options,
                                          ListOperationObserver& observer) {
    ListOperationFrame frame(ListOperation::Split, actionPath, options, observer);
    if (maximumPerList == 0) {
        return frame.refused(listtext::kMaximumNotWhole);
    }
    if (!liesBeside(splitChunkPath(actionPath, 1, 1), actionPath)) {
        return frame.failed(FileError{actionPath, "the name is too short to name split files beside it"},
                            "Cannot split the action list file");
    }
    SplitSource source(frame);
    if (!source.load(actionPath, maximumPerList)) {
        return source.failure();
    }
    const std::size_t count = source.count();
    if (count <= maximumPerList) { // N as large as the list or larger
        return frame.refused(listtext::kSplitTooSmall);
    }
    const int width = splitNumberWidth(count, maximumPerList);

    std::vector<std::string> oldSplit;
    if (const auto error = findOldSplit(actionPath, oldSplit)) {
        return frame.failed(*error, "Cannot list the folder");
    }
    if (!oldSplit.empty()) {
        if (!observer.confirmOverwrite(listtext::kOverwriteSplit)) {
            ListOperationResult declined;
            declined.outcome = ListOperationOutcome::Declined;
            return declined;
        }
        for (const std::string& path : oldSplit) {
            if (const std::optional<FileError> error = removeFile(path)) {
                return frame.failed(*error, "Cannot delete the old split file");
            }
        }
    }

    // Each file is polled for before it is created, so a cancel leaves only complete files. The
    // files replace nothing (the old split is gone), so they are not flushed to disk one by one: a
    // lost file is written again from the action list, which the split never changes.
    observer.stageStarted(ListOperationStage::BuildingSplitFiles, count);
    std::vector<std::string> written;
    std::size_t done = 0;
    for (std::size_t fileNumber = 1;; ++fileNumber) {
        if (!frame.step(done)) {
            ListOperationResult cancelled = frame.stopped();
            cancelled.writtenFiles = std::move(written);
            return cancelled;
        }
        if (done == count) {
            break;
        }
        std::string path = splitChunkPath(actionPath, fileNumber, width);
        observer.splitFileStarted(fileNumber, path);
        std::size_t taken = 0;
        WriteOptions writeOptions;
        writeOptions.syncToDisk = false;
        AtomicFileWriter writer;
        auto error = writer.open(path, writeOptions);
        if (!error) {
            error = source.writeNextFile(writer, maximumPerList, options.separator, taken);
        }
        if (!error) {
            error = writer.commit();
        }
        if (error) {
            ListOperationResult failed =
                frame.failed(*error, error->path == actionPath ? "Cannot read the action list file"
                                                               : "Cannot write the split file");
            failed.writtenFiles = std::move(written);
            return failed;
        }
        written.push_back(std::move(path));
        done += taken;
    }
    ListOperationResult result;
    result.outcome = ListOperationOutcome::Done;
    result.message = listtext::kSeeSplitFiles;
    result.writtenFiles = std::move(written);
    return result;
}

} // namespace

ListOperationResult splitActionList(const std::string& actionPath, std::size_t maximumPerList,
                                    const ListOperationOptions& options, ListOperationObserver& observer) {
    return runWithinMemory(
        actionPath, [&] { return splitActionListWithin(actionPath, maximumPerList, options, observer); });
}

} // namespace orvane
