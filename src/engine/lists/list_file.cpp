/*
 * Turns list file bytes into entry spans, and entries back into list file bytes. ListParser cuts
 * the bytes into lines and splits a list of at most one line at ';' and ','; parseListInto resets
 * the list around it, and loadListFile adds a size check, the read and the mapping of each parse
 * status to a load status. ListFormatter, formatList and the write functions go the other way, and
 * the path helpers derive the names of extracted, backup and split files.
 */
#include "engine/lists/list_file.h"

#include "engine/common/growing_buffer.h"
#include "engine/common/number_text.h"
#include "engine/common/path_text.h"
#include "engine/platform/file_lock.h"
#include "engine/platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvane {

namespace {

// Bytes consumed between two hook calls while lines are cut.
constexpr std::uint64_t kHookStride = 64 * 1024;

// The first CR or LF in [p, end), or end.
const char* findLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
    // Each 16-byte block is compared with CR and LF; bit i of the mask is set when byte i is
    // either, so the count of trailing zeros gives the first one.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
        if (mask != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
    }
#endif
    // Covers the last fewer than 16 bytes, and the whole range where SSE2 is not available.
    while (p < end && *p != '\r' && *p != '\n') {
        ++p;
    }
    return p;
}

std::string_view dropLast(std::string_view text, std::size_t count) {
    // The min keeps a short text from going below empty: "ab" less 4 gives "".
    return text.substr(0, text.size() - std::min(count, text.size()));
}

} // namespace

std::string_view separatorDisplayText(ListSeparator separator) {
    switch (separator) {
    case ListSeparator::Semicolon:
        return "List separator: semicolon";
    case ListSeparator::Comma:
        return "List separator: comma";
    case ListSeparator::OnePerLine:
        break;
    }
    // Reached for OnePerLine and for any value outside the three cases.
    return "List separator: one per line";
}

char separatorChar(ListSeparator separator) {
    switch (separator) {
    case ListSeparator::Semicolon:
        return ';';
    case ListSeparator::Comma:
        return ',';
    case ListSeparator::OnePerLine:
        break;
    }
    return '\0';
}

std::string_view entryEnd(ListSeparator separator) {
    // One per line ends each entry with CR LF, a separated list with the separator and one blank.
    return separator == ListSeparator::Semicolon ? "; " : separator == ListSeparator::Comma ? ", " : "\r\n";
}

std::string_view listEnd(ListSeparator separator) {
    return separator == ListSeparator::OnePerLine ? "" : "\r\n";
}

// Turns list bytes into entry spans. Stops early when the capacity is passed or the hook says stop.
class ListParser {
public:
    using Result = ParseStatus;

    ListParser(std::size_t capacity, const StepHook& hook, std::uint64_t longestEntry, std::size_t expected)
        : m_capacity(capacity), m_hook(hook), m_longestEntry(longestEntry), m_expected(expected) {}

