#pragma once

#include <cstddef>
#include <string_view>

namespace orvane {

struct CharacterReference {
    char32_t codePoint = 0;
    std::size_t length = 0; // bytes taken from the text, 0 when there is no reference here
};

// Reads the character reference at the start of `text` (which begins with "&"): numeric ("&#64;",
// "&#x40;") or named from the table of names that matter for addresses and markup ("&commat;",
// "&period;", "&amp;", "&lt;", "&nbsp;"...). The closing ";" is required for names and optional
// after digits. An unknown name or a malformed reference gives length 0: the "&" stays as it is.
CharacterReference readCharacterReference(std::string_view text);

} // namespace orvane
