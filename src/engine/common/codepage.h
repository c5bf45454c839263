#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

// Files are bytes in Windows-1252. Lower case maps A-Z, 0xC0-0xDE except 0xD7 (+0x20), and the three
// letters with caron and Y with diaeresis of the 0x80 row; every other byte stays.
inline constexpr std::array<unsigned char, 256> kLowerCp1252 = [] {
    std::array<unsigned char, 256> table{};
    for (std::size_t c = 0; c < 256; ++c) {
        table[c] = static_cast<unsigned char>(c);
    }
    for (std::size_t c = 'A'; c <= 'Z'; ++c) {
        table[c] = static_cast<unsigned char>(c + 0x20);
    }
    for (std::size_t c = 0xC0; c <= 0xDE; ++c) {
        if (c != 0xD7) {
            table[c] = static_cast<unsigned char>(c + 0x20);
        }
    }
    table[0x8A] = 0x9A;
    table[0x8C] = 0x9C;
    table[0x8E] = 0x9E;
    table[0x9F] = 0xFF;
    return table;
}();

inline char lowerCp1252(char c) {
    return static_cast<char>(kLowerCp1252[static_cast<unsigned char>(c)]);
}

inline void lowerCp1252InPlace(std::string& text) {
    for (char& c : text) {
        c = lowerCp1252(c);
    }
}

inline std::string lowerCp1252Copy(std::string_view text) {
    std::string result(text);
    lowerCp1252InPlace(result);
    return result;
}

// Order of sorted lists on screen: letters compared without regard to case (Windows-1252 folding),
// ties broken by the exact bytes. Negative, zero or positive like strcmp.
int compareFolded(std::string_view a, std::string_view b);

} // namespace orvane
