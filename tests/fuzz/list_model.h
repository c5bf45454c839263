#pragma once

#include "engine/lists/list_file.h"

#include <string>
#include <string_view>
#include <vector>

// The list file format as design.md describes it, written as plainly as possible: the fuzz targets
// hold the engine's fast loader and writer against it.

namespace orvane::fuzz {

struct ModelList {
    std::vector<std::string> entries;
    ListSeparator separator = ListSeparator::OnePerLine;
};

// Windows-1252 lower case: A-Z, 0xC0-0xDE but 0xD7, and 0x8A, 0x8C, 0x8E, 0x9F.
std::string modelLower(std::string_view text);

// CR LF, a lone CR and a lone LF each end a line; a final line end makes no extra line.
std::vector<std::string> modelLines(std::string_view bytes);

// Two lines or more: one entry each. Zero or one line: split at every ";" and ","; each piece after a
// separator loses one leading space; the last piece is dropped when it is empty and a separator was
// met. The separator is the last one met.
ModelList modelParseList(std::string_view bytes);

// Each entry then CR LF; or each entry then the separator and a space, and one CR LF at the end.
std::string modelFormatList(const std::vector<std::string>& entries, ListSeparator separator);

std::string separatorName(ListSeparator separator);

} // namespace orvane::fuzz
