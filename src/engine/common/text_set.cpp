#include "engine/common/text_set.h"

#include "engine/common/growing_buffer.h"

#include <cstdlib>
#include <new>

namespace orvane {

ZeroedSlots::ZeroedSlots(std::size_t count) : m_count(count), m_bytes(count * sizeof(std::uint64_t)) {
    if (m_bytes < kHugePageSize) {
        m_data = static_cast<std::uint64_t*>(std::calloc(count, sizeof(std::uint64_t)));
    } else {
        m_bytes = (m_bytes + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
        m_data = static_cast<std::uint64_t*>(mapHugePages(m_bytes));
    }
    if (m_data == nullptr) {
        throw std::bad_alloc();
    }
}

ZeroedSlots::~ZeroedSlots() {
    if (m_data == nullptr) {
        return;
    }
    if (m_bytes < kHugePageSize) {
        std::free(m_data);
    } else {
        unmapHugePages(m_data, m_bytes);
    }
}

} // namespace orvane
