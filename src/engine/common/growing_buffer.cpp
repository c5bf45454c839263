#include "engine/common/growing_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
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

void* mapHugePages(std::size_t bytes) {
    // Anonymous memory of our own, backed by no file: nothing another program does can pull pages
    // from under it (user files are only ever read through buffers, never mapped). Mapped with a huge
    // page to spare and trimmed to start on a huge page boundary, so that every 2 MiB of it is one
    // huge page: one fault where small pages would take 512, each of them costly.
    const std::size_t spare = bytes + kHugePageSize;
    void* mapped = ::mmap(nullptr, spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
    if (aligned != start) {
        ::munmap(mapped, aligned - start);
    }
    if (const std::size_t tail = start + spare - (aligned + bytes); tail != 0) {
        ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    }
    void* block = reinterpret_cast<void*>(aligned);
    ::madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

void adviseHugePages(void* data, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
    const std::uintptr_t last = (start + bytes) / kHugePageSize * kHugePageSize;
    if (last > first) {
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

void unmapHugePages(void* block, std::size_t bytes) {
    ::munmap(block, bytes);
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