    Result parse(ListContents& list) {
        const std::string_view bytes = list.m_bytes;
        // The hook sees 0 before any work, so a stop is possible before the first line.
        if (!report(0)) {
            return Result::Stopped;
        }
        // Lines: CR LF, a lone CR and a lone LF each end a line; a final line end adds no line.
        std::vector<ListContents::Span>& lines = list.m_entries;
        lines.clear();
        // With expected at its default 0 only one span is reserved up front; the vector grows as
        // needed.
        lines.reserve(std::min(m_capacity, m_expected) + 1);
        adviseHugePages(lines.data(), lines.capacity() * sizeof(ListContents::Span));
        std::uint64_t nextReport = kHookStride;
        std::size_t start = 0;
        std::size_t pos = 0;
        const std::size_t size = bytes.size();
        // The first line's end, for a list of one line, whose length is not held in a span; and the
        // longest line, refused as an entry when there are two lines or more.
        std::uint64_t firstLineEnd = size;
        std::uint64_t longest = 0;
        const char* const data = bytes.data();
        while (pos < size) {
            pos = static_cast<std::size_t>(findLineEnd(data + pos, data + size) - data);
            // No line end is left: the rest, if any, is taken as a last line after the loop.
            if (pos == size) {
                break;
            }
            // Capacity is checked before each push, so exactly capacity lines still load.
            if (lines.size() >= m_capacity) {
                return Result::TooManyEntries;
            }
            if (lines.empty()) {
                firstLineEnd = pos;
            }
            longest = std::max<std::uint64_t>(longest, pos - start);
            lines.push_back({start, static_cast<std::uint32_t>(pos - start)});
            // CR LF is consumed as one line end, a lone CR or LF as one: "a\r\nb" gives spans
            // {0,1} and {3,1}.
            pos += (data[pos] == '\r' && pos + 1 < size && data[pos + 1] == '\n') ? 2U : 1U;
            start = pos;
            if (pos >= nextReport) {
                if (!report(pos)) {
                    return Result::Stopped;
                }
                nextReport = pos + kHookStride;
            }
        }
        // A last line without a line end.
        if (start < size) {
            if (lines.size() >= m_capacity) {
                return Result::TooManyEntries;
            }
            longest = std::max<std::uint64_t>(longest, size - start);
            lines.push_back({start, static_cast<std::uint32_t>(size - start)});
        }
        list.m_separator = ListSeparator::OnePerLine;
        if (lines.size() <= 1) {
            // Example: "\r\n" has one line {0,0}, ended at 0, so the split gives one empty entry,
            // the empty list; a zero-byte file gives the same.
            const std::uint64_t lineStart = lines.empty() ? 0 : lines.front().offset;
            const Result result = splitOneLine(bytes, lineStart, lines.empty() ? 0 : firstLineEnd, list);
            if (result != Result::Done) {
                return result;
            }
        } else if (longest > m_longestEntry) {
            return Result::EntryTooLong;
        }
        // The final report passes the file size, as the hook's last value.
        return report(size) ? Result::Done : Result::Stopped;
    }

private:
    // A line that is the whole list may hold entries of any length: each piece is checked.
    bool tooLong(std::uint64_t length) const { return length > m_longestEntry; }

    // A single line is split at every ';' and ','. The piece after a separator loses one leading
    // space; an empty last piece is dropped when a separator was met. No other character is lost.
    Result splitOneLine(std::string_view bytes, std::uint64_t lineStart, std::uint64_t end,
                        ListContents& list) {
        std::vector<ListContents::Span>& entries = list.m_entries;
        entries.clear();
        std::uint64_t pieceStart = lineStart;
        char found = '\0';
        // Example: "a; b;" gives "a" and "b"; the empty piece after the last ';' is dropped, and
        // the separator becomes Semicolon.
        for (std::uint64_t pos = lineStart; pos < end; ++pos) {
            const char c = bytes[pos];
            if (c != ';' && c != ',') {
                continue;
            }
            found = c;
            if (entries.size() >= m_capacity) {
                return Result::TooManyEntries;
            }
            if (tooLong(pos - pieceStart)) {
                return Result::EntryTooLong;
            }
            entries.push_back({pieceStart, static_cast<std::uint32_t>(pos - pieceStart)});
            pieceStart = pos + 1;
            // Only one blank is dropped: "a;  b" gives "a" and " b".
            if (pieceStart < end && bytes[pieceStart] == ' ') {
                ++pieceStart;
            }
            // The loop's increment then lands on the new piece's first byte.
            pos = pieceStart - 1;
        }
        // With no separator the whole line is one entry, even when it is empty.
        if (found == '\0' || pieceStart < end) {
            if (entries.size() >= m_capacity) {
                return Result::TooManyEntries;
            }
            if (tooLong(end - pieceStart)) {
                return Result::EntryTooLong;
            }
            entries.push_back({pieceStart, static_cast<std::uint32_t>(end - pieceStart)});
        }
        // The last separator met decides: "a;b,c" is taken as Comma.
        if (found == ';') {
            list.m_separator = ListSeparator::Semicolon;
        } else if (found == ',') {
            list.m_separator = ListSeparator::Comma;
        }
        return Result::Done;
    }

