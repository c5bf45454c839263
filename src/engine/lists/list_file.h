#pragma once

#include "engine/common/file_io.h"
#include "engine/common/step_hook.h"

#include <climits>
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
// What a list file holds after each entry: CR LF one per line, else the separator and a blank.
std::string_view entryEnd(ListSeparator separator);
// What it holds after the last entry's end: CR LF closes a separated line; nothing one per line.
std::string_view listEnd(ListSeparator separator);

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
    void prefetchEntry(std::size_t index) const { __builtin_prefetch(m_entries.data() + index); }
    ListSeparator separator() const { return m_separator; }
    // The empty-list test: one entry, and that entry empty (a zero-byte file, or one CR LF).
    bool isEmptyList() const { return m_entries.size() == 1 && m_entries[0].length == 0; }

    // For the operations: the bytes may be changed in place (lower case) without moving entries.
    std::string& bytes() { return m_bytes; }
    const std::string& bytes() const { return m_bytes; }
    const std::vector<Span>& spans() const { return m_entries; }

    // For the operations, when a list is saved from its own bytes: keeps the entries for which
    // keep(index) is true, in order, and takes the separator of the layout it was saved in, so that
    // the list is what the saved file loads back as, without parsing it again.
    template <typename Keep> void keepEntries(Keep keep, ListSeparator separator) {
        std::size_t kept = 0;
        for (std::size_t index = 0; index < m_entries.size(); ++index) {
            if (keep(index)) {
                m_entries[kept++] = m_entries[index];
            }
        }
        m_entries.resize(kept);
        m_separator = separator;
    }

    // For the operations: a list whose entries are known as it is built (the bytes of a saved file and
    // where each entry lies in them), so that it need not be parsed again.
    static ListContents fromParts(std::string bytes, std::vector<Span> entries, ListSeparator separator) {
        ListContents list;
        list.m_bytes = std::move(bytes);
        list.m_entries = std::move(entries);
        list.m_separator = separator;
        return list;
    }

    // The longest entry a list holds (its length is kept in 32 bits).
    static constexpr std::uint64_t kLongestEntry = UINT32_MAX;

    // The file the list was loaded from or last saved to, as it was then; a window that holds the
    // list rewrites that file only while it is still so (rewriteHeldListFile).
    const FileIdentity& fileIdentity() const { return m_file; }
    void setFileIdentity(const FileIdentity& identity) { m_file = identity; }

private:
    friend class ListParser;
    std::string m_bytes;
    std::vector<Span> m_entries;
    ListSeparator m_separator = ListSeparator::OnePerLine;
    FileIdentity m_file;
};

// Splits list bytes into entries: CR LF, lone CR and lone LF all end a line, a final line end makes
// no extra line; two or more lines are one entry each; zero or one line is split at every ';' and ','
// (one blank after a separator dropped, an empty last piece dropped). The separator is the last one
// met, or one per line.
ListContents parseList(std::string bytes);

// The same within limits: at most `capacity` entries, none longer than `longestEntry` (a longer one
// is refused, never cut); the hook as for loadListFile. `expectedEntries` reserves room. `list` is
// left empty unless Done.
enum class ParseStatus { Done, TooManyEntries, EntryTooLong, Stopped };
ParseStatus parseListInto(ListContents& list, std::string bytes, std::size_t capacity, const StepHook& hook,
                          std::uint64_t longestEntry = ListContents::kLongestEntry,
                          std::size_t expectedEntries = 0);
// "an entry is longer than 4,294,967,295 bytes, the most a list entry can hold"
std::string entryTooLongReason(std::uint64_t longestEntry = ListContents::kLongestEntry);

// What a full list of `capacity` entries may take on disk, checked from a file's size before it is
// read (a bigger file would take its size in memory, and the time to read it, only to be refused):
// every entry a line of kListLineAllowance bytes, far more than any address, and its line end.
inline constexpr std::uint64_t kListLineAllowance = 1024;
std::uint64_t largestListFile(std::size_t capacity);
// The failure of a list file at `path` bigger than largestListFile(capacity) (the size it has on
// disk); nullopt when it may be a list of that capacity, or its size cannot be learnt (reading says).
std::optional<FileError> oversizedListFile(const std::string& path, std::size_t capacity);

enum class LoadStatus { Loaded, CannotRead, TooManyEntries, Cancelled };

struct LoadOutcome {
    LoadStatus status = LoadStatus::Loaded;
    ListContents list;              // valid when Loaded, with its file's identity
    std::optional<FileError> error; // when CannotRead
};

// Reads and parses a list file. More than `capacity` entries gives TooManyEntries (nothing loaded).
// The hook is called with bytes examined (0 first, file size last); false gives Cancelled. An entry
// longer than `longestEntry` (tests pass a small one), a path that is no regular file, a file that
// changes size while read, a file bigger than a list of `capacity` entries (oversizedListFile) and a
// lack of memory give CannotRead with the reason.
LoadOutcome loadListFile(const std::string& path, std::size_t capacity, const StepHook& hook = {},
                         std::uint64_t longestEntry = ListContents::kLongestEntry);

// Builds the bytes of a list file: one per line (each entry, CR LF), or one line of entries each
// followed by the separator and one blank, then CR LF (an empty list: CR LF alone).
class ListFormatter {
public:
    explicit ListFormatter(ListSeparator separator, std::size_t expectedBytes = 0);
    void add(std::string_view entry);
    // The bytes built so far; clear() drops them, so that a long list is written in parts.
    std::string_view bytes() const { return m_bytes; }
    void clear() { m_bytes.clear(); }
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

// Writes the formatted bytes over a list file that a window holds, loaded (or last saved) as `held`,
// only while the file is still that one: the write takes the list's lock (refused with
// kListBusyReason while another Orvane writer has it) and is refused with kChangedSinceLoadedReason
// when the file was changed, replaced or removed meanwhile. `held` becomes the saved file's identity.
std::optional<FileError> rewriteHeldListFile(const std::string& path, std::string_view formattedBytes,
                                             FileIdentity& held);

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
