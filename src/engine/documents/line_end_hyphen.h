#pragma once

#include "engine/documents/local_decoding.h"

#include <string>
#include <string_view>

namespace orvane {

// Joins an address that a line break cut after a hyphen, as PDF text and wrapped mail have them:
// "R-windows@R-" at a line end and "project.org" at the start of the next gives
// "R-windows@R-project.org". Only when the hyphen ends the line (LF or CR LF right after it), the
// address characters before it go back to an "@" with a name before that, and the next line begins
// with a letter or digit: a domain never ends in a hyphen, so nothing whole is joined.
class LineEndHyphenDecoding final : public LocalDecoding {
protected:
    std::size_t decode(std::string_view text, std::size_t from, bool last, std::string& out) override;
};

} // namespace orvane
