#include "engine/extract/extraction_progress.h"

#include <algorithm>

namespace orvane {

namespace {

// How far the whole job is, from 0 to 1: `passes` passes follow the scan (m - 1), `pass` counts them
// from 1, `part` is how far the current one is.
double afterScan(int passes, int pass, double part) {
    const double each = (1 - kScanShareOfTotal) / std::max(passes, 1);
    return std::min(1.0, kScanShareOfTotal + each * (pass - 1 + part));
}

} // namespace

ExtractionBars extractionBars(const StageInfo& stage, std::uint64_t done, int multiplier) {
    ExtractionBars bars;
    const double m = multiplier;
    const double files = static_cast<double>(std::max<std::size_t>(stage.fileCount, 1));
    const double total = static_cast<double>(std::max<std::uint64_t>(stage.total, 1));
    bars.bar1.maximum = m * total;
    bars.bar2.maximum = total;
    bars.bar3.maximum = m * static_cast<double>(stage.fileCount);
    double singleFile = 0; // how far the job is, for bar1
    double folder = 0;     // and for bar3
    switch (stage.stage) {
    case ExtractionStage::Preloading:
    case ExtractionStage::Scanning: {
        const double v = static_cast<double>(std::min<std::uint64_t>(done, stage.total));
        bars.bar2.value = v;
        singleFile = kScanShareOfTotal * v / total;
        const double filesDone =
            static_cast<double>(stage.fileIndex == 0 ? 0 : stage.fileIndex - 1) + v / total;
        folder = kScanShareOfTotal * filesDone / files;
        break;
    }
    case ExtractionStage::Reformatting:
        singleFile = folder = kScanShareOfTotal;
        break;
    case ExtractionStage::TestingDomains:
    case ExtractionStage::DeletingDoubles:
    case ExtractionStage::Saving: {
        const double k = static_cast<double>(std::min<std::uint64_t>(done + 1, stage.total));
        const bool testing = stage.stage == ExtractionStage::TestingDomains;
        bars.bar2.value = testing ? k - 1 : k;
        singleFile = folder = afterScan(multiplier - 1, testing ? 1 : 2, (k - 1) / total);
        break;
    }
    }
    bars.bar1.value = singleFile * bars.bar1.maximum;
    bars.bar3.value = folder * bars.bar3.maximum;
    return bars;
}

} // namespace orvane
