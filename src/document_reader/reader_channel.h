#pragma once

#include <cstddef>
#include <string_view>

namespace orvane {

// The reader's end of its channel to the engine, its standard input, which carries bytes both ways.
// One implementation per system (document_reader/posix, document_reader/windows).

// True when standard input is the channel the engine gives (not a terminal or a file: the program
// run by hand).
bool channelGiven();
// Reads exactly `size` bytes; false at the channel's end or on an error.
bool readFromChannel(char* into, std::size_t size);
// Writes every byte of the parts, in order; false when the engine closed its end.
bool writeToChannel(std::string_view first, std::string_view second, std::string_view third);
// Readies the process before it reads: a crash ends it at once, without a report or a dialog, and
// nothing it reads later needs a file the sandbox would refuse.
void prepareReaderProcess();

} // namespace orvane
