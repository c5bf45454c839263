#include "engine/lists/entry_order.h"

#include "engine/common/codepage.h"

#include <algorithm>

namespace orvane {

namespace {

// Entries sorted in one go before the runs are merged, and entries handled between two calls of
// keepGoing while keys are built and runs merged: each slice takes a few milliseconds.
constexpr std::size_t kRunLength = 16 * 1024;
constexpr std::size_t kSlice = 64 * 1024;

// An entry with its first sixteen case-folded bytes as two big-endian numbers, padded with zeros.
// Two entries whose keys differ are ordered by their keys exactly as compareFolded orders them (a
// shorter entry that is a prefix of a longer one comes first), so most comparisons never look at
// the entries themselves.
struct Keyed {
    std::uint64_t head;
    std::uint64_t next;
    std::uint32_t entry;
};

std::uint64_t foldedKey(std::string_view entry, std::size_t offset) {
    std::uint64_t key = 0;
    for (std::size_t i = offset; i < offset + 8; ++i) {
        const std::uint64_t byte = i < entry.size() ? kLowerCp1252[static_cast<unsigned char>(entry[i])] : 0;
        key = (key << 8) | byte;
    }
    return key;
}

class KeyedLess {
public:
    explicit KeyedLess(const ListContents& list) : m_list(list) {}

    bool operator()(const Keyed& a, const Keyed& b) const {
        if (a.head != b.head) {
            return a.head < b.head;
        }
        if (a.next != b.next) {
            return a.next < b.next;
        }
        const int order = compareFolded(m_list.entry(a.entry), m_list.entry(b.entry));
        return order != 0 ? order < 0 : a.entry < b.entry;
    }

private:
    const ListContents& m_list;
};

// Merges the sorted ranges [from + begin, from + middle) and [from + middle, from + end) into
// `to` at the same positions, calling keepGoing every kSlice entries written.
bool mergeRuns(const std::vector<Keyed>& from, std::vector<Keyed>& to, std::size_t begin, std::size_t middle,
               std::size_t end, const KeyedLess& less, const std::function<bool()>& keepGoing,
               std::size_t& sinceCall) {
    std::size_t left = begin;
    std::size_t right = middle;
    for (std::size_t out = begin; out < end; ++out) {
        if (right == end || (left < middle && !less(from[right], from[left]))) {
            to[out] = from[left++];
        } else {
            to[out] = from[right++];
        }
        if (++sinceCall == kSlice) {
            sinceCall = 0;
            if (!keepGoing()) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

std::optional<std::vector<std::uint32_t>> sortedEntryOrder(const ListContents& list,
                                                           const std::function<bool()>& keepGoing) {
    const std::size_t count = list.size();
    std::vector<Keyed> keyed(count);
    for (std::size_t begin = 0; begin < count; begin += kSlice) {
        const std::size_t end = std::min(count, begin + kSlice);
        for (std::size_t i = begin; i < end; ++i) {
            const std::string_view entry = list.entry(i);
            keyed[i] = {foldedKey(entry, 0), foldedKey(entry, 8), static_cast<std::uint32_t>(i)};
        }
        if (!keepGoing()) {
            return std::nullopt;
        }
    }

    const KeyedLess less(list);
    for (std::size_t begin = 0; begin < count; begin += kRunLength) {
        const std::size_t end = std::min(count, begin + kRunLength);
        std::sort(keyed.begin() + static_cast<std::ptrdiff_t>(begin),
                  keyed.begin() + static_cast<std::ptrdiff_t>(end), less);
        if (!keepGoing()) {
            return std::nullopt;
        }
    }

    // Bottom-up merging of the sorted runs; equal entries never meet (ties go by entry number), so
    // the order does not depend on how the runs were cut.
    if (count > kRunLength) {
        std::vector<Keyed> buffer(count);
        std::size_t sinceCall = 0;
        for (std::size_t width = kRunLength; width < count; width *= 2) {
            for (std::size_t begin = 0; begin < count; begin += 2 * width) {
                const std::size_t middle = std::min(count, begin + width);
                const std::size_t end = std::min(count, begin + 2 * width);
                if (!mergeRuns(keyed, buffer, begin, middle, end, less, keepGoing, sinceCall)) {
                    return std::nullopt;
                }
            }
            keyed.swap(buffer);
        }
    }

    std::vector<std::uint32_t> order(count);
    for (std::size_t begin = 0; begin < count; begin += kSlice) {
        const std::size_t end = std::min(count, begin + kSlice);
        for (std::size_t i = begin; i < end; ++i) {
            order[i] = keyed[i].entry;
        }
    }
    return order;
}

} // namespace orvane
