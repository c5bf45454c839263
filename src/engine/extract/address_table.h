#pragma once

#include "engine/common/growing_buffer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The addresses of one extraction job, in the order they were found. The texts live in one byte arena
// and each entry is a span into it, so a job with millions of addresses makes no allocation per
// address. Entries are never taken out: a removed entry holds the removal mark "N", and counting and
// writing skip it. Trimming shortens an entry's span in place.
class AddressTable {
public:
    static constexpr std::size_t kDefaultCapacity = 2'000'000;

    explicit AddressTable(std::size_t capacity = kDefaultCapacity) : m_capacity(capacity) {}

    std::size_t capacity() const { return m_capacity; }
    std::size_t size() const { return m_entries.size(); }
    bool full() const { return m_entries.size() >= m_capacity; }

    // Appends `text` lower-cased (Windows-1252). The caller checks full() first.
    void appendLowered(std::string_view text);
    // The same, with the mark of an entry cut out of a longer word (see markCutWords).
    void appendLowered(std::string_view text, bool cutFromWord) {
        appendLowered(text);
        if (cutFromWord) {
            m_cuts.resize(m_entries.size());
            m_cuts.back() = true;
        }
    }
    // Appends `text` as it stands. The caller checks full() first.
    void append(std::string_view text);

    // 0-based. A removed entry reads as "N".
    std::string_view entry(std::size_t index) const {
        const Span& span = m_entries[index];
        if (span.length == kRemoved) {
            return "N";
        }
        return std::string_view(m_arena.data() + span.offset, span.length);
    }
    // Asks the processor to bring the place of entry `index` into the cache (see TextSet).
    void prefetchEntry(std::size_t index) const { __builtin_prefetch(m_entries.data() + index); }
    bool isRemoved(std::size_t index) const { return m_entries[index].length == kRemoved; }
    // True for the entries every pass passes over: removed ones and empty ones.
    bool isSkipped(std::size_t index) const {
        const std::uint64_t length = m_entries[index].length;
        return length == kRemoved || length == 0;
    }

    // Replaces the entry by the removal mark "N".
    void remove(std::size_t index) { m_entries[index].length = kRemoved; }
    // Drops `count` characters from the front or the back of a (not removed) entry.
    void dropFront(std::size_t index, std::size_t count) {
        m_entries[index].offset += count;
        m_entries[index].length -= count;
    }
    void dropBack(std::size_t index, std::size_t count) { m_entries[index].length -= count; }

    // Entries that are neither removed nor empty.
    std::size_t survivorCount() const;
    // Total bytes of the surviving entries (to size the output once).
    std::size_t survivorBytes() const;

    void reserveBytes(std::size_t bytes) { m_arena.reserve(bytes); }
    std::size_t bytes() const { return m_arena.size(); }

    // Where entries came from, kept only once tracking is on: every entry appended is stamped with
    // the current origin (an index into the caller's list of sources).
    void trackOrigins() { m_tracking = true; }
    void setOrigin(std::uint32_t origin) { m_origin = origin; }
    std::uint32_t origin(std::size_t index) const { return m_tracking ? m_origins[index] : 0; }

    // Whether "&", "/", "=", "\\" or "'" right after a letter or digit cut an entry out of a longer
    // word ("Mary&Jane@example.org"), kept only once marking is on: the scanner then marks every entry
    // it appends. Other entries read as not cut.
    void markCutWords() { m_markingCuts = true; }
    bool marksCutWords() const { return m_markingCuts; }
    bool cutFromWord(std::size_t index) const { return index < m_cuts.size() && m_cuts[index]; }

    // Appends every entry of `other` in its order (removed ones as removed), its origins shifted by
    // `originBase`. The caller checks the capacity first.
    void appendTable(const AddressTable& other, std::uint32_t originBase);
    // The table as it stands, to go back to when a source is skipped after some of its entries.
    struct Mark {
        std::size_t entries = 0;
        std::size_t bytes = 0;
    };
    Mark mark() const { return Mark{m_entries.size(), m_arena.size()}; }
    void rollBack(const Mark& mark) {
        m_entries.truncate(mark.entries);
        m_arena.truncate(mark.bytes);
        if (m_tracking) {
            m_origins.resize(mark.entries);
        }
        if (m_cuts.size() > mark.entries) {
            m_cuts.resize(mark.entries);
        }
    }
    // Forgets every entry, keeping the memory for the next use.
    void clear();

private:
    static constexpr std::uint64_t kRemoved = ~std::uint64_t{0};

    struct Span {
        std::uint64_t offset;
        std::uint64_t length;
    };

    std::size_t m_capacity;
    GrowingArray<char> m_arena;
    GrowingArray<Span> m_entries;
    bool m_tracking = false;
    std::uint32_t m_origin = 0;
    std::vector<std::uint32_t> m_origins;
    bool m_markingCuts = false;
    std::vector<bool> m_cuts;
};

} // namespace orvane
