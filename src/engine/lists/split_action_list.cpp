#include "engine/lists/list_operation_frame.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvane {

namespace {

// Bytes between two polls of the observer while the lines are counted.
constexpr std::size_t kCountChunk = 1 << 20;

// The action file mapped read-only: a split copies lines straight from the file's pages.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile() {
        if (m_data != nullptr) {
            ::munmap(m_data, m_size);
        }
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::optional<FileError> open(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return FileError{path, std::strerror(errno)};
        }
        struct stat info {};
        std::optional<FileError> error;
        if (::fstat(fd, &info) != 0) {
            error = FileError{path, std::strerror(errno)};
        } else if (!S_ISREG(info.st_mode)) {
            error = FileError{path, S_ISDIR(info.st_mode) ? "Is a directory" : "Not a regular file"};
        } else if (info.st_size > 0) {
            m_size = static_cast<std::size_t>(info.st_size);
            void* data = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            if (data == MAP_FAILED) {
                error = FileError{path, std::strerror(errno)};
                m_size = 0;
            } else {
                m_data = data;
            }
        }
        ::close(fd);
        return error;
    }

    std::string_view bytes() const { return {static_cast<const char*>(m_data), m_size}; }

private:
    void* m_data = nullptr;
    std::size_t m_size = 0;
};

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

// Counts the line ends of a file, block after block, and notes the offset just after every
// `perFile`-th line feed, where a file of the split ends.
struct LineScan {
    explicit LineScan(std::size_t linesPerFile) : perFile(linesPerFile), nextEnd(linesPerFile) {}

    // Bytes [begin, end) of `bytes`, following the bytes before `begin`.
    void add(std::string_view bytes, std::size_t begin, std::size_t end) {
        for (std::size_t block = begin; block < end; block += kCountBlock) {
            const std::size_t size = std::min(kCountBlock, end - block);
            const char* p = bytes.data() + block;
            const LineEndCounts counts = countLineEnds(p, size);
            crLfPairs += counts.crLfPairs + (block > 0 && p[-1] == '\r' && p[0] == '\n' ? 1 : 0);
            carriageReturns += counts.carriageReturns;
            if (lineFeeds + counts.lineFeeds >= nextEnd) {
                std::uint64_t found = lineFeeds;
                for (const char* at = p; (at = static_cast<const char*>(std::memchr(
                                              at, '\n', size - static_cast<std::size_t>(at - p))));) {
                    ++at;
                    if (++found == nextEnd) {
                        fileEnds.push_back(static_cast<std::size_t>(at - bytes.data()));
                        nextEnd += perFile;
                    }
                }
            }
            lineFeeds += counts.lineFeeds;
        }
    }

    std::size_t perFile;
    std::uint64_t nextEnd;
    std::uint64_t lineFeeds = 0;
    std::uint64_t carriageReturns = 0;
    std::uint64_t crLfPairs = 0;
    std::vector<std::size_t> fileEnds;
};

// The entries of the action list, handed out file by file. A file of two lines or more whose line
// ends are all LF or CR LF is read straight from the mapped file, line by line; any other file (one
// line to be split at its separators, lone CR line ends) is loaded as a list first.
class SplitSource {
public:
    explicit SplitSource(ListOperationFrame& frame) : m_frame(frame) {}

