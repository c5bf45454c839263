#include "engine/extract/extraction_progress.h"

#include <algorithm>

namespace orvane {

ExtractionBars extractionBars(const StageInfo& stage, std::uint64_t done, int multiplier) {
    ExtractionBars bars;
    const double m = multiplier;
    const double files = static_cast<double>(stage.fileCount);
    const double total = static_cast<double>(std::max<std::uint64_t>(stage.total, 1));
    bars.bar3.maximum = m * files;
    switch (stage.stage) {
    case ExtractionStage::Preloading:
    case ExtractionStage::Scanning: {
        const double v = static_cast<double>(std::min<std::uint64_t>(done, stage.total));
        bars.bar1 = {m * total, v};
        bars.bar2 = {total, v};
        bars.bar3.value = static_cast<double>(stage.fileIndex == 0 ? 0 : stage.fileIndex - 1) + v / total;
        break;
    }
    case ExtractionStage::Reformatting:
        bars.bar1 = {m * total, 0};
        bars.bar2 = {total, 0};
        bars.bar3.value = files;
        break;
    case ExtractionStage::TestingDomains:
    case ExtractionStage::DeletingDoubles:
    case ExtractionStage::Saving: {
        const double k = static_cast<double>(std::min<std::uint64_t>(done + 1, stage.total));
        bars.bar1.maximum = m * total;
        bars.bar2.maximum = total;
        if (stage.stage == ExtractionStage::TestingDomains) {
            bars.bar1.value = total - 1 + k;
            bars.bar2.value = k - 1;
            bars.bar3.value = files + files * (k - 1) / (total + 1);
        } else {
            bars.bar1.value = 2 * total - 2 + k;
            bars.bar2.value = k;
            bars.bar3.value = 2 * files + files * (k - 1) / (total + 1);
        }
        break;
    }
    }
    return bars;
}

} // namespace orvane
