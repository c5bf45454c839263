#pragma once

#include "engine/common/file_io.h"
#include "engine/common/step_hook.h"
#include "engine/extract/address_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The domain extensions of domains.ini, in test order: those of four characters in file order, then
// those of three, then those of two. Lines of one character count as read lines but never take part.
class ExtensionTable {
public:
    // What the ordered test over the table does with one address.
    enum class Verdict {
        Keep,   // an extension matches directly
        Repair, // the first event in table order is a match one character before the end: drop that character
        Remove, // nothing matches: the entry becomes "N"
    };

    ExtensionTable();
    // `lines` are the kept lines of the file in file order, already lower-cased.
    explicit ExtensionTable(const std::vector<std::string>& lines);

    const std::vector<std::string>& extensions() const { return m_extensions; }

    // Same result as trying every extension e in table order: a direct match ("." + e ends the
    // address) marks it matched; otherwise, while not yet matched, "." + e ending one character before
    // the end (with a longer address) drops the last character once and marks it matched. O(1): for
    // each extension length one lookup of the direct and one of the repaired suffix, the earliest
    // table position winning, a direct match winning a tie.
    Verdict judge(std::string_view address) const;

private:
    static constexpr std::size_t kSlots = 2048; // a power of two, at least four times 500
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};

    // Table position of `extension` (2 to 4 characters), kNone when it is not listed.
    std::uint32_t positionOf(std::string_view extension) const;

    std::vector<std::string> m_extensions;
    std::array<std::uint64_t, kSlots> m_keys{};
    std::array<std::uint32_t, kSlots> m_positions{};
};

inline constexpr std::size_t kDomainLineCapacity = 500;

enum class DomainLoadStatus {
    Loaded,
    NotFound,     // cannot be opened (missing, not a file, no permission)
    ReadFailed,   // opened, but reading failed
    TooManyLines, // more than kDomainLineCapacity lines remain after the dropping rule
};

struct DomainLoadOutcome {
    DomainLoadStatus status = DomainLoadStatus::Loaded;
    ExtensionTable table;
    std::size_t lineCount = 0;      // kept lines, one-character lines included
    std::optional<FileError> error; // NotFound and ReadFailed: the path and the reason
};

// The line rule of domains.ini over the whole file's bytes: CR LF, a lone CR and a lone LF each end a
// line; every line is lower-cased (Windows-1252) and is dropped when empty, when it is one to six
// blanks, or when it is longer than four characters. Lines are not trimmed otherwise.
DomainLoadOutcome parseDomainExtensions(std::string_view bytes);

// Reads domains.ini at `path` (streamed: a huge file costs no memory) and builds the table.
DomainLoadOutcome loadDomainExtensions(const std::string& path);

// Distance between two calls of the step hook of the per-entry passes, in entries.
inline constexpr std::uint64_t kEntryStepStride = 4096;

// Calls `visit(k)` for entries 0 to c-1 of a per-entry pass, with the step hook called as the passes
// call it: 0 first, every kEntryStepStride entries, c last (not at all without a hook). False when the
// hook stopped the pass.
template <typename Visit> bool forEachEntryInSteps(std::size_t count, const StepHook& hook, Visit visit) {
    if (hook && !hook(0)) {
        return false;
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (k != 0 && k % kEntryStepStride == 0 && hook && !hook(k)) {
            return false;
        }
        visit(k);
    }
    return count == 0 || !hook || hook(count);
}

// Tests entries 1 to c of the table in place: an entry keeps its place, loses its last character
// (repair), or becomes "N". Removed and empty entries are passed over. The hook is called with the
// number of entries passed: 0 first, every kEntryStepStride entries, c last; false stops the pass at
// once and gives false.
bool testDomainExtensions(AddressTable& table, const ExtensionTable& extensions, const StepHook& hook = {});

} // namespace orvane
