#pragma once

// Implemented in extraction_intake.cpp.

#include "engine/extract/extraction_job.h"

#include <cstdint>
#include <string>

namespace orvane {

// How the result of one source enters an extraction job, whichever way it was read (in turn on the
// calling thread, or on the pool): its stage and steps shown, its entries taken into the kept list or
// the job's table, its texts named, and the source settled as read, skipped or the job's end.

// The kept list, which notes the sources of the addresses when they are collected; it finds them with
// the set of its doubles, so with doubles kept the sources need the whole table.
void startKeptList(ExtractionJob& job);
// Takes the entries `found` in a source, in order, into the kept list or the job's table (`hashes` as
// KeptList::take() wants them, with a kept list that deletes doubles); false (nothing taken, the job's
// outcome untouched) when they are more than the table holds: exactly where one pass in order would
// meet the capacity. The caller settles it (settleSource).
bool takeEntries(ExtractionJob& job, const AddressTable& found, const std::uint64_t* hashes,
                 std::uint32_t originBase);

// A skipped source leaves nothing behind: in a job of one source whose entries went straight to the
// kept list, the list, its rejections and the list file begun for it start anew (the table too).
void restartIntake(ExtractionJob& job);

// The stage of file `index` (from 1), with the job's bytes so far.
StageInfo fileStage(const ExtractionJob& job, ExtractionStage stage, std::size_t index,
                    std::uint64_t bytesDone);
// Gives true when the job goes on after a source: it was read (the archive members it passed over are
// named as skipped), or it could not be read and is skipped (with ReadingOptions::skipUnreadable).
// Otherwise the job ends with the matching status. TableFull with no path in its error is the job's
// addresses together passing the capacity (the job ends); with one, the named file alone holds more
// than the capacity, and it is skipped like an unreadable file or named in the job's end.
bool settleSource(ExtractionJob& job, const SourceScan& scan);
// The TableFull of file `path` that alone holds more addresses than the job's capacity.
SourceScan overCapacity(const ExtractionJob& job, const std::string& path);
// The steps one pass over `length` positions gives (0, every stride, the length; 0 and 1 when empty);
// false when the observer cancelled.
bool replaySteps(ExtractionObserver& observer, std::uint64_t length);
// Names the texts of file `relative` whose member names were appended to job.origins from `first` on.
void nameOrigins(ExtractionJob& job, std::size_t first, const std::string& relative);
// The reading options as the text-of-a-file seam takes them.
TextOptions textOptions(const ReadingOptions& reading);

} // namespace orvane
