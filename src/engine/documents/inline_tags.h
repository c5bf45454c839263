#pragma once

#include "engine/documents/local_decoding.h"

#include <string>
#include <string_view>

namespace orvane {

// Drops the inline markup that pages put inside an address to hide it from harvesters:
// "barry<span>@</span>debian<span>.</span>org" becomes "barry@debian.org". A run of inline tags
// ("<span>", "</b>", "<a href=...>", "<wbr>": text-level elements only, never a line or block break
// such as "<br>" or "</td>") is dropped when it stands between two address characters ("@"
// included) and one of them is "@" or ".", so that words a tag only separates ("<b>Name</b>bob@...")
// are not joined. Runs on text whose references are decoded already.
class InlineTagDecoding final : public LocalDecoding {
protected:
    std::size_t decode(std::string_view text, std::size_t from, bool last, std::string& out) override;
};

} // namespace orvane
