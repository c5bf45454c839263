#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

class QListView;

namespace orvane::gui {

class Prompter;

// What the list viewer and the List manager's action side share when the user changes a shown list
// file: the selected rows, and rewriting or deleting the file with a message naming the path and
// the reason when that fails.

// Marks (1) of the selected rows among the first `rows` of `view`, and their number.
std::vector<char> selectedRows(const QListView& view, std::size_t rows, std::size_t& selectedCount);

// Writes `bytes` (through a temporary file) over the list file at `path`, which must still exist.
// False, after telling the user why, when it is gone or cannot be written.
bool rewriteListFile(Prompter& prompter, const QString& path, const std::string& bytes);

// Asks whether to delete the list file at `path` for good, and deletes it. False when the user says
// No, or (after telling the user why) when it is gone or cannot be deleted.
bool confirmAndRemoveListFile(Prompter& prompter, const QString& path);

} // namespace orvane::gui
