// Memory pages on Linux: anonymous mappings, transparent huge pages asked for with madvise.
#include "engine/platform/memory_pages.h"

#include <cstdint>
#include <sys/mman.h>

namespace orvane {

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

} // namespace orvane
