#include "engine/documents/utf16_text.h"

#include "engine/documents/cp1252_encoder.h"

#include <algorithm>

namespace orvane {

namespace {

bool isPlainAscii(unsigned char c) {
    return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

Utf16Detection detectUtf16(std::string_view head) {
    if (head.size() >= 2 && head[0] == '\xff' && head[1] == '\xfe') {
        return {Utf16Order::LittleEndian, 2};
    }
    if (head.size() >= 2 && head[0] == '\xfe' && head[1] == '\xff') {
        return {Utf16Order::BigEndian, 2};
    }
    const std::size_t pairs = std::min<std::size_t>(head.size(), 4096) / 2;
    if (pairs < 2) {
        return {};
    }
    // Count the pairs that are an ASCII character with a zero high byte, in either order.
    std::size_t little = 0;
    std::size_t big = 0;
    std::size_t zeroFirst = 0;
    std::size_t zeroSecond = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        const auto first = static_cast<unsigned char>(head[2 * i]);
        const auto second = static_cast<unsigned char>(head[2 * i + 1]);
        zeroFirst += first == 0 ? 1 : 0;
        zeroSecond += second == 0 ? 1 : 0;
        little += second == 0 && isPlainAscii(first) ? 1U : 0U;
        big += first == 0 && isPlainAscii(second) ? 1U : 0U;
    }
    // Mostly ASCII (at least 70% of the characters) and the other byte almost never zero.
    if (little * 10 >= pairs * 7 && zeroFirst * 20 <= pairs) {
        return {Utf16Order::LittleEndian, 0};
    }
    if (big * 10 >= pairs * 7 && zeroSecond * 20 <= pairs) {
        return {Utf16Order::BigEndian, 0};
    }
    return {};
}

void appendUtf16AsCp1252(std::string& out, std::string_view bytes, Utf16Order order) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    const std::size_t high = order == Utf16Order::BigEndian ? 0 : 1;
    const std::size_t low = 1 - high;
    out.reserve(out.size() + units);
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = static_cast<char32_t>(p[2 * i + high] << 8 | p[2 * i + low]);
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            // A surrogate pair: outside the code page whatever it is; both units become one blank.
            const char32_t next = static_cast<char32_t>(p[2 * i + 2 + high] << 8 | p[2 * i + 2 + low]);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                ++i;
            }
            out.push_back(' ');
        } else {
            appendCp1252(out, unit);
        }
    }
}

} // namespace orvane
