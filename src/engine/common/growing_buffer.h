#pragma once

#include "engine/platform/memory_pages.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace orvane {

// Blocks smaller than a huge page come from the heap; bigger ones from mapHugePages, in whole huge
// pages. A zeroed block of at least `bytes` (set to the size taken); nullptr when there is no memory.
void* allocateZeroedBlock(std::size_t& bytes);
// Releases a block of `bytes` taken by allocateZeroedBlock or held by a GrowingBytes.
void releaseBlock(void* block, std::size_t bytes);

// Raw growable storage for the engine's big tables of bytes and spans, reused across jobs. Small
// blocks come from the heap; from kHugePageSize on, from mapHugePages: the first write to a fresh 4 KiB
// page costs a fault of its own, which for tables of tens of megabytes costs more than filling them.
// Holds trivially copyable elements, uninitialised.
class GrowingBytes {
public:
    GrowingBytes() = default;
    ~GrowingBytes();
    GrowingBytes(const GrowingBytes&) = delete;
    GrowingBytes& operator=(const GrowingBytes&) = delete;
    GrowingBytes(GrowingBytes&& other) noexcept;
    GrowingBytes& operator=(GrowingBytes&& other) noexcept;

    char* data() { return m_data; }
    const char* data() const { return m_data; }
    std::size_t capacity() const { return m_capacity; }
    // Room for at least `bytes`; the held bytes stay. Throws std::bad_alloc.
    void reserve(std::size_t bytes) {
        if (bytes > m_capacity) {
            grow(bytes);
        }
    }

private:
    void grow(std::size_t bytes);

    char* m_data = nullptr;
    std::size_t m_capacity = 0;
};

// A vector of trivially copyable T over GrowingBytes.
template <typename T> class GrowingArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* data() { return reinterpret_cast<T*>(m_bytes.data()); }
    const T* data() const { return reinterpret_cast<const T*>(m_bytes.data()); }
    T& operator[](std::size_t index) { return data()[index]; }
    const T& operator[](std::size_t index) const { return data()[index]; }

    void push_back(const T& value) {
        m_bytes.reserve((m_size + 1) * sizeof(T));
        std::memcpy(m_bytes.data() + m_size * sizeof(T), &value, sizeof(T));
        ++m_size;
    }
    // Grows by `count` uninitialised elements; gives the first of them.
    T* extend(std::size_t count) {
        m_bytes.reserve((m_size + count) * sizeof(T));
        T* first = data() + m_size;
        m_size += count;
        return first;
    }
    void append(const T* values, std::size_t count) {
        if (count != 0) {
            std::memcpy(static_cast<void*>(extend(count)), values, count * sizeof(T));
        }
    }
    // Shrinking only (as when going back to a mark).
    void truncate(std::size_t size) { m_size = size < m_size ? size : m_size; }
    void reserve(std::size_t count) { m_bytes.reserve(count * sizeof(T)); }
    void clear() { m_size = 0; }

private:
    GrowingBytes m_bytes;
    std::size_t m_size = 0;
};

} // namespace orvane
