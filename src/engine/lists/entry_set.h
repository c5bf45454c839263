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
    bool insert(std::size_t index) { return insert(index, hashOf(m_table.entry(index))); }
    bool contains(std::string_view text) const { return contains(text, hashOf(text)); }

    // The same with the text's hash computed beforehand (see forEachHashed).
    static std::uint64_t hashOf(std::string_view text);
    bool insert(std::size_t index, std::uint64_t hash);
    bool contains(std::string_view text, std::uint64_t hash) const;
    // Asks the processor to bring the first slot of `hash` into the cache.
    void prefetch(std::uint64_t hash) const {
        __builtin_prefetch(&m_slots[static_cast<std::size_t>(hash) & m_mask]);
    }

    // Calls visit(index, hash) for the entries 0..count-1 of `texts` in order, each hash computed a
    // few entries ahead with its slot prefetched, so the set's lookups do not wait for memory one
    // after the other. Stops when visit returns false; returns false then.
    template <typename Texts, typename Visit>
    bool forEachHashed(const Texts& texts, std::size_t count, Visit visit) {
        constexpr std::size_t kAhead = 16;
        std::uint64_t hashes[kAhead];
        for (std::size_t i = 0; i < count && i < kAhead; ++i) {
            hashes[i] = hashOf(texts.entry(i));
            prefetch(hashes[i]);
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t hash = hashes[i % kAhead];
            if (i + kAhead < count) {
                hashes[i % kAhead] = hashOf(texts.entry(i + kAhead));
                prefetch(hashes[i % kAhead]);
            }
            if (!visit(i, hash)) {
                return false;
            }
        }
        return true;
    }

private:
    std::size_t findSlot(std::string_view text, std::uint64_t hash) const;
    void grow();

    const EntryTable& m_table;
    std::vector<std::uint64_t> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_used = 0;
};

} // namespace orvane
