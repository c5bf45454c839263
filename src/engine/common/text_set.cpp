/*
 * Takes and returns the zeroed block behind ZeroedSlots.
 */
#include "engine/common/text_set.h"

#include "engine/common/growing_buffer.h"

#include <new>

namespace orvane {

// m_bytes comes before m_data among the fields, so it is already set when allocateZeroedBlock
// reads it.
ZeroedSlots::ZeroedSlots(std::size_t count)
    : m_count(count), m_bytes(count * sizeof(std::uint64_t)),
      m_data(static_cast<std::uint64_t*>(allocateZeroedBlock(m_bytes))) {
    if (m_data == nullptr) {
        throw std::bad_alloc();
    }
}

ZeroedSlots::~ZeroedSlots() {
    releaseBlock(m_data, m_bytes);
}

} // namespace orvane
