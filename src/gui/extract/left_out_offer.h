#pragma once

#include "engine/extract/extraction.h"

namespace orvane::gui {

class Workspace;

// The end message of an extraction with the strict check, once the window is idle again: how many
// candidates were left out, with a "Save as CSV..." button that saves them, each with the rule that
// dropped it and its file (rejectedCsv), where the user chooses. An existing file is replaced only
// when the user agrees, and never the list file itself. Nothing is shown when nothing was left out.
void offerLeftOutCandidates(Workspace& workspace, const ExtractionOutcome& outcome);

} // namespace orvane::gui
