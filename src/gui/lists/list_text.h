#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace orvane::gui {

// List entries are Windows-1252 bytes. For display only: the bytes 0x80-0x9F become the characters
// Windows-1252 gives them (euro sign, curly quotes, dashes...), not the C1 controls of Latin-1; the
// five bytes Windows-1252 leaves undefined map to the code point of the same value. Entries are
// written back from their bytes, never from this text.
QString fromWindows1252(std::string_view bytes);

// The text a window shows for a list path: a path longer than 70 characters is shown as "..."
// followed by its last 69 characters (72 in all, so applying it again changes nothing). The list
// viewer and the extraction window share this rule.
QString shortenedShownPath(const QString& path);

// The file dialog that chooses a list file: its title and its filter.
QString listFileDialogTitle();  // "Open Orvane list file"
QString listFileDialogFilter(); // "Orvane list files (*.txt*)|* - Extracted*.txt*|All files (*)|*"

// The file-system form of a path the user chose (the bytes the engine opens), and back.
std::string toFileSystemPath(const QString& path);
QString fromFileSystemPath(const std::string& path);

} // namespace orvane::gui
