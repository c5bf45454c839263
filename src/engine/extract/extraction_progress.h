#pragma once

#include "engine/extract/extraction.h"

#include <cstdint>

namespace orvane {

// The three progress bars of the extraction window for a stage and a step value; values may be
// fractional. ProgressBar1 is the single-file bar, ProgressBar2 and ProgressBar3 the directory bars
// (current task, total). A stage without steps gives the values of its first step.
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
//   Scanning file i of N, length n, v = done: bar1 max m*n value v; bar2 max n value v;
//     bar3 max m*N value (i-1) + v/n.
//   Testing domains, c entries, entry k = done + 1 about to be tested: bar1 max m*c value c-1+k;
//     bar2 max c value k-1; bar3 value N + N*(k-1)/(c+1).
//   Deleting doubles, entry k: bar1 value 2c-2+k (the last domain-test value minus 1, plus k);
//     bar2 value k; bar3 value 2N + N*(k-1)/(c+1).
// After the last entry (done = c) the values of entry c stay.
ExtractionBars extractionBars(const StageInfo& stage, std::uint64_t done, int multiplier);

} // namespace orvane
