#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Cells of the CSV files Orvane writes (RFC 4180, UTF-8, CR LF line ends).

// Appends `field` (UTF-8) as one cell: quoted when it holds a comma, a double quote or a line break,
// its quotes doubled. A cell that a spreadsheet would take for a formula (beginning with "=", "+",
// "-", "@", a tab or a CR) gets a leading "'", so that opening the file runs nothing.
void appendCsvField(std::string& row, std::string_view field);

// Text as UTF-8: Windows-1252 bytes converted (addresses are Windows-1252); a file name that is valid
// UTF-8 already is kept as it is.
std::string utf8FromCp1252(std::string_view bytes);
std::string utf8FileName(std::string_view name);

} // namespace orvane
