#pragma once

// Implemented in extraction_pool.cpp.

#include "engine/extract/extraction_job.h"

#include <cstddef>

namespace orvane {

// Scanning, directory mode with more than one worker: files read and scanned on a pool.
bool scanFilesOnPool(ExtractionJob& job, std::size_t workers);
// A plain single file too big to hold, scanned in parts on a pool.
bool scanBigFileInParts(ExtractionJob& job, std::size_t workers);

// How many workers read files when the request leaves it open: as many as usable cores, at most 8.
std::size_t scanWorkerCount();

} // namespace orvane
