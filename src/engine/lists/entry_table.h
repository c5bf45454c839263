#pragma once

#include "engine/lists/list_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The entries a list operation works on: one loaded list, or two side by side (merge appends the
// reference list after the action list), in reading order. Entries are never moved: removing one
// marks it, and the save leaves out every marked entry and every entry that is the removal mark "N"
// itself, so the surviving order is the order of reading.
class EntryTable {
public:
    // Adds the entries of `list` after those already held.
    void append(ListContents list);

    std::size_t size() const { return m_size; }
    std::size_t listCount() const { return m_lists.size(); }
    std::string_view entry(std::size_t index) const { // 0-based
        if (index < m_firstSize) {
            return m_lists.front().entry(index);
        }
        return entryAfterFirst(index);
    }

    // Asks the processor to bring the place of entry `index` into the cache (see TextSet).
    void prefetchEntry(std::size_t index) const {
        if (index < m_firstSize) {
            m_lists.front().prefetchEntry(index);
        } else if (m_lists.size() == 2) { // a merge
            m_lists[1].prefetchEntry(index - m_firstSize);
        }
    }

    void remove(std::size_t index) { m_removed[index] = 1; }
    // Removed, or the text "N" (which the save never writes).
    bool isRemoved(std::size_t index) const { return m_removed[index] != 0 || entry(index) == "N"; }

    // The bytes of a list file holding every entry that is not removed, in table order.
    std::string format(ListSeparator separator) const;

    // True when the saved file, in `separator`'s layout, loads back as exactly the entries kept: one
    // per line with two entries or more kept (one line alone would be split at its separators); a
    // separated line where no entry kept holds ';' or ','.
    bool reloadsAsKept(ListSeparator separator) const;
    // The list the saved file loads back as, when it reloadsAsKept(): its bytes (those of format())
    // with the place of every entry kept noted as it is written.
    ListContents formatKept(ListSeparator separator) const;
    // Writes the file in pieces of about `chunk` bytes (the same bytes as format()).
    template <typename Write>
    bool writeFormatted(ListSeparator separator, std::size_t chunk, Write write) const {
        ListFormatter formatter(separator, chunk + 64);
        for (std::size_t index = 0; index < m_size; ++index) {
            if (isRemoved(index)) {
                continue;
            }
            formatter.add(entry(index));
            if (formatter.bytes().size() >= chunk) {
                if (!write(formatter.bytes())) {
                    return false;
                }
                formatter.clear();
            }
        }
        return write(std::move(formatter).finish());
    }
    // A table of one list: that list with only the entries kept, as the saved file loads back (see
    // reloadsAsKept), over its own bytes. The table is left empty.
    ListContents takeKept(ListSeparator separator);

private:
    std::string_view entryAfterFirst(std::size_t index) const;

    std::vector<ListContents> m_lists;
    std::size_t m_firstSize = 0;
    std::size_t m_size = 0;
    std::vector<std::uint8_t> m_removed;
};

} // namespace orvane
