#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Decodes HTML character references ("&#64;", "&#x40;", "&commat;", "&period;", "&amp;", "&lt;",
// "&nbsp;"...) and percent-encoding ("%40", "%2B") in one pass; what is decoded is not decoded again.
// Returns false, leaving `out` alone, when there is nothing to decode; otherwise `out` is the text
// decoded.
bool decodeWebReferences(std::string_view text, std::string& out);

} // namespace orvane
