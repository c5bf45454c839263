#pragma once

#include <cstddef>

// Implemented in platform/posix/memory_pages.cpp and platform/windows/memory_pages.cpp.

namespace orvane {

inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// `bytes` (a multiple of kHugePageSize) of zeroed memory of this process's own, backed by no file, in
// huge pages where the system gives them; nullptr when there is no memory. Released by unmapHugePages.
void* mapHugePages(std::size_t bytes);
void unmapHugePages(void* block, std::size_t bytes);
// Asks for huge pages over the whole huge pages inside [data, data + bytes), for a big block from the
// heap (a std::string or std::vector reserved to its full size) before it is first written. Blocks
// too small to hold one are left as they are, and so is everything where the system has no such
// request.
void adviseHugePages(void* data, std::size_t bytes);

} // namespace orvane
