/*
 * Orders names case-insensitively for ASCII letters, then by length, then by their exact bytes.
 */
#include "engine/extract/directory_listing.h"

#include <algorithm>

namespace orvane {

namespace {

unsigned char foldAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + 0x20) : byte;
}

} // namespace

bool directoryOrderLess(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = foldAscii(a[i]);
        const unsigned char y = foldAscii(b[i]);
        if (x != y) {
            return x < y;
        }
    }
    // A name that is a folded prefix of another sorts first: "ab" comes before "Abc".
    if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    // Only names that differ in letter case reach this line.
    return a < b;
}

} // namespace orvane
