#pragma once

#include "engine/extract/extraction.h"

class QSettings;

namespace orvane::gui {

// The extraction options of Configure > "Extraction options...", kept between runs in the settings
// store, section "extraction". A store without them (the first run) gives every option off: a job then
// reads each chosen file's bytes as they stand and, in directory mode, only the folder's own files.
ReadingOptions loadReadingOptions(const QSettings& settings);
void saveReadingOptions(QSettings& settings, const ReadingOptions& options);

} // namespace orvane::gui
