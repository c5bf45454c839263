#include "engine/common/growing_buffer.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace orvane {

namespace {

constexpr std::size_t kSmallest = 4096;

// Blocks from this size on are mapped memory of their own, in whole huge pages.
constexpr std::size_t kMappedFrom = kHugePageSize;

} // namespace

void* allocateZeroedBlock(std::size_t& bytes) {
    if (bytes < kMappedFrom) {
        return std::calloc(bytes, 1);
    }
    bytes = (bytes + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
    return mapHugePages(bytes);
}

void releaseBlock(void* block, std::size_t bytes) {
    if (block == nullptr) {
        return;
    }
    if (bytes >= kMappedFrom) {
        unmapHugePages(block, bytes);
    } else {
        std::free(block);
    }
}

GrowingBytes::~GrowingBytes() {
    releaseBlock(m_data, m_capacity);
}

GrowingBytes::GrowingBytes(GrowingBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_capacity(std::exchange(other.m_capacity, 0)) {}

GrowingBytes& GrowingBytes::operator=(GrowingBytes&& other) noexcept {
    if (this != &other) {
        releaseBlock(m_data, m_capacity);
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

void GrowingBytes::grow(std::size_t bytes) {
    std::size_t capacity = m_capacity < kSmallest ? kSmallest : m_capacity;
    while (capacity < bytes) {
        capacity *= 2;
    }
    void* grown = nullptr;
    if (capacity < kMappedFrom) {
        grown = std::realloc(m_data, capacity);
    } else {
        // A fresh block, the held bytes copied over: that copy is the first touch of those pages, so
        // it costs little more than the faults it takes anyway.
        grown = mapHugePages(capacity);
        if (grown != nullptr && m_data != nullptr) {
            std::memcpy(grown, m_data, m_capacity);
            releaseBlock(m_data, m_capacity);
        }
    }
    if (grown == nullptr) {
        throw std::bad_alloc();
    }
    m_data = static_cast<char*>(grown);
    m_capacity = capacity;
}

} // namespace orvane
