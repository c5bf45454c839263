/*
 * Maps a --separator value to a ListSeparator, accepting the word or the sign itself; matching is
 * exact, so anything else gives nothing.
 */
#include "cli/separator_option.h"

namespace orvane::cli {

std::optional<ListSeparator> parseSeparatorOption(std::string_view text) {
    if (text == "line") {
        return ListSeparator::OnePerLine;
    }
    if (text == "semicolon" || text == ";") {
        return ListSeparator::Semicolon;
    }
    if (text == "comma" || text == ",") {
        return ListSeparator::Comma;
    }
    return std::nullopt;
}

} // namespace orvane::cli