    // An empty hook never stops the work.
    bool report(std::uint64_t done) const { return !m_hook || m_hook(done); }

    std::size_t m_capacity;
    const StepHook& m_hook;
    std::uint64_t m_longestEntry;
    std::size_t m_expected;
};

ListContents parseList(std::string bytes) {
    ListContents list;
    // No hook, no capacity limit and the default longest entry.
    const StepHook none;
    parseListInto(list, std::move(bytes), SIZE_MAX, none);
    return list;
}

ParseStatus parseListInto(ListContents& list, std::string bytes, std::size_t capacity, const StepHook& hook,
                          std::uint64_t longestEntry, std::size_t expectedEntries) {
    // The list is reset first, so nothing of its former bytes or spans survives.
    list = ListContents{};
    list.bytes() = std::move(bytes);
    const ParseStatus status = ListParser(capacity, hook, longestEntry, expectedEntries).parse(list);
    if (status != ParseStatus::Done) {
        // Any status other than Done leaves the list empty, so a half-parsed list is never
        // returned.
        list = ListContents{};
    }
    return status;
}

std::string entryTooLongReason(std::uint64_t longestEntry) {
    return "an entry is longer than " + groupedNumber(longestEntry) +
           " bytes, the most a list entry can hold";
}

std::uint64_t largestListFile(std::size_t capacity) {
    constexpr std::uint64_t kLine = kListLineAllowance + 2;
    // Each line is allowed kListLineAllowance bytes and its CR LF; the product saturates at
    // UINT64_MAX rather than wrapping.
    return capacity > UINT64_MAX / kLine ? UINT64_MAX : capacity * kLine;
}

std::optional<FileError> oversizedListFile(const std::string& path, std::size_t capacity) {
    const std::optional<OpenFileState> state = stateOfPath(path);
    // A capacity of 0 is checked as 1, so a file of one line is still allowed through.
    const std::uint64_t largest = largestListFile(std::max<std::size_t>(capacity, 1));
    // A path whose state is unknown or that is no regular file passes here; the read then reports
    // it.
    if (!state || state->kind != FileKind::Regular || state->size <= largest) {
        return std::nullopt;
    }
    return FileError{path, "it is larger than " + groupedNumber(largest) + " bytes, more than a list of " +
                               groupedNumber(capacity) + " entries takes"};
}

LoadOutcome loadListFile(const std::string& path, std::size_t capacity, const StepHook& hook,
                         std::uint64_t longestEntry) {
    LoadOutcome outcome;
    const auto cannotRead = [&](FileError error) {
        // The outcome is reset, so a failure carries no partial list.
        outcome = LoadOutcome{};
        outcome.status = LoadStatus::CannotRead;
        outcome.error = std::move(error);
        return std::move(outcome);
    };
    try {
        std::string bytes;
        bool stopped = false;
        FileIdentity identity;
        if (auto tooBig = oversizedListFile(path, capacity)) {
            return cannotRead(std::move(*tooBig));
        }
        if (auto error = readWholeFile(path, bytes, ChunkVisitor{}, stopped, &identity)) {
            return cannotRead(std::move(*error));
        }
        switch (parseListInto(outcome.list, std::move(bytes), capacity, hook, longestEntry)) {
        case ParseStatus::Done:
            outcome.status = LoadStatus::Loaded;
            // The file identity is set only on a successful load.
            outcome.list.setFileIdentity(identity);
            return outcome;
        case ParseStatus::TooManyEntries:
            outcome.status = LoadStatus::TooManyEntries;
            return outcome;
        case ParseStatus::EntryTooLong:
            return cannotRead(FileError{path, entryTooLongReason(longestEntry)});
        case ParseStatus::Stopped:
            outcome.status = LoadStatus::Cancelled;
            return outcome;
        }
    } catch (const std::bad_alloc&) {
        // A failed allocation is reported with the system's text for ENOMEM.
        return cannotRead(FileError{path, std::strerror(ENOMEM)});
    }
    // Reached only for a status outside the four handled.
    return outcome;
}

