#pragma once

#include "engine/extract/extraction.h"

#include <cstdint>

namespace orvane {

// The three progress bars of the extraction window for a stage and a step value; values may be
// fractional. bar1 is the single-file bar, bar2 and bar3 the directory bars (current task, total);
// the window's layout names them ProgressBar1 to ProgressBar3, and its controls keep those names in
// comments. A stage without steps gives the values of its first step.
struct ProgressBar {
    double maximum = 0;
    double value = 0;
};

struct ExtractionBars {
    ProgressBar bar1;
    ProgressBar bar2;
    ProgressBar bar3;
};

// `multiplier` is m (stageMultiplier()); `done` the value of ExtractionObserver::onStep.
// The total bars (bar1 for a single file, bar3 for a folder) have the maximum m*n (bar1, n the
// stage's total) and m*N (bar3, N files) and show how far the whole job is: reading and scanning the
// files is nearly all of the work (the domain test and the removal of doubles are done as the files
// are scanned, or take a small fraction of the scan's time after it), so the scan fills
// kScanShareOfTotal of them and the m-1 passes after it share the rest.
//   Scanning file i of N, length n, v = done: bar2 max n value v; the total share of the scan is
//     ((i-1) + v/n) / N.
//   Testing domains / deleting doubles, c entries, entry k = done + 1 about to be tested: bar2 max c
//     value k-1 (testing) or k (doubles); the pass's part of the rest is (k-1)/c.
// After the last entry (done = c) the values of entry c stay.
inline constexpr double kScanShareOfTotal = 0.95;

ExtractionBars extractionBars(const StageInfo& stage, std::uint64_t done, int multiplier);

} // namespace orvane
