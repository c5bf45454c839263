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
// sides over the 65 address characters (the left walk also over "+", though a candidate never begins
// with "+" and a "+" directly left of the "@" ends the walk at once), drops message identifiers and header
// tokens (the markers that end at the left delimiter; a CR in the text reads as a blank there), keeps
// candidates of at least 5 characters with a non-empty part on both sides of the "@" whose part after it does
// not begin with ".", and appends them lower-cased to `table`. The hook is called with the number of bytes
// examined: 0 first, then every kScanStepStride bytes, last with the length (1 for an empty text). When it
// returns false the scan returns Stopped at once. When the table marks cut words, each entry is marked
// when its left delimiter follows a letter or digit and is "\\" or a character a local part may hold
// that the walk does not take ("&", "/", "=", "'", "*", "!", "#", "$", "%", "?", "^", "`", "{", "|",
// "}", "~").
ScanResult scanText(std::string_view text, AddressTable& table, const StepHook& hook = {});

// A stretch of one source held in memory, for sources read in blocks or cut into parts.
struct ScanWindow {
    std::string_view text;
    std::uint64_t offset = 0; // position of text[0] in the source
    std::size_t from = 0;     // the first position of `text` whose "@" is examined
    bool endsSource = true;   // `text` reaches the end of the source
};

struct BlockScan {
    ScanResult result = ScanResult::Completed;
    // Completed: the first "@" not examined, because its right walk reached the end of a text that
    // does not end the source (text.size() when there is none). It is examined with the next block.
    std::size_t resumeAt = 0;
};

// Scans the "@"s from window.from on exactly as scanText() scans the whole source. The text must hold
// what the walks and the marker test read: from the source's start, or from carryStart() of the
// previous block on. The hook is called at every multiple of kScanStepStride of source position passed.
BlockScan scanBlock(const ScanWindow& window, AddressTable& table, const StepHook& hook = {});

// Where the bytes kept for the next block begin, given the previous block's resumeAt: the run of
// characters that the next "@"s may walk into, and the characters the marker test reads before it.
std::size_t carryStart(std::string_view text, std::size_t resumeAt);

// True for a byte where a source can be cut into parts scanned apart: no walk crosses it and no "@"
// sits on it. A part then begins kCutContext bytes before its cut, for the marker test.
bool isCutCharacter(char c);
inline constexpr std::size_t kCutContext = 13;

// Trims entry `index`: while it begins, else ends, with ".", "-" or "_", drops that one character when
// the entry is longer than 6 characters, otherwise replaces the entry by "N".
void trimEntry(AddressTable& table, std::size_t index);
// Trims every entry.
void reformatAddresses(AddressTable& table);

} // namespace orvane
