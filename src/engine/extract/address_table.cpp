#include "engine/extract/address_table.h"

#include "engine/common/codepage.h"

namespace orvane {

void AddressTable::appendLowered(std::string_view text) {
    const std::size_t offset = m_arena.size();
    m_arena.resize(offset + text.size());
    char* out = m_arena.data() + offset;
    for (const char c : text) {
        *out++ = lowerCp1252(c);
    }
    m_entries.push_back(Span{offset, text.size()});
}

void AddressTable::append(std::string_view text) {
    const std::size_t offset = m_arena.size();
    m_arena.append(text);
    m_entries.push_back(Span{offset, text.size()});
}

std::size_t AddressTable::survivorCount() const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        count += isSkipped(i) ? 0 : 1;
    }
    return count;
}

std::size_t AddressTable::survivorBytes() const {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (!isSkipped(i)) {
            bytes += m_entries[i].length;
        }
    }
    return bytes;
}

} // namespace orvane
