#include "engine/extract/address_table.h"

#include "engine/common/codepage.h"

namespace orvane {

void AddressTable::appendLowered(std::string_view text) {
    const std::size_t offset = m_arena.size();
    char* out = m_arena.extend(text.size());
    for (const char c : text) {
        *out++ = lowerCp1252(c);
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
        out[i] = span.length == kRemoved ? span : Span{span.offset + shift, span.length};
    }
    if (m_tracking) {
        for (std::size_t i = 0; i < other.m_entries.size(); ++i) {
            m_origins.push_back(originBase + (other.m_tracking ? other.m_origins[i] : 0));
        }
    }
}

void AddressTable::clear() {
    m_arena.clear();
    m_entries.clear();
    m_origins.clear();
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
        if (!isSkipped(i)) {
            bytes += m_entries[i].length;
        }
    }
    return bytes;
}

} // namespace orvane
