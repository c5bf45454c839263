/*
 * Builds an extraction's output list in one growing byte buffer, appending each entry with its
 * separator; with doubles deleted it keeps only the first of equal entries through an
 * open-addressing set whose slots point back into that buffer. take() is the way in: it walks a
 * table and its hashes, prefetching ahead, and sends each entry not skipped to keepFirst(), which
 * probes linearly from the hash's home slot and grows the set before it is half full. grow()
 * doubles the slots, placing each again from its stored tag while a place needs at most 24 bits,
 * and from the rehashed kept text beyond that. With sources tracked, parallel arrays hold each
 * kept entry's offset, origin and count; finish() closes the list and marks where the entries end,
 * which keptEntry() needs for the last entry.
 */
#include "engine/extract/kept_list.h"

#include <algorithm>

namespace orvane {

namespace {

// The first set has 2^10 = 1024 slots, and home() takes the top 10 bits of the hash.
constexpr unsigned kFirstBits = 10;
// A slot: the top 24 bits of the hash, then the kept text's offset in the bytes plus one (0: free).
constexpr unsigned kTagShift = 40;
constexpr unsigned kTagBits = 64 - kTagShift;
// The low 40 bits of a slot hold the offset plus one, so the kept bytes may reach 2^40 - 1 before
// an offset no longer fits.
constexpr std::uint64_t kWhereMask = (std::uint64_t{1} << kTagShift) - 1;

// Clears the low 40 bits, leaving the hash's top 24 in place so a slot can be compared with one
// mask.
constexpr std::uint64_t tagOf(std::uint64_t hash) {
    return hash >> kTagShift << kTagShift;
}

} // namespace

KeptList::KeptList(ListSeparator separator, bool deleteDoubles)
    : m_separator(separator), m_entryEnd(entryEnd(separator)), m_terminator(m_entryEnd.front()),
      m_deleteDoubles(deleteDoubles) {
    // Without doubles deleted no set is made and keepFirst() is never reached: take() appends
    // directly.
    if (m_deleteDoubles) {
        m_slots = ZeroedSlots(std::size_t{1} << kFirstBits);
        m_mask = m_slots.size() - 1;
        m_shift = 64 - kFirstBits;
    }
}

void KeptList::append(std::string_view text) {
    char* out = m_bytes.extend(text.size() + m_entryEnd.size());
    std::memcpy(out, text.data(), text.size());
    std::memcpy(out + text.size(), m_entryEnd.data(), m_entryEnd.size());
    ++m_kept;
}

// The bounds test comes first so that the terminator byte after the text lies inside the bytes; a
// kept text that merely begins with `text` fails on its next byte, which is not the terminator.
bool KeptList::keptAt(std::uint64_t offset, std::string_view text) const {
    const char* kept = m_bytes.data() + offset;
    return offset + text.size() < m_bytes.size() && std::memcmp(kept, text.data(), text.size()) == 0 &&
           kept[text.size()] == m_terminator;
}

// Ends because the set is kept under half full, so a free slot always follows.
void KeptList::place(std::uint64_t value, std::size_t slot) {
    std::uint64_t* const slots = m_slots.data();
    while (slots[slot] != 0) {
        slot = (slot + 1) & m_mask;
    }
    slots[slot] = value;
}

bool KeptList::keepFirst(std::string_view text, std::uint64_t hash, std::uint32_t origin) {
    // Grows when one more entry would pass half the slots: with 1024 slots, the call made with 512
    // kept grows to 2048 first.
    if ((m_kept + 1) * 2 > m_mask + 1) {
        grow();
    }
    // Taken after grow(), which replaces the slot array.
    const std::uint64_t* const slots = m_slots.data();
    const std::uint64_t tag = tagOf(hash);
    std::size_t slot = home(hash);
    while (true) {
        const std::uint64_t held = slots[slot];
        if (held == 0) {
            // Offset plus one, so the entry at offset 0 still makes a nonzero slot.
            m_slots.data()[slot] = tag | (m_bytes.size() + 1);
            if (m_tracking) {
                m_keptOffsets.push_back(m_bytes.size());
                m_keptOrigins.push_back(origin);
                m_keptCounts.push_back(1);
            }
            append(text);
            return true;
        }
        // The tag is compared first, and only on a tag match are the bytes read.
        if ((held & ~kWhereMask) == tag && keptAt((held & kWhereMask) - 1, text)) {
            if (m_tracking) {
                // The kept offsets are pushed in list order and only rise, so the binary search
                // lands on this text's own index.
                ++m_keptCounts[keptIndexAt((held & kWhereMask) - 1)];
            }
            return false;
        }
        slot = (slot + 1) & m_mask;
    }
}

void KeptList::grow() {
    const ZeroedSlots old = std::move(m_slots);
    m_slots = ZeroedSlots(old.size() * 2);
    m_mask = m_slots.size() - 1;
    --m_shift;
    // The bits of a place in the new set: 11 after the first growth.
    const unsigned bits = 64 - m_shift;
    // From the first free slot on, so that a run that wraps around the end is taken whole, in order.
    const std::size_t oldMask = old.size() - 1;
    std::size_t start = 0;
    // Stops because the old set was at most half full.
    while (old.data()[start] != 0) {
        ++start;
    }
    for (std::size_t k = 0; k < old.size(); ++k) {
        const std::uint64_t value = old.data()[(start + k) & oldMask];
        if (value == 0) {
            continue;
        }
        if (bits <= kTagBits) {
            // The stored tag is the hash's top 24 bits, so its top `bits` bits are the new home:
            // with bits 11 this is value >> 53, the same as home(hash) with m_shift 53.
            place(value, static_cast<std::size_t>(value >> (64 - bits)));
        } else {
            const char* const text = m_bytes.data() + (value & kWhereMask) - 1;
            const std::size_t room = m_bytes.size() - static_cast<std::size_t>(text - m_bytes.data());
            // The terminator ends the kept text, since no entry holds it; the text is hashed again
            // for the wider place.
            const char* end = static_cast<const char*>(std::memchr(text, m_terminator, room));
            place(value, home(textHash(std::string_view(text, static_cast<std::size_t>(end - text)))));
        }
    }
}

std::size_t KeptList::keptIndexAt(std::uint64_t offset) const {
    const std::uint64_t* const first = m_keptOffsets.data();
    return static_cast<std::size_t>(std::lower_bound(first, first + m_keptOffsets.size(), offset) - first);
}

// The last kept entry ends at m_entriesEnd, which finish() sets; the separator's bytes are cut off
// each entry.
std::string_view KeptList::keptEntry(std::size_t index) const {
    const std::uint64_t begin = m_keptOffsets[index];
    const std::uint64_t end = index + 1 < m_keptOffsets.size() ? m_keptOffsets[index + 1] : m_entriesEnd;
    return std::string_view(m_bytes.data() + begin,
                            static_cast<std::size_t>(end - begin) - m_entryEnd.size());
}

void KeptList::take(const AddressTable& table, const std::uint64_t* hashes, std::uint32_t originBase) {
    const std::size_t count = table.size();
    // Counts skipped entries as well, as offered() reports.
    m_offered += count;
    if (!m_deleteDoubles) {
        for (std::size_t k = 0; k < count; ++k) {
            if (!table.isSkipped(k)) {
                append(table.entry(k));
            }
        }
        return;
    }
    // The set is visited at random: the slots of the entries a few ahead are fetched early, and the
    // kept text a slot names a little later, so the waits for memory overlap instead of adding up.
    constexpr std::size_t kSlotAhead = 16;
    constexpr std::size_t kTextAhead = 8;
    for (std::size_t k = 0; k < count; ++k) {
        if (k + kSlotAhead < count) {
            __builtin_prefetch(m_slots.data() + home(hashes[k + kSlotAhead]));
        }
        if (k + kTextAhead < count) {
            const std::uint64_t hash = hashes[k + kTextAhead];
            const std::uint64_t first = m_slots.data()[home(hash)];
            // Only when the home slot's tag matches is its text likely to be compared, so only
            // then is it fetched.
            if (first != 0 && (first & ~kWhereMask) == tagOf(hash)) {
                __builtin_prefetch(m_bytes.data() + (first & kWhereMask) - 1);
            }
        }
        if (!table.isSkipped(k)) {
            // With sources untracked the origin is not stored, so 0 is passed.
            keepFirst(table.entry(k), hashes[k], m_tracking ? originBase + table.origin(k) : 0);
        }
    }
}

std::string_view KeptList::finish() {
    // Marked before the list end is appended, so keptEntry() never counts the closing bytes into
    // the last entry.
    m_entriesEnd = m_bytes.size();
    const std::string_view end = listEnd(m_separator);
    m_bytes.append(end.data(), end.size());
    return std::string_view(m_bytes.data(), m_bytes.size());
}

void hashEntries(const AddressTable& table, GrowingArray<std::uint64_t>& hashes) {
    const std::size_t count = table.size();
    hashes.clear();
    std::uint64_t* out = hashes.extend(count);
    for (std::size_t k = 0; k < count; ++k) {
        // Skipped entries get 0; take() never reads their hash.
        out[k] = table.isSkipped(k) ? 0 : textHash(table.entry(k));
    }
}

} // namespace orvane
