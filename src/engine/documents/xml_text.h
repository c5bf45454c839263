#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Appends the text of an office XML part (OOXML or OpenDocument, UTF-8) as Windows-1252, with the
// markup taken out so that text split across runs joins up: tags inside a paragraph vanish; the ends
// of paragraphs, line breaks, tabs, table cells and rows, spreadsheet cells and shared strings become
// line ends. Character references are decoded. Link targets (xlink:href and the Target of
// relationships, e.g. "mailto:" hyperlinks) are read too, each on a line of its own. Comments,
// processing instructions and whitespace that only indents the markup are left out.
void appendXmlText(std::string& out, std::string_view xml);

} // namespace orvane
