#include "engine/documents/utf16_text.h"

#include "engine/documents/cp1252_encoder.h"

#include <algorithm>

namespace orvane {

namespace {

constexpr std::size_t kHeadBytes = 4096;

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Blanks and line ends are the only control characters of text.
bool isTextControl(char32_t unit) {
    return unit == '\t' || unit == '\n' || unit == '\v' || unit == '\f' || unit == '\r';
}

char32_t unitAt(const unsigned char* p, std::size_t index, Utf16Order order) {
    const std::size_t high = order == Utf16Order::BigEndian ? 0 : 1;
    return static_cast<char32_t>(p[2 * index + high] << 8 | p[2 * index + 1 - high]);
}

bool readsAsUtf16(std::string_view head, Utf16Order order) {
    const auto* p = reinterpret_cast<const unsigned char*>(head.data());
    const std::size_t units = std::min(head.size(), kHeadBytes) / 2;
    std::size_t ascii = 0;        // characters below 0x80: their high byte is zero
    std::size_t zeroLowBytes = 0; // characters U+xx00 above them: rare in any script
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(p, i, order);
        if (unit < 0x20 && !isTextControl(unit)) {
            return false; // a zero character or another control: not text
        }
        if (isLowSurrogate(unit) || unit == 0xFFFE || unit == 0xFFFF) {
            return false;
        }
        if (isHighSurrogate(unit)) {
            // Its partner must follow (unless the head ends here).
            if (i + 1 < units && !isLowSurrogate(unitAt(p, i + 1, order))) {
                return false;
            }
            ++i;
            continue;
        }
        if (unit < 0x80) {
            ++ascii;
        } else if ((unit & 0xFF) == 0) {
            ++zeroLowBytes;
        }
    }
    return ascii * 20 >= units && zeroLowBytes * 4 < ascii;
}

} // namespace

Utf16Detection detectUtf16(std::string_view head) {
    if (head.size() >= 2 && head[0] == '\xff' && head[1] == '\xfe') {
        return {Utf16Order::LittleEndian, 2};
    }
    if (head.size() >= 2 && head[0] == '\xfe' && head[1] == '\xff') {
        return {Utf16Order::BigEndian, 2};
    }
    if (std::min(head.size(), kHeadBytes) / 2 < 2) {
        return {};
    }
    const bool little = readsAsUtf16(head, Utf16Order::LittleEndian);
    const bool big = readsAsUtf16(head, Utf16Order::BigEndian);
    if (little == big) {
        return {}; // neither, or no zero byte to tell them apart
    }
    return {little ? Utf16Order::LittleEndian : Utf16Order::BigEndian, 0};
}

void Utf16Converter::feed(std::string_view bytes, std::string& out) {
    if (m_held.empty()) {
        convert(bytes, false, out);
        return;
    }
    // What waits comes first (rare: a piece cut inside a character).
    std::string joined;
    joined.swap(m_held);
    joined.append(bytes);
    convert(joined, false, out);
}

void Utf16Converter::finish(std::string& out) {
    std::string held;
    held.swap(m_held);
    convert(held, true, out);
}

void Utf16Converter::convert(std::string_view bytes, bool last, std::string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t units = bytes.size() / 2;
    if (!last) {
        // An odd byte, and a first surrogate at the end, wait for what follows.
        std::size_t keep = bytes.size() % 2;
        if (units > 0 && isHighSurrogate(unitAt(p, units - 1, m_order))) {
            --units;
            keep += 2;
        }
        m_held.append(bytes.substr(bytes.size() - keep));
    }
    out.reserve(out.size() + units);
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(p, i, m_order);
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else if (isHighSurrogate(unit)) {
            // A surrogate pair: outside the code page whatever it is; both units become one blank.
            if (i + 1 < units && isLowSurrogate(unitAt(p, i + 1, m_order))) {
                ++i;
            }
            out.push_back(' ');
        } else {
            appendCp1252(out, unit);
        }
    }
}

void appendUtf16AsCp1252(std::string& out, std::string_view bytes, Utf16Order order) {
    Utf16Converter converter(order);
    converter.feed(bytes, out);
    converter.finish(out);
}

} // namespace orvane
