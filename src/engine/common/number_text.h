#pragma once

#include <cstdint>
#include <string>

namespace orvane {

// A count as the messages show it, with thousands grouped by commas: 2000000 gives "2,000,000".
std::string groupedNumber(std::uint64_t value);

} // namespace orvane
