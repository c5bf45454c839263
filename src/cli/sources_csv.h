#pragma once

#include "engine/extract/extraction.h"

#include <span>
#include <string>
#include <string_view>

namespace orvane::cli {

// The CSV of extract --sources (RFC 4180: CR LF line ends, a field with a comma, a double quote or a
// line break quoted, its quotes doubled), in UTF-8: a header row, then one row per kept address with
// the file it was first found in and how many times it was found.
std::string sourcesCsv(std::span<const AddressSource> sources);

// Text as UTF-8: Windows-1252 bytes converted (addresses are Windows-1252); a file name that is valid
// UTF-8 already is kept as it is.
std::string utf8FromCp1252(std::string_view bytes);
std::string utf8FileName(std::string_view name);

} // namespace orvane::cli
