#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

enum class Utf16Order { None, LittleEndian, BigEndian };

struct Utf16Detection {
    Utf16Order order = Utf16Order::None;
    std::size_t byteOrderMark = 0; // bytes of the byte order mark, 0 or 2
};

// UTF-16 with a byte order mark, or without one when the text is plainly UTF-16: mostly ASCII with
// every other byte zero. Looks at the first 4 KiB at most.
Utf16Detection detectUtf16(std::string_view head);

// Appends UTF-16 text (after its byte order mark) as Windows-1252; characters the code page lacks
// become blanks. A last odd byte is dropped.
void appendUtf16AsCp1252(std::string& out, std::string_view bytes, Utf16Order order);

} // namespace orvane
