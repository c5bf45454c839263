/*
 * Each byte below 0x20, and 0x7F, becomes "\x" and two lowercase hex digits; a line feed is spared
 * only when asked, and every other byte, UTF-8 included, passes unchanged.
 */
#include "cli/terminal_text.h"

namespace orvane::cli {

std::string terminalText(std::string_view text, bool keepLineBreaks) {
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 0x20 && byte != 0x7F) || (keepLineBreaks && c == '\n')) {
            shown += c;
        } else {
            shown += "\\x";
            // High nibble first: ESC (0x1B) shows as "\x1b".
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        }
    }
    return shown;
}

} // namespace orvane::cli
