/*
 * Keeps a set of EntryTable entries in one open-addressed table with linear probing: each nonzero
 * slot holds the top 32 bits of the entry's hash as a tag and the entry's index plus one below
 * them, and 0 marks an empty slot. hashOf gives the hash that insert and contains take; findSlot
 * walks from the hash's slot to the matching entry or the first empty slot. insert doubles the
 * table through grow before it would pass half full, so a probe always reaches an empty slot.
 */
#include "engine/lists/entry_set.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace orvane {

namespace {

inline std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// The low 32 bits of a slot hold index + 1, so a stored index stays below 2^32 - 1 and 0 can mean
// empty.
constexpr std::uint64_t kIndexMask = 0xffffffffULL;

} // namespace

// Eight bytes at a time; addresses are short, so this is a handful of multiplications per entry.
std::uint64_t EntrySet::hashOf(std::string_view text) {
    // Seeding with the length keeps texts apart that differ only in trailing zero bytes, since the
    // tail word is zero-padded.
    std::uint64_t h = 0x9e3779b97f4a7c15ULL * (text.size() + 1);
    const char* p = text.data();
    std::size_t left = text.size();
    while (left >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 31;
        p += 8;
        left -= 8;
    }
    if (left > 0) {
        std::uint64_t word = 0;
        // The last one to seven bytes are copied into a zeroed word, so nothing past the text is
        // read.
        std::memcpy(&word, p, left);
        h = (h ^ word) * 0x94d049bb133111ebULL;
    }
    return mix(h);
}

EntrySet::EntrySet(const EntryTable& table, std::size_t expected) : m_table(table) {
    // At most half full: short probe runs.
    const std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, expected * 2));
    m_slots.assign(slots, 0);
    m_mask = slots - 1;
}

std::size_t EntrySet::findSlot(std::string_view text, std::uint64_t hash) const {
    // Only the high 32 bits are compared as a tag; the text comparison settles equal tags.
    const std::uint64_t tag = hash & ~kIndexMask;
    std::size_t slot = static_cast<std::size_t>(hash) & m_mask;
    while (true) {
        const std::uint64_t value = m_slots[slot];
        if (value == 0) {
            return slot;
        }
        if ((value & ~kIndexMask) == tag && m_table.entry((value & kIndexMask) - 1) == text) {
            return slot;
        }
        slot = (slot + 1) & m_mask;
    }
}

bool EntrySet::insert(std::size_t index, std::uint64_t hash) {
    // The check runs before probing: it counts the entry about to be added, even when it turns out
    // to be a duplicate.
    if ((m_used + 1) * 2 > m_slots.size()) {
        grow();
    }
    const std::size_t slot = findSlot(m_table.entry(index), hash);
    // A nonzero slot here holds the same text, so the set is left unchanged.
    if (m_slots[slot] != 0) {
        return false;
    }
    m_slots[slot] = (hash & ~kIndexMask) | (static_cast<std::uint64_t>(index) + 1);
    ++m_used;
    return true;
}

bool EntrySet::contains(std::string_view text, std::uint64_t hash) const {
    return m_slots[findSlot(text, hash)] != 0;
}

void EntrySet::grow() {
    std::vector<std::uint64_t> old = std::move(m_slots);
    m_slots.assign(old.size() * 2, 0);
    m_mask = m_slots.size() - 1;
    for (const std::uint64_t value : old) {
        if (value == 0) {
            continue;
        }
        const std::size_t index = (value & kIndexMask) - 1;
        // The slot is recomputed from hashOf of the stored text, so the hash given to insert and
        // contains must be hashOf of that text or later lookups miss it.
        std::size_t slot = static_cast<std::size_t>(hashOf(m_table.entry(index))) & m_mask;
        while (m_slots[slot] != 0) {
            slot = (slot + 1) & m_mask;
        }
        m_slots[slot] = value;
    }
}

} // namespace orvane
