#include "engine/lists/entry_table.h"

namespace orvane {

void EntryTable::append(ListContents list) {
    m_size += list.size();
    m_removed.resize(m_size, 0);
    m_lists.push_back(std::move(list));
    m_firstSize = m_lists.front().size();
}

std::string_view EntryTable::entryAfterFirst(std::size_t index) const {
    for (const ListContents& list : m_lists) {
        if (index < list.size()) {
            return list.entry(index);
        }
        index -= list.size();
    }
    return {};
}

std::string EntryTable::format(ListSeparator separator) const {
    std::size_t bytes = 2;
    for (const ListContents& list : m_lists) {
        bytes += list.bytes().size() + 2 * list.size();
    }
    ListFormatter formatter(separator, bytes);
    for (std::size_t index = 0; index < m_size; ++index) {
        if (!isRemoved(index)) {
            formatter.add(entry(index));
        }
    }
    return std::move(formatter).finish();
}

} // namespace orvane
