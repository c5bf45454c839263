#pragma once

#include "engine/extract/extraction.h"

class QSettings;

namespace orvane::gui {

// The extraction options of Configure > "Extraction options...", kept between runs in the settings
// store, section "extraction". A store without them (the first run) gives every option off, which is
// the described reading.
ReadingOptions loadReadingOptions(const QSettings& settings);
void saveReadingOptions(QSettings& settings, const ReadingOptions& options);

} // namespace orvane::gui
