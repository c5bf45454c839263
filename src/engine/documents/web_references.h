#pragma once

#include "engine/documents/local_decoding.h"

#include <string>
#include <string_view>

namespace orvane {

// HTML character references ("&#64;", "&#x40;", "&commat;", "&period;", "&amp;", "&lt;", "&nbsp;"...),
// each decoded once: "&amp;#64;" gives "&#64;".
class CharacterReferenceDecoding final : public LocalDecoding {
protected:
    std::size_t decode(std::string_view text, std::size_t from, bool last, std::string& out) override;
};

// Percent-encoding ("%40", "%2B"), each decoded once: "%2540" gives "%40". It runs on the text the
// references gave, so an address cloaked in both layers ("&#37;&#52;&#48;" is "%40") comes out whole.
class PercentDecoding final : public LocalDecoding {
protected:
    std::size_t decode(std::string_view text, std::size_t from, bool last, std::string& out) override;
};

// Both on a whole text, references first. Returns false, leaving `out` alone, when there is nothing to
// decode; otherwise `out` is the text decoded.
bool decodeWebReferences(std::string_view text, std::string& out);

} // namespace orvane