ListFormatter::ListFormatter(ListSeparator separator, std::size_t expectedBytes) : m_separator(separator) {
    // Reserving up front keeps the buffer from being reallocated as entries are added.
    m_bytes.reserve(expectedBytes);
    adviseHugePages(m_bytes.data(), m_bytes.capacity());
}

void ListFormatter::add(std::string_view entry) {
    m_bytes.append(entry);
    m_bytes.append(entryEnd(m_separator));
}

std::string ListFormatter::finish() && {
    m_bytes.append(listEnd(m_separator));
    return std::move(m_bytes);
}

std::string formatList(const std::vector<std::string_view>& entries, ListSeparator separator) {
    // Two bytes per entry for its end and two for the list's end, as in EntryTable's estimate.
    std::size_t total = 2;
    for (const std::string_view entry : entries) {
        total += entry.size() + 2;
    }
    ListFormatter formatter(separator, total);
    for (const std::string_view entry : entries) {
        formatter.add(entry);
    }
    return std::move(formatter).finish();
}

std::optional<FileError> writeListFile(const std::string& path, std::string_view formattedBytes) {
    return writeFileAtomically(path, formattedBytes);
}

std::optional<FileError> writeListFile(const std::string& path, const std::vector<std::string_view>& entries,
                                       ListSeparator separator) {
    return writeListFile(path, formatList(entries, separator));
}

std::optional<FileError> rewriteHeldListFile(const std::string& path, std::string_view formattedBytes,
                                             FileIdentity& held) {
    // The lock is held until this function returns, over the whole write.
    ListFileLock lock;
    if (auto error = lock.tryAcquire(path)) {
        return error;
    }
    WriteOptions options;
    // The write is refused if the file on disk is no longer the held one.
    options.unchangedFrom = held;
    std::optional<FileIdentity> saved;
    if (auto error = writeFileAtomically(path, formattedBytes, options, &saved)) {
        return error;
    }
    // Without a saved identity, held is reset to a default identity.
    held = saved.value_or(FileIdentity{});
    return std::nullopt;
}

std::string countLabel(std::size_t count) {
    return std::to_string(count) + " entries in database:";
}

std::string listPathForFile(std::string_view sourcePath) {
    // Example: "C:\x\data.dat" gives "C:\x\data - Extracted.txt".
    return std::string(dropLast(sourcePath, 4)) + " - Extracted.txt";
}

std::string listPathForDirectory(std::string_view folderWithSlash) {
    return std::string(folderWithSlash) + std::string(kDirectoryListName);
}

std::string backupPath(std::string_view listPath) {
    // Example: "list.txt" gives "list.bak".
    return std::string(dropLast(listPath, 3)) + "bak";
}

std::string splitFamilyPrefix(std::string_view listPath) {
    return std::string(dropLast(listPath, 4)) + "_";
}

bool isInSplitFamily(std::string_view path, std::string_view listPath) {
    return pathStartsWith(path, splitFamilyPrefix(listPath));
}

int splitNumberWidth(std::size_t entries, std::size_t perChunk) {
    // A perChunk of 0 is taken as 1. Example: 999 entries at 100 per chunk give 10, two digits;
    // 250 give 3, one digit.
    std::size_t value = entries / std::max<std::size_t>(perChunk, 1) + 1;
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

bool liesBeside(std::string_view derivedPath, std::string_view path) {
    const auto slash = lastPathSeparator(path);
    // The derived name must have its last separator at the same place, and both may have none.
    if (lastPathSeparator(derivedPath) != slash) {
        return false;
    }
    return slash == std::string_view::npos || derivedPath.substr(0, slash) == path.substr(0, slash);
}

std::string splitChunkPath(std::string_view listPath, std::size_t k, int width) {
    std::string number = std::to_string(k);
    // Example: k 7 and width 3 give "007"; a number longer than width is kept whole.
    if (static_cast<int>(number.size()) < width) {
        number.insert(0, static_cast<std::size_t>(width) - number.size(), '0');
    }
    return splitFamilyPrefix(listPath) + number + ".txt";
}

} // namespace orvane
