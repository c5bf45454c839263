#pragma once

#include "engine/extract/extraction.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace orvane::cli {

// The CSV of extract --sources (RFC 4180: CR LF line ends, a field with a comma, a double quote or a
// line break quoted, its quotes doubled, a cell that looks like a formula led by "'"), in UTF-8: a header
// row, then one row per kept address with the file it was first found in and how many times it was found.
std::string sourcesCsv(std::span<const AddressSource> sources);
// The same in pieces of about a megabyte, each given to `write` as it is made (a big job's CSV is
// never held whole); stops at the first piece `write` refuses and gives false.
bool writeSourcesCsv(const AddressSources& sources, const std::function<bool(std::string_view)>& write);

} // namespace orvane::cli
