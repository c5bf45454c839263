#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Paths inside Orvane are UTF-8 text; Windows takes them as UTF-16. These convert between the two
// for the wide ("W") system calls.

// `path` as the wide calls take it: "/" turned into "\", and a path too long for the usual limit made
// absolute and given the "\\?\" prefix (which lifts the limit). None when `path` is not valid UTF-8.
std::optional<std::wstring> widePath(std::string_view path);

// UTF-8 text as UTF-16, strictly: none when it is not valid UTF-8.
std::optional<std::wstring> wideText(std::string_view text);

// UTF-16 text (a name the system gave) as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8Text(std::wstring_view text);

// The system's wording of error `code` (GetLastError()), in UTF-8 and without the final period and
// line end, e.g. "Access denied".
std::string systemErrorText(unsigned long code);

} // namespace orvane
