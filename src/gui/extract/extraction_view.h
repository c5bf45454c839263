#pragma once

#include "engine/extract/extraction.h"
#include "engine/extract/extraction_messages.h"
#include "engine/extract/extraction_progress.h"

#include <cstdint>
#include <string>

namespace orvane::gui {

// What an extraction job shows of itself, and nothing more: the window implements it, a test may use
// a fake. The job's questions and messages go through the prompter.
class ExtractionView {
public:
    virtual ~ExtractionView() = default;

    // The two status lines and the activity line; a text left out leaves its line as it is.
    virtual void showTexts(const LabelTexts& texts) = 0;
    virtual void clearActivity() = 0;

    // The single-file bar and the two directory bars ("Current task", "Total").
    virtual void showBars(const ExtractionBars& bars) = 0;
    virtual void resetBars() = 0;

    // The busy layout of a mode: the busy light, the taller window with the progress strip, the total
    // bar's maximum (m x N). Leaving it brings back the idle layout with empty bars.
    virtual void enterBusyLayout(ExtractionMode mode, double totalMaximum) = 0;
    virtual void leaveBusyLayout() = 0;
    virtual void showEscapeHint(bool shown) = 0;

    // A list file was written: the see-output question, which opens `outputPath`.
    virtual void offerOutput(const std::string& outputPath) = 0;

    // A view that follows every progress step (tests, tools) is brought up to date at each one and
    // then told of it; others are painted at most every ExtractionRun::kPaintIntervalMs.
    virtual bool followsEveryStep() const { return false; }
    virtual void stepShown(const StageInfo& /*stage*/, std::uint64_t /*done*/) {}
};

} // namespace orvane::gui