    // Loads the action list and counts its entries, noting where each file of `perFile` lines
    // will end. False when it did not load: the frame says why.
    bool load(const std::string& path, std::size_t perFile) {
        m_frame.observer().stageStarted(ListOperationStage::LoadingActionList, 0);
        if (!m_frame.step(1)) {
            return false;
        }
        if (auto error = m_file.open(path)) {
            m_failure = m_frame.failed(*error, "Cannot read the action list file");
            return false;
        }
        const std::string_view bytes = m_file.bytes();
        LineScan scan(perFile);
        for (std::size_t begin = 0; begin < bytes.size(); begin += kCountChunk) {
            scan.add(bytes, begin, std::min(bytes.size(), begin + kCountChunk));
            if (scan.lineFeeds > kOperationTableCapacity) {
                m_failure = m_frame.failed(FileError{path, capacityReason("it holds")},
                                           "Cannot load the action list file");
                return false;
            }
            if (!m_frame.step(std::max<std::uint64_t>(1, scan.lineFeeds))) {
                return false;
            }
        }
        const std::uint64_t lineFeeds = scan.lineFeeds;
        const std::uint64_t crLfPairs = scan.crLfPairs;
        const std::uint64_t carriageReturns = scan.carriageReturns;
        m_fileEnds = std::move(scan.fileEnds);
        const std::uint64_t lines = lineFeeds + (!bytes.empty() && bytes.back() != '\n' ? 1 : 0);
        if (carriageReturns == crLfPairs && lines >= 2) {
            m_count = static_cast<std::size_t>(lines);
            m_allCrLf = crLfPairs == lineFeeds;
            if (m_count > kOperationTableCapacity) {
                m_failure = m_frame.failed(FileError{path, capacityReason("it holds")},
                                           "Cannot load the action list file");
                return false;
            }
            return m_frame.step(m_count);
        }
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

    // The bytes of the next file: up to `maximum` entries from where the last file ended.
    std::string_view nextFile(std::size_t maximum, ListSeparator separator, std::size_t& taken) {
        taken = std::min(maximum, m_count - m_next);
        if (m_parsed) {
            ListFormatter formatter(separator, m_buffer.capacity());
            for (std::size_t i = m_next; i < m_next + taken; ++i) {
                formatter.add(m_list.entry(i));
            }
            m_next += taken;
            m_buffer = std::move(formatter).finish();
            return m_buffer;
        }
        m_next += taken;
        const std::string_view bytes = m_file.bytes();
        const std::size_t begin = m_offset;
        m_offset = m_fileIndex < m_fileEnds.size() ? m_fileEnds[m_fileIndex] : bytes.size();
        ++m_fileIndex;
        if (separator == ListSeparator::OnePerLine && m_allCrLf) {
            // The lines as they stand in the file, CR LF included: no copy needed, unless the last
            // line has no line end of its own.
            if (bytes[m_offset - 1] == '\n') {
                return bytes.substr(begin, m_offset - begin);
            }
            m_buffer.assign(bytes.substr(begin, m_offset - begin));
            m_buffer.append("\r\n", 2);
            return m_buffer;
        }
        ListFormatter formatter(separator, m_buffer.capacity());
        for (std::size_t start = begin; start < m_offset;) {
            const std::size_t next = endOfLine(bytes, start, m_offset);
            std::size_t length = next - start;
            if (bytes[next - 1] == '\n') {
                length -= (length > 1 && bytes[next - 2] == '\r') ? 2U : 1U;
            }
            formatter.add(bytes.substr(start, length));
            start = next;
        }
        m_buffer = std::move(formatter).finish();
        return m_buffer;
    }

private:
    // Just after the line end of the line starting at `offset` (or `end`).
    static std::size_t endOfLine(std::string_view bytes, std::size_t offset, std::size_t end) {
        const void* found = std::memchr(bytes.data() + offset, '\n', end - offset);
        return found == nullptr
                   ? end
                   : static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data()) + 1;
    }

    ListOperationFrame& m_frame;
    MappedFile m_file;
    ListContents m_list;
    bool m_parsed = false;
    bool m_allCrLf = false;
    std::size_t m_count = 0;
    std::size_t m_next = 0;
    std::size_t m_offset = 0;
    std::vector<std::size_t> m_fileEnds; // just after the last line end of each file but the last
    std::size_t m_fileIndex = 0;
    std::string m_buffer;
    std::optional<ListOperationResult> m_failure;
};

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The files of the action file's folder that belong to its split family, the action file itself
// excepted (a name like "list_txt" falls inside its own family).
std::optional<FileError> findOldSplit(const std::string& actionPath, std::vector<std::string>& found) {
    const std::string folder = folderOf(actionPath);
    const auto slash = actionPath.find_last_of('/');
    const std::string prefix = slash == std::string::npos ? std::string() : actionPath.substr(0, slash + 1);
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        if (it->is_directory(ignored)) {
            continue;
        }
        std::string path = prefix + it->path().filename().string();
        if (path != actionPath && isInSplitFamily(path, actionPath)) {
            found.push_back(std::move(path));
        }
    }
    if (error) {
        return FileError{folder, error.message()};
    }
    return std::nullopt;
}

} // namespace

ListOperationResult splitActionList(const std::string& actionPath, std::size_t maximumPerList,
                                    const ListOperationOptions& options, ListOperationObserver& observer) {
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
            std::error_code error;
            std::filesystem::remove(path, error);
            if (error) {
                return frame.failed(FileError{path, error.message()}, "Cannot delete the old split file");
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
        const std::string_view bytes = source.nextFile(maximumPerList, options.separator, taken);
        if (const auto error = writeFileAtomically(path, bytes, false)) {
            ListOperationResult failed = frame.failed(*error, "Cannot write the split file");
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

} // namespace orvane
