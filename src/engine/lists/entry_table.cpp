/*
 * Joins one or more loaded lists into a single run of entries, numbered across the lists in the
 * order they were appended, with a removal flag per entry. Reading, formatting and saving all skip
 * flagged entries and those whose text is "N", through isRemoved. format builds the file's bytes,
 * formatKept also records where each kept entry lands, and takeKept hands back the front list
 * trimmed in place and empties the table.
 */
#include "engine/lists/entry_table.h"

#include "engine/common/growing_buffer.h"

namespace orvane {

void EntryTable::append(ListContents list) {
    m_size += list.size();
    // New flags start at 0, and those already held are left as they are.
    m_removed.resize(m_size, 0);
    m_lists.push_back(std::move(list));
    // Cached for entry(), which serves indexes of the front list without a loop.
    m_firstSize = m_lists.front().size();
}

std::string_view EntryTable::entryAfterFirst(std::size_t index) const {
    for (const ListContents& list : m_lists) {
        if (index < list.size()) {
            return list.entry(index);
        }
        // The index counts from the front list, so each earlier list's size is subtracted in turn.
        index -= list.size();
    }
    // An index past every list gives an empty view.
    return {};
}

std::string EntryTable::format(ListSeparator separator) const {
    // Two bytes for the closing CR LF, plus two per entry for its line end or separator and blank:
    // an estimate for the reservation, not a limit.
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

ListContents EntryTable::formatKept(ListSeparator separator) const {
    std::size_t bytes = 2;
    for (const ListContents& list : m_lists) {
        bytes += list.bytes().size() + 2 * list.size();
    }
    ListFormatter formatter(separator, bytes);
    std::vector<ListContents::Span> spans;
    spans.reserve(m_size);
    adviseHugePages(spans.data(), spans.capacity() * sizeof(ListContents::Span));
    for (std::size_t index = 0; index < m_size; ++index) {
        if (!isRemoved(index)) {
            const std::string_view text = entry(index);
            // The offset is taken before add, so the span starts at the entry's first byte.
            spans.push_back({formatter.bytes().size(), static_cast<std::uint32_t>(text.size())});
            formatter.add(text);
        }
    }
    return ListContents::fromParts(std::move(formatter).finish(), std::move(spans), separator);
}

bool EntryTable::reloadsAsKept(ListSeparator separator) const {
    std::size_t kept = 0;
    const char mark = separatorChar(separator);
    for (std::size_t index = 0; index < m_size; ++index) {
        if (isRemoved(index)) {
            continue;
        }
        ++kept;
        // A reloaded single line is split at both ';' and ',', whichever separator was written, so
        // an entry holding either would be cut.
        if (mark != '\0' && entry(index).find_first_of(";,") != std::string_view::npos) {
            return false;
        }
    }
    // A separated save with nothing kept is a lone CR LF, which reloads as one empty entry; one
    // per line needs two kept, since one line alone is split again.
    return mark != '\0' ? kept >= 1 : kept >= 2;
}

ListContents EntryTable::takeKept(ListSeparator separator) {
    // Only the front list is taken; the keep test below matches isRemoved for its indexes.
    ListContents list = std::move(m_lists.front());
    // Entry `index` is read before any entry at or after it is moved.
    list.keepEntries([&](std::size_t index) { return m_removed[index] == 0 && list.entry(index) != "N"; },
                     separator);
    *this = EntryTable{};
    return list;
}

} // namespace orvane
