#pragma once

#include "engine/common/file_io.h"
#include "engine/common/step_hook.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// How the entries of a list file are separated.
enum class ListSeparator { OnePerLine, Semicolon, Comma };

// "List separator: one per line", "List separator: semicolon", "List separator: comma".
std::string_view separatorDisplayText(ListSeparator separator);
// ';' or ','; '\0' for one per line.
char separatorChar(ListSeparator separator);

// Loader capacities of the callers.
inline constexpr std::size_t kViewerListCapacity = 1'000'000;
inline constexpr std::size_t kExtractionViewCapacity = 500'000;
inline constexpr std::size_t kOperationTableCapacity = 2'000'000;

// A loaded list: the file's bytes and its entries in file order as spans into them.
class ListContents {
public:
    struct Span {
        std::uint64_t offset;
        std::uint32_t length;
    };

    std::size_t size() const { return m_entries.size(); }
    std::string_view entry(std::size_t index) const { // 0-based
        const Span& span = m_entries[index];
        return std::string_view(m_bytes).substr(span.offset, span.length);
    }
    ListSeparator separator() const { return m_separator; }
    // The empty-list test: one entry, and that entry empty (a zero-byte file, or one CR LF).
    bool isEmptyList() const { return m_entries.size() == 1 && m_entries[0].length == 0; }

    // For the operations: the bytes may be changed in place (lower case) without moving entries.
    std::string& bytes() { return m_bytes; }
    const std::string& bytes() const { return m_bytes; }
    const std::vector<Span>& spans() const { return m_entries; }

private:
    friend class ListParser;
    std::string m_bytes;
    std::vector<Span> m_entries;
    ListSeparator m_separator = ListSeparator::OnePerLine;
};

// Splits list bytes into entries: CR LF, lone CR and lone LF all end a line, a final line end makes
// no extra line; two or more lines are one entry each; zero or one line is split at every ';' and ','
// (one blank after a separator dropped, an empty last piece dropped). The separator is the last one
// met, or one per line.
ListContents parseList(std::string bytes);

enum class LoadStatus { Loaded, CannotRead, TooManyEntries, Cancelled };

struct LoadOutcome {
    LoadStatus status = LoadStatus::Loaded;
    ListContents list;              // valid when Loaded
    std::optional<FileError> error; // when CannotRead
};

// Reads and parses a list file. More than `capacity` entries gives TooManyEntries (nothing loaded).
// The hook is called with bytes examined (0 first, file size last); false gives Cancelled.
LoadOutcome loadListFile(const std::string& path, std::size_t capacity, const StepHook& hook = {});

// Builds the bytes of a list file: one per line (each entry, CR LF), or one line of entries each
// followed by the separator and one blank, then CR LF (an empty list: CR LF alone).
class ListFormatter {
public:
    explicit ListFormatter(ListSeparator separator, std::size_t expectedBytes = 0);
    void add(std::string_view entry);
    std::string finish() &&;

private:
    ListSeparator m_separator;
    std::string m_bytes;
};

std::string formatList(const std::vector<std::string_view>& entries, ListSeparator separator);

// Writes the formatted bytes atomically (temporary file, then rename over the target).
std::optional<FileError> writeListFile(const std::string& path, std::string_view formattedBytes);
std::optional<FileError> writeListFile(const std::string& path, const std::vector<std::string_view>& entries,
                                       ListSeparator separator);

// "<n> entries in database:" (no singular form).
std::string countLabel(std::size_t count);

// File names. "Less its last k characters" counts characters of the whole path text.
std::string listPathForFile(std::string_view sourcePath);           // less 4, " - Extracted.txt"
std::string listPathForDirectory(std::string_view folderWithSlash); // + "Directory  - Extracted.txt"
std::string backupPath(std::string_view listPath);                  // less 3, "bak"
std::string splitFamilyPrefix(std::string_view listPath);           // less 4, "_"
bool isInSplitFamily(std::string_view path, std::string_view listPath);
// Digits of (entries / perChunk) + 1, rounded down.
int splitNumberWidth(std::size_t entries, std::size_t perChunk);
// less 4, "_", k zero-padded to `width`, ".txt"
std::string splitChunkPath(std::string_view listPath, std::size_t k, int width);
// True when `derivedPath`, a name formed from `path` by replacing its last characters (the list of a
// source file, a backup, split files), lies in the same folder as `path`. A name shorter than the
// characters replaced would otherwise put the derived file into a parent folder, over whatever file
// of that name lies there.
bool liesBeside(std::string_view derivedPath, std::string_view path);

inline constexpr std::string_view kDirectoryListName = "Directory  - Extracted.txt";

} // namespace orvane
