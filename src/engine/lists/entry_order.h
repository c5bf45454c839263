#pragma once

#include "engine/lists/list_file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace orvane {

// The order in which the windows show a list: ascending without regard to letter case
// (Windows-1252 folding), ties by the exact bytes, then by file order. The result holds the entry numbers
// (0-based) in that order.
//
// A million entries take a few hundred milliseconds to sort, too long to hold the event loop, so
// the sort is done in slices of at most a few milliseconds each with `keepGoing` called between
// them (it yields to the event loop). When it returns false the sort stops and gives nothing.
std::optional<std::vector<std::uint32_t>> sortedEntryOrder(const ListContents& list,
                                                           const std::function<bool()>& keepGoing);

} // namespace orvane
