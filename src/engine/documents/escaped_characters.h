#pragma once

#include "engine/documents/local_decoding.h"

#include <string>
#include <string_view>

namespace orvane {

// The backslash escapes of JSON strings, C and script sources and the logs that print them: "\n",
// "\r", "\t", "\/", "\\", "\u0040" (a surrogate pair as one character) and "\x40" (two hex digits), so
// that "Contact:\nbob@example.com" gives "bob@example.com" on a line of its own, not "nbob@...". Each
// is decoded once: "\\n" gives "\n" as two characters. Any other backslash stays as it is.
class EscapedCharacterDecoding final : public LocalDecoding {
protected:
    std::size_t decode(std::string_view text, std::size_t from, bool last, std::string& out) override;
};

} // namespace orvane
