#pragma once

#include <QString>

#include <optional>

class QMimeData;

namespace orvane::gui {

// The list file in what is dragged onto a list window: exactly one local file that is not a folder.
// Anything else (several files, a folder, a web address, text) is not a list to open.
std::optional<QString> droppedListFile(const QMimeData* data);

} // namespace orvane::gui
