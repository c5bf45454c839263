#include "engine/common/growing_buffer.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace orvane {

namespace {

constexpr std::size_t kSmallest = 4096;

// Blocks from this size on are mapped memory of their own, grown by remapping their pages.
constexpr std::size_t kMappedFrom = std::size_t{1} << 20;

void release(char* data, std::size_t capacity) {
    if (data == nullptr) {
        return;
    }
    if (capacity >= kMappedFrom) {
        ::munmap(data, capacity);
    } else {
        std::free(data);
    }
}

// The whole mapping, so that it stays one mapping that mremap can grow (advice on a part would split
// it); the kernel backs the aligned 2 MiB stretches inside with huge pages.
void adviseHugePages(char* data, std::size_t capacity) {
    ::madvise(data, capacity, MADV_HUGEPAGE);
}

} // namespace

GrowingBytes::~GrowingBytes() {
    release(m_data, m_capacity);
}

GrowingBytes::GrowingBytes(GrowingBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_capacity(std::exchange(other.m_capacity, 0)) {}

GrowingBytes& GrowingBytes::operator=(GrowingBytes&& other) noexcept {
    if (this != &other) {
        release(m_data, m_capacity);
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
    } else if (m_capacity >= kMappedFrom) {
        grown = ::mremap(m_data, m_capacity, capacity, MREMAP_MAYMOVE);
        grown = grown == MAP_FAILED ? nullptr : grown;
    } else {
        // Anonymous memory of our own, backed by no file: nothing another program does can pull
        // pages from under it (user files are only ever read through buffers, never mapped).
        grown = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        grown = grown == MAP_FAILED ? nullptr : grown;
        if (grown != nullptr && m_data != nullptr) {
            std::memcpy(grown, m_data, m_capacity);
            std::free(m_data);
        }
    }
    if (grown == nullptr) {
        throw std::bad_alloc();
    }
    m_data = static_cast<char*>(grown);
    m_capacity = capacity;
    if (capacity >= kMappedFrom) {
        adviseHugePages(m_data, capacity);
    }
}

} // namespace orvane
