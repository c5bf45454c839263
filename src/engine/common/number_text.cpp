/*
 * Writes a count in decimal with a comma before each group of three digits, counted from the
 * right.
 */
#include "engine/common/number_text.h"

namespace orvane {

std::string groupedNumber(std::uint64_t value) {
    std::string digits = std::to_string(value);
    // Inserting from the end keeps earlier positions valid: "1234567" gets commas at 4, then 1.
    for (std::size_t pos = digits.size(); pos > 3; pos -= 3) {
        digits.insert(pos - 3, 1, ',');
    }
    return digits;
}

} // namespace orvane
