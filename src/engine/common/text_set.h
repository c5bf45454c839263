#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace orvane {

// The hash of an entry's text, eight bytes at a time: addresses are short, so this is a handful of
// multiplications per entry.
inline std::uint64_t textHash(std::string_view text) {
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
        std::memcpy(&word, p, left);
        h = (h ^ word) * 0x94d049bb133111ebULL;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// Zeroed 8-byte slots taken straight from the system: fresh pages are zero already, so no pass clears
// them, and big tables ask for huge pages (the slots are visited at random; with small pages nearly
// every visit would also miss the address translation cache). Throws std::bad_alloc.
class ZeroedSlots {
public:
    ZeroedSlots() = default;
    explicit ZeroedSlots(std::size_t count);
    ~ZeroedSlots();
    ZeroedSlots(const ZeroedSlots&) = delete;
    ZeroedSlots& operator=(const ZeroedSlots&) = delete;
    ZeroedSlots(ZeroedSlots&& other) noexcept { swap(other); }
    ZeroedSlots& operator=(ZeroedSlots&& other) noexcept {
        swap(other);
        return *this;
    }

    std::uint64_t* data() { return m_data; }
    const std::uint64_t* data() const { return m_data; }
    std::size_t size() const { return m_count; }

private:
    void swap(ZeroedSlots& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_count, other.m_count);
        std::swap(m_bytes, other.m_bytes);
    }

    std::size_t m_count = 0;
    std::size_t m_bytes = 0; // as taken (see allocateZeroedBlock)
    std::uint64_t* m_data = nullptr;
};

// A set of entries of a table of texts (anything with `std::string_view entry(std::size_t)`),
// compared exactly, byte for byte. Open addressing over 8-byte slots: the upper half of a slot holds
// 32 bits of the entry's hash, the lower half its table index plus one (0 is a free slot), so a lookup
// touches the text of an entry only when the hash bits agree. The table must outlive the set and keep
// its entries in place. At most half full; it doubles when it would be more.
template <typename Texts> class TextSet {
public:
    // Room for `expected` entries without growing.
    TextSet(const Texts& texts, std::size_t expected)
        : m_texts(texts), m_slots(std::bit_ceil(std::max<std::size_t>(16, expected * 2))),
          m_mask(m_slots.size() - 1) {}

    // Adds entry `index` unless an equal entry is in the set already; true when it was added.
    bool insert(std::size_t index) { return insert(index, textHash(m_texts.entry(index))); }
    bool contains(std::string_view text) const { return contains(text, textHash(text)); }

    // The same with the text's hash computed beforehand (see forEachHashed).
    bool insert(std::size_t index, std::uint64_t hash) {
        if ((m_used + 1) * 2 > m_slots.size()) {
            grow();
        }
        const std::size_t slot = findSlot(m_texts.entry(index), hash);
        if (m_slots.data()[slot] != 0) {
            return false;
        }
        m_slots.data()[slot] = (hash & ~kIndexMask) | (static_cast<std::uint64_t>(index) + 1);
        ++m_used;
        return true;
    }
    bool contains(std::string_view text, std::uint64_t hash) const {
        return m_slots.data()[findSlot(text, hash)] != 0;
    }
    // Adds entry `index` unless an equal entry is in the set already; the index of the entry the set
    // holds for its text (`index` itself when it was added).
    std::size_t insertOrFind(std::size_t index, std::uint64_t hash) {
        if ((m_used + 1) * 2 > m_slots.size()) {
            grow();
        }
        const std::size_t slot = findSlot(m_texts.entry(index), hash);
        const std::uint64_t value = m_slots.data()[slot];
        if (value != 0) {
            return static_cast<std::size_t>((value & kIndexMask) - 1);
        }
        m_slots.data()[slot] = (hash & ~kIndexMask) | (static_cast<std::uint64_t>(index) + 1);
        ++m_used;
        return index;
    }
    // Asks the processor to bring the first slot of `hash` into the cache.
    void prefetch(std::uint64_t hash) const {
        __builtin_prefetch(m_slots.data() + (static_cast<std::size_t>(hash) & m_mask));
    }

    // Calls visit(index, hash) for the entries 0..count-1 of `texts` in order. A lookup waits on
    // memory up to three times, one wait depending on the other: the slot, the span of the entry the
    // slot names (for a table that can fetch it early, see prefetchEntry) and that entry's text. So
    // each is asked for ahead, in stages: the hash is computed and its slot fetched kAhead entries
    // before the visit, the slot read and the span fetched kSpanAhead before, the span read and the
    // text fetched kTextAhead before, and the waits of many lookups overlap. Stops when visit
    // returns false; returns false then. (What is read early is only a hint: the set may change in
    // between, and the visit looks again.)
    template <typename Other, typename Visit>
    bool forEachHashed(const Other& texts, std::size_t count, Visit visit) {
        constexpr std::size_t kAhead = 16;
        constexpr std::size_t kSpanAhead = 10;
        constexpr std::size_t kTextAhead = 5;
        constexpr std::size_t kNone = ~std::size_t{0};
        std::uint64_t hashes[kAhead];
        std::size_t named[kAhead]; // the entry the first slot names, when its hash bits agree
        for (std::size_t i = 0; i < count && i < kAhead; ++i) {
            hashes[i] = textHash(texts.entry(i));
            named[i] = kNone;
            prefetch(hashes[i]);
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kSpanAhead < count) {
                const std::size_t k = (i + kSpanAhead) % kAhead;
                named[k] = namedBy(hashes[k]);
                if constexpr (requires { m_texts.prefetchEntry(std::size_t{0}); }) {
                    if (named[k] != kNone) {
                        m_texts.prefetchEntry(named[k]);
                    }
                }
            }
            if (i + kTextAhead < count) {
                const std::size_t k = (i + kTextAhead) % kAhead;
                if (named[k] != kNone) {
                    __builtin_prefetch(m_texts.entry(named[k]).data());
                }
            }
            const std::uint64_t hash = hashes[i % kAhead];
            if (i + kAhead < count) {
                hashes[i % kAhead] = textHash(texts.entry(i + kAhead));
                named[i % kAhead] = kNone;
                prefetch(hashes[i % kAhead]);
            }
            if (!visit(i, hash)) {
                return false;
            }
        }
        return true;
    }

