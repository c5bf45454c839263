/*
 * Orders two byte strings for sorted lists: by Windows-1252 case-folded bytes, then by length, and
 * only for strings equal after folding, by their exact bytes.
 */
#include "engine/common/codepage.h"

#include <algorithm>

namespace orvane {

int compareFolded(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = kLowerCp1252[static_cast<unsigned char>(a[i])];
        const unsigned char y = kLowerCp1252[static_cast<unsigned char>(b[i])];
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // A folded prefix sorts first: "abc" before "ABCD".
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    // Reached only for equal folded text of equal length: "A" (0x41) sorts before "a" (0x61).
    const int exact = a.compare(b);
    return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

} // namespace orvane
