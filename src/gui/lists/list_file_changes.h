#pragma once

#include "engine/platform/file_identity.h"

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

// Writes `bytes` (through a temporary file) over the list file at `path`, which must still be the
// file the window loaded or last saved (`held`, then the saved file's). False, after telling the user
// why, when it is gone, was changed since (the user is asked to load it again), another Orvane program
// is changing it, or it cannot be written.
bool rewriteListFile(Prompter& prompter, const QString& path, const std::string& bytes, FileIdentity& held);

// Asks whether to delete the list file at `path` for good, and deletes it. False when the user says
// No, or (after telling the user why) when it is gone or cannot be deleted.
bool confirmAndRemoveListFile(Prompter& prompter, const QString& path);

} // namespace orvane::gui
