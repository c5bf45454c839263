#pragma once

#include "engine/common/growing_buffer.h"
#include "engine/common/text_set.h"
#include "engine/extract/address_table.h"
#include "engine/lists/list_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvane {

// The list an extraction job writes, built while the scanned sources come in, in their order: every
// entry that survived trimming and the domain test is formatted as it arrives (with doubles deleted,
// only the first of equal entries), so the job never holds a table of every address it found. The
// bytes are those ListFormatter gives for the same entries.
//
// The doubles are found with a set of the kept entries over the list's own bytes, in 8-byte slots: the
// top 24 bits of the hash above where the kept text begins. An entry never holds the first byte of a
// separator (CR, ";" or ","; entries are address characters, "@" and "+"), so a kept text equals an
// entry when it begins with the entry's bytes and the separator follows them. A slot's place comes
// from the top bits of the hash, so up to 2^24 slots the set doubles from the slots alone, in one
// pass that reads and writes them in order (above that, from the kept texts).
//
// With doubles deleted it can also note the sources of the kept entries (orvane-cli extract
// --sources): for each, the origin it was first found in and how many times it was taken. A double
// finds its kept entry by the text's offset, among the kept offsets in order.
class KeptList {
public:
    KeptList(ListSeparator separator, bool deleteDoubles);

    // Notes the sources from now on (doubles deleted only; before the first take()).
    void trackSources() { m_tracking = m_deleteDoubles; }
    bool tracksSources() const { return m_tracking; }

    // Takes the entries of `table` in order, removed and empty ones passed over. With doubles deleted,
    // `hashes[k]` is textHash(table.entry(k)) for every entry k that is not skipped (see hashEntries).
    // With the sources noted, an entry's origin is `originBase` plus the table's own origin for it.
    void take(const AddressTable& table, const std::uint64_t* hashes, std::uint32_t originBase = 0);
    // Every entry of every table taken, removed ones included.
    std::size_t offered() const { return m_offered; }
    std::size_t kept() const { return m_kept; }
    // The list's bytes so far (every entry kept, each with its separator).
    std::string_view bytes() const { return std::string_view(m_bytes.data(), m_bytes.size()); }
    // The list's bytes, closed as ListFormatter::finish() closes them. Once only.
    std::string_view finish();

    // With the sources noted, for kept entry `index` (list order): its text, origin and count.
    std::string_view keptEntry(std::size_t index) const;
    std::uint32_t keptOrigin(std::size_t index) const { return m_keptOrigins[index]; }
    std::uint32_t keptCount(std::size_t index) const { return m_keptCounts[index]; }

private:
    void append(std::string_view text);
    // Adds `text` unless it is kept already; true when it was added. `origin` as for take().
    bool keepFirst(std::string_view text, std::uint64_t hash, std::uint32_t origin);
    // The kept entry whose text begins at `offset`.
    std::size_t keptIndexAt(std::uint64_t offset) const;
    bool keptAt(std::uint64_t offset, std::string_view text) const;
    std::size_t home(std::uint64_t hash) const { return static_cast<std::size_t>(hash >> m_shift); }
    void place(std::uint64_t value, std::size_t home);
    void grow();

    ListSeparator m_separator;
    std::string_view m_entryEnd; // what follows each entry (see entryEnd)
    char m_terminator;           // its first byte
    bool m_deleteDoubles;
    GrowingArray<char> m_bytes;
    ZeroedSlots m_slots;
    std::size_t m_mask = 0;
    unsigned m_shift = 64; // 64 less the bits of a place
    std::size_t m_kept = 0;
    std::size_t m_offered = 0;
    bool m_tracking = false;
    std::size_t m_entriesEnd = 0; // the bytes of the entries, before finish() closes the list
    GrowingArray<std::uint64_t> m_keptOffsets;
    GrowingArray<std::uint32_t> m_keptOrigins;
    GrowingArray<std::uint32_t> m_keptCounts;
};

// textHash() of every entry of `table` that is not skipped into `hashes` (indexed as the table).
void hashEntries(const AddressTable& table, GrowingArray<std::uint64_t>& hashes);

} // namespace orvane