private:
    static constexpr std::uint64_t kIndexMask = 0xffffffffULL;

    // The entry the first slot of `hash` names when their hash bits agree, else ~0.
    std::size_t namedBy(std::uint64_t hash) const {
        const std::uint64_t value = m_slots.data()[static_cast<std::size_t>(hash) & m_mask];
        return value != 0 && (value & ~kIndexMask) == (hash & ~kIndexMask) ? (value & kIndexMask) - 1
                                                                           : ~std::size_t{0};
    }

    std::size_t findSlot(std::string_view text, std::uint64_t hash) const {
        const std::uint64_t tag = hash & ~kIndexMask;
        const std::uint64_t* const slots = m_slots.data();
        std::size_t slot = static_cast<std::size_t>(hash) & m_mask;
        while (true) {
            const std::uint64_t value = slots[slot];
            if (value == 0) {
                return slot;
            }
            if ((value & ~kIndexMask) == tag && m_texts.entry((value & kIndexMask) - 1) == text) {
                return slot;
            }
            slot = (slot + 1) & m_mask;
        }
    }

    void grow() {
        ZeroedSlots old = std::move(m_slots);
        m_slots = ZeroedSlots(old.size() * 2);
        m_mask = m_slots.size() - 1;
        std::uint64_t* const slots = m_slots.data();
        for (std::size_t k = 0; k < old.size(); ++k) {
            const std::uint64_t value = old.data()[k];
            if (value == 0) {
                continue;
            }
            const std::size_t index = (value & kIndexMask) - 1;
            std::size_t slot = static_cast<std::size_t>(textHash(m_texts.entry(index))) & m_mask;
            while (slots[slot] != 0) {
                slot = (slot + 1) & m_mask;
            }
            slots[slot] = value;
        }
    }

    const Texts& m_texts;
    ZeroedSlots m_slots;
    std::size_t m_mask = 0;
    std::size_t m_used = 0;
};

} // namespace orvane
