#include "engine/lists/list_file.h"

#include <algorithm>
#include <cstring>

namespace orvane {

namespace {

constexpr std::uint64_t kHookStride = 64 * 1024;

std::string_view dropLast(std::string_view text, std::size_t count) {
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

// Turns list bytes into entry spans. Stops early when the capacity is passed or the hook says stop.
class ListParser {
public:
    enum class Result { Done, TooMany, Stopped };

    ListParser(std::size_t capacity, const StepHook& hook) : m_capacity(capacity), m_hook(hook) {}

    Result parse(ListContents& list) {
        const std::string_view bytes = list.m_bytes;
        if (!report(0)) {
            return Result::Stopped;
        }
        // Lines: CR LF, a lone CR and a lone LF each end a line; a final line end adds no line.
        std::vector<ListContents::Span>& lines = list.m_entries;
        lines.clear();
        std::uint64_t nextReport = kHookStride;
        std::size_t start = 0;
        std::size_t pos = 0;
        const std::size_t size = bytes.size();
        while (pos < size) {
            const char c = bytes[pos];
            if (c != '\r' && c != '\n') {
                ++pos;
                continue;
            }
            if (lines.size() >= m_capacity) {
                return Result::TooMany;
            }
            lines.push_back({start, static_cast<std::uint32_t>(pos - start)});
            pos += (c == '\r' && pos + 1 < size && bytes[pos + 1] == '\n') ? 2U : 1U;
            start = pos;
            if (pos >= nextReport) {
                if (!report(pos)) {
                    return Result::Stopped;
                }
                nextReport = pos + kHookStride;
            }
        }
        if (start < size) {
            if (lines.size() >= m_capacity) {
                return Result::TooMany;
            }
            lines.push_back({start, static_cast<std::uint32_t>(size - start)});
        }
        list.m_separator = ListSeparator::OnePerLine;
        if (lines.size() <= 1) {
            const ListContents::Span line = lines.empty() ? ListContents::Span{0, 0} : lines.front();
            const Result result = splitOneLine(bytes, line, list);
            if (result != Result::Done) {
                return result;
            }
        }
        return report(size) ? Result::Done : Result::Stopped;
    }

private:
    // A single line is split at every ';' and ','. The piece after a separator loses one leading
    // space; an empty last piece is dropped when a separator was met. No other character is lost.
    Result splitOneLine(std::string_view bytes, ListContents::Span line, ListContents& list) {
        std::vector<ListContents::Span>& entries = list.m_entries;
        entries.clear();
        const std::uint64_t end = line.offset + line.length;
        std::uint64_t pieceStart = line.offset;
        char found = '\0';
        for (std::uint64_t pos = line.offset; pos < end; ++pos) {
            const char c = bytes[pos];
            if (c != ';' && c != ',') {
                continue;
            }
            found = c;
            if (entries.size() >= m_capacity) {
                return Result::TooMany;
            }
            entries.push_back({pieceStart, static_cast<std::uint32_t>(pos - pieceStart)});
            pieceStart = pos + 1;
            if (pieceStart < end && bytes[pieceStart] == ' ') {
                ++pieceStart;
            }
            pos = pieceStart - 1;
        }
        if (found == '\0' || pieceStart < end) {
            if (entries.size() >= m_capacity) {
                return Result::TooMany;
            }
            entries.push_back({pieceStart, static_cast<std::uint32_t>(end - pieceStart)});
        }
        if (found == ';') {
            list.m_separator = ListSeparator::Semicolon;
        } else if (found == ',') {
            list.m_separator = ListSeparator::Comma;
        }
        return Result::Done;
    }

    bool report(std::uint64_t done) const { return !m_hook || m_hook(done); }

    std::size_t m_capacity;
    const StepHook& m_hook;
};

ListContents parseList(std::string bytes) {
    ListContents list;
    list.bytes() = std::move(bytes);
    const StepHook none;
    ListParser(SIZE_MAX, none).parse(list);
    return list;
}

LoadOutcome loadListFile(const std::string& path, std::size_t capacity, const StepHook& hook) {
    LoadOutcome outcome;
    if (auto error = readWholeFile(path, outcome.list.bytes())) {
        outcome.status = LoadStatus::CannotRead;
        outcome.error = std::move(error);
        outcome.list = ListContents{};
        return outcome;
    }
    switch (ListParser(capacity, hook).parse(outcome.list)) {
    case ListParser::Result::Done:
        outcome.status = LoadStatus::Loaded;
        return outcome;
    case ListParser::Result::TooMany:
        outcome.status = LoadStatus::TooManyEntries;
        break;
    case ListParser::Result::Stopped:
        outcome.status = LoadStatus::Cancelled;
        break;
    }
    outcome.list = ListContents{};
    return outcome;
}

ListFormatter::ListFormatter(ListSeparator separator, std::size_t expectedBytes) : m_separator(separator) {
    m_bytes.reserve(expectedBytes);
}

void ListFormatter::add(std::string_view entry) {
    m_bytes.append(entry);
    if (m_separator == ListSeparator::OnePerLine) {
        m_bytes.append("\r\n", 2);
    } else {
        m_bytes.push_back(separatorChar(m_separator));
        m_bytes.push_back(' ');
    }
}

std::string ListFormatter::finish() && {
    if (m_separator != ListSeparator::OnePerLine) {
        m_bytes.append("\r\n", 2);
    }
    return std::move(m_bytes);
}

std::string formatList(const std::vector<std::string_view>& entries, ListSeparator separator) {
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

std::string countLabel(std::size_t count) {
    return std::to_string(count) + " entries in database:";
}

std::string listPathForFile(std::string_view sourcePath) {
    return std::string(dropLast(sourcePath, 4)) + " - Extracted.txt";
}

std::string listPathForDirectory(std::string_view folderWithSlash) {
    return std::string(folderWithSlash) + std::string(kDirectoryListName);
}

std::string backupPath(std::string_view listPath) {
    return std::string(dropLast(listPath, 3)) + "bak";
}

std::string splitFamilyPrefix(std::string_view listPath) {
    return std::string(dropLast(listPath, 4)) + "_";
}

bool isInSplitFamily(std::string_view path, std::string_view listPath) {
    return path.starts_with(splitFamilyPrefix(listPath));
}

int splitNumberWidth(std::size_t entries, std::size_t perChunk) {
    std::size_t value = entries / std::max<std::size_t>(perChunk, 1) + 1;
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

bool liesBeside(std::string_view derivedPath, std::string_view path) {
    const auto slash = path.rfind('/');
    if (derivedPath.rfind('/') != slash) {
        return false;
    }
    return slash == std::string_view::npos || derivedPath.substr(0, slash) == path.substr(0, slash);
}

std::string splitChunkPath(std::string_view listPath, std::size_t k, int width) {
    std::string number = std::to_string(k);
    if (static_cast<int>(number.size()) < width) {
        number.insert(0, static_cast<std::size_t>(width) - number.size(), '0');
    }
    return splitFamilyPrefix(listPath) + number + ".txt";
}

} // namespace orvane
