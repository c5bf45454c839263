/*
 * Appends write bytes at the arena's end and record a span whose offset is the arena size before
 * the write, stamping an origin only while tracking is on. appendTable copies another table's
 * arena in one piece and shifts its spans. clear and the survivor counts walk the spans alone.
 */
#include "engine/extract/address_table.h"

#include "engine/common/codepage.h"

#include <cstdint>
#include <cstring>

namespace orvane {

namespace {

// Lower-cases eight bytes that are all ASCII at once: every byte from "A" to "Z" gains 0x20. (Each
// byte is below 0x80, so the sums below carry into no neighbour.)
inline std::uint64_t lowerAscii(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    // A byte b gets its high bit from b + 0x3F exactly when b >= 'A', and from b + 0x25 exactly
    // when b > 'Z'. For 'Q' (0x51) these give 0x90 and 0x76, so 'Q' is marked. The largest sum,
    // 0x7F + 0x3F = 0xBE, stays within its byte.
    const std::uint64_t atLeastA = word + kOnes * (0x80 - 'A');
    const std::uint64_t pastZ = word + kOnes * (0x80 - 'Z' - 1);
    const std::uint64_t upper = atLeastA & ~pastZ & (kOnes * 0x80);
    // The mark 0x80 shifted right by two is 0x20, the bit an upper-case letter lacks.
    return word | (upper >> 2);
}

} // namespace

void AddressTable::appendLowered(std::string_view text) {
    const std::size_t offset = m_arena.size();
    char* out = m_arena.extend(text.size());
    // Addresses are ASCII: eight bytes at a time while they are, a table lookup per byte otherwise.
    const char* in = text.data();
    std::size_t left = text.size();
    for (; left >= 8; left -= 8, in += 8, out += 8) {
        std::uint64_t word;
        std::memcpy(&word, in, 8);
        // A single byte with its high bit set sends the whole group of eight to the per-byte
        // lookup.
        if ((word & 0x8080808080808080ULL) == 0) {
            word = lowerAscii(word);
            std::memcpy(out, &word, 8);
        } else {
            for (std::size_t k = 0; k < 8; ++k) {
                out[k] = lowerCp1252(in[k]);
            }
        }
    }
    for (std::size_t k = 0; k < left; ++k) {
        out[k] = lowerCp1252(in[k]);
    }
    m_entries.push_back(Span{offset, text.size()});
    if (m_tracking) {
        m_origins.push_back(m_origin);
    }
}

void AddressTable::append(std::string_view text) {
    const std::size_t offset = m_arena.size();
    m_arena.append(text.data(), text.size());
    m_entries.push_back(Span{offset, text.size()});
    if (m_tracking) {
        m_origins.push_back(m_origin);
    }
}

void AddressTable::appendTable(const AddressTable& other, std::uint32_t originBase) {
    const std::uint64_t shift = m_arena.size();
    m_arena.append(other.m_arena.data(), other.m_arena.size());
    Span* out = m_entries.extend(other.m_entries.size());
    for (std::size_t i = 0; i < other.m_entries.size(); ++i) {
        const Span& span = other.m_entries[i];
        // Removed spans keep the removal length, so they stay removed; the others move by the
        // arena size before the copy.
        out[i] = span.length == kRemoved ? span : Span{span.offset + shift, span.length};
    }
    if (m_tracking) {
        for (std::size_t i = 0; i < other.m_entries.size(); ++i) {
            // Entries from an untracked table count as origin 0 before the shift.
            m_origins.push_back(originBase + (other.m_tracking ? other.m_origins[i] : 0));
        }
    }
    const std::size_t base = m_entries.size() - other.m_entries.size();
    for (std::size_t i = 0; i < other.m_cuts.size(); ++i) {
        if (other.m_cuts[i]) {
            // Cut marks grow only up to the last marked entry; indices past the vector read as not
            // cut.
            m_cuts.resize(base + i + 1);
            m_cuts[base + i] = true;
        }
    }
}

void AddressTable::clear() {
    m_arena.clear();
    m_entries.clear();
    m_origins.clear();
    m_cuts.clear();
    // Tracking, cut marking and the capacity stay as they were.
    m_origin = 0;
}

std::size_t AddressTable::survivorCount() const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        count += isSkipped(i) ? 0U : 1U;
    }
    return count;
}

std::size_t AddressTable::survivorBytes() const {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        // Removed entries must be left out, or their removal length would be added to the sum.
        if (!isSkipped(i)) {
            bytes += m_entries[i].length;
        }
    }
    return bytes;
}

} // namespace orvane
