#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace orvane {

// One read of a source taken front to back, such as standard input.
struct InputRead {
    std::size_t count = 0; // bytes read; 0 at the end
    std::string failure;   // not empty: the read failed, and why
};

// Reads up to `count` bytes into `into`.
using InputStream = std::function<InputRead(char* into, std::size_t count)>;

// A stream over bytes held in memory (which must outlive it).
InputStream inputOf(std::string_view bytes);

} // namespace orvane
