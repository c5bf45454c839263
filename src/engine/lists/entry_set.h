#pragma once

#include "engine/lists/entry_table.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvane {

// A set of entries of one EntryTable, compared exactly (byte for byte, case-sensitive). Open
// addressing over 8-byte slots: the upper half of a slot holds 32 bits of the entry's hash, the lower
// half its table index plus one (0 is a free slot), so a lookup touches the text of an entry only
// when the hash bits agree. The table must outlive the set and keep its entries in place.
class EntrySet {
public:
    // Room for `expected` entries without growing.
    EntrySet(const EntryTable& table, std::size_t expected);

    // Adds entry `index` unless an equal entry is in the set already; true when it was added.
    bool insert(std::size_t index);
    bool contains(std::string_view text) const;

private:
    std::size_t findSlot(std::string_view text, std::uint64_t hash) const;
    void grow();

    const EntryTable& m_table;
    std::vector<std::uint64_t> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_used = 0;
};

} // namespace orvane
