#pragma once

#include "gui/common/prompter.h"

#include <QString>

#include <optional>
#include <string>

class QWidget;

namespace orvane::gui {

// Asks where to save a CSV that goes with the list at `listPath`, offering "<list less its last four
// characters><suffix>" beside it. Refuses the list itself when `guardList` ("<what> cannot replace the
// list file ... itself.") and asks before replacing another file. The path to write, or nothing when
// the user gave up or was refused (as chosen: toFileSystemPath gives the file's path).
std::optional<QString> chooseCsvBesideList(Prompter& prompter, QWidget* parent, const QString& title,
                                           const std::string& listPath, const std::string& suffix,
                                           const QString& what, bool guardList = true);

} // namespace orvane::gui
