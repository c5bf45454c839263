#pragma once

#include "engine/extract/extraction.h"

#include <span>
#include <string>

namespace orvane {

// The CSV of the candidates an extraction left out (orvane-cli extract --rejected, and the extraction
// window's end message), in UTF-8 with the cells of csv_text.h: a header row "candidate,rule,file",
// then one row per candidate in the order found, with the rule that dropped it (dropRuleName) and the
// file it came from ("archive.zip/member.txt" inside archives).
std::string rejectedCsv(std::span<const RejectedCandidate> rejected);

} // namespace orvane
