#pragma once

#include "engine/lists/list_file.h"

#include <optional>
#include <string_view>

namespace orvane::cli {

// The value of --separator: "line", "semicolon" or ";", "comma" or ","; nothing for anything else.
std::optional<ListSeparator> parseSeparatorOption(std::string_view text);

} // namespace orvane::cli
