#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Decodes the bodies of mail parts marked "Content-Transfer-Encoding: quoted-printable" (soft line
// breaks joined, "=XX" decoded) and of parts marked base64 whose type is text (or not given, which
// means text/plain). A body runs from the blank line that ends its headers to the next boundary line
// ("--...") or mbox "From " line, or to the end. Header names are matched without regard to case.
// Returns false, leaving `out` alone, when the text holds no such part; otherwise `out` is the whole
// text with those bodies decoded.
bool decodeMailParts(std::string_view text, std::string& out);

// The two transfer decodings on their own, appending to `out`.
void appendQuotedPrintableDecoded(std::string& out, std::string_view body);
void appendBase64Decoded(std::string& out, std::string_view body);

} // namespace orvane
