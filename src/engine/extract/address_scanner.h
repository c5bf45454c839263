#pragma once

#include "engine/common/step_hook.h"
#include "engine/extract/address_table.h"

#include <cstdint>
#include <string_view>

namespace orvane {

// How a scan ended.
enum class ScanResult {
    Completed, // every position was examined
    Stopped,   // the step hook asked to stop
    TableFull, // a candidate was accepted while the table was at its capacity (it was not stored)
};

// Distance between two calls of the scan's step hook, in bytes of text.
inline constexpr std::uint64_t kScanStepStride = 64 * 1024;

// Finds every "@" in `text` (the whole text of one source file, as bytes), grows a candidate to both
// sides over the 65 address characters, drops message identifiers and header tokens (the markers
// that end at the left delimiter; a CR in the text reads as a blank there), keeps candidates of at
// least 5 characters with a non-empty part on both sides of the "@" whose part after it does not
// begin with ".", and appends them lower-cased to `table`.
// The hook is called with the number of bytes examined: 0 first, then every kScanStepStride bytes,
// last with the length (1 for an empty text). When it returns false the scan returns Stopped at once.
ScanResult scanText(std::string_view text, AddressTable& table, const StepHook& hook = {});

// Trims every entry: while it begins, else ends, with ".", "-" or "_", drops that one character when
// the entry is longer than 6 characters, otherwise replaces the entry by "N".
void reformatAddresses(AddressTable& table);

} // namespace orvane
