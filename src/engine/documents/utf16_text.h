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

// UTF-16 with a byte order mark, or without one when the first 4 KiB read as UTF-16 in one byte order
// and only that one: the zero bytes of its ASCII characters (blanks, line ends, markup, addresses)
// stand at every other place, at least one character in twenty is such an ASCII character, and there
// is no zero character, no control character but blanks and line ends, and no surrogate out of its
// pair. So text in any script is found, while a binary file (zero words) or an 8-bit text with a stray
// zero byte is not taken for UTF-16.
Utf16Detection detectUtf16(std::string_view head);

// Turns UTF-16 text (after its byte order mark) into Windows-1252 as it comes in, in pieces cut
// anywhere; characters the code page lacks become blanks, a surrogate pair one blank.
class Utf16Converter {
public:
    explicit Utf16Converter(Utf16Order order) : m_order(order) {}
    // Appends the characters `bytes` completes; a last odd byte, or a first surrogate whose partner may
    // still come, waits for the next call.
    void feed(std::string_view bytes, std::string& out);
    // The end of the text: what waits is converted (a last odd byte is dropped).
    void finish(std::string& out);

private:
    void convert(std::string_view bytes, bool last, std::string& out);

    Utf16Order m_order;
    std::string m_held; // at most 3 bytes
};

// Appends UTF-16 text (after its byte order mark) as Windows-1252, as Utf16Converter does for the whole.
void appendUtf16AsCp1252(std::string& out, std::string_view bytes, Utf16Order order);

} // namespace orvane
