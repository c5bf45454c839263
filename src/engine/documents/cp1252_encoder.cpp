/*
 * Encodes Unicode into code page 1252. Code points below 0x80 and from 0xA0 to 0xFF map to
 * themselves, the 0x80 to 0x9F row is looked up in a table, and anything else becomes a blank.
 * UTF-8 input is decoded by hand after a check that copies pure ASCII unchanged.
 */
#include "engine/documents/cp1252_encoder.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace orvane {

namespace {

// The characters of bytes 0x80-0x9F; 0 where the code page has none.
constexpr std::array<char16_t, 32> kHighRow = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ORs the bytes together, eight at a time and then one by one. The text is ASCII when no byte of
// the combined word has its top bit set.
bool isAscii(std::string_view text) {
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::copy_n(text.data() + i, 8, reinterpret_cast<char*>(&word));
        high |= word;
    }
    for (; i < text.size(); ++i) {
        high |= static_cast<unsigned char>(text[i]);
    }
    return (high & 0x8080808080808080ULL) == 0;
}

} // namespace

void appendCp1252(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        out.push_back(static_cast<char>(codePoint));
        return;
    }
    for (std::size_t i = 0; i < kHighRow.size(); ++i) {
        if (kHighRow[i] != 0 && kHighRow[i] == codePoint) {
            out.push_back(static_cast<char>(0x80 + i));
            return;
        }
    }
    out.push_back(' ');
}

void appendUtf8AsCp1252(std::string& out, std::string_view utf8) {
    if (isAscii(utf8)) {
        out.append(utf8);
        return;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++p;
            continue;
        }
        int length = 0;
        char32_t codePoint = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        }
        // A continuation byte or an 0xF8-and-above lead leaves length 0, and a sequence cut off by
        // the end fails the size test. Either way one blank is written and only one byte is
        // skipped, so decoding picks up again at the next byte.
        bool valid = length > 0 && end - p >= length;
        for (int k = 1; valid && k < length; ++k) {
            valid = (p[k] & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (p[k] & 0x3F);
        }
        if (!valid) {
            out.push_back(' ');
            ++p;
            continue;
        }
        // For E2 82 AC, the loop builds 0x20AC, which kHighRow holds at index 0, so byte 0x80 is
        // written.
        appendCp1252(out, codePoint);
        p += length;
    }
}

} // namespace orvane
