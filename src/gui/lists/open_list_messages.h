#pragma once

#include "gui/lists/list_holders.h"

#include <QString>

#include <optional>

namespace orvane::gui {

class Prompter;

// What a command is about to do with a list file, which decides when the open-list check refuses
// and with which text. Each command tests the holders in a fixed order; the first match wins.
enum class ListChange {
    BuildList,         // extraction window "Create output file": viewers, then action, then reference
    OpenInViewer,      // list viewer "Select list file": any viewer (the asking one included)
    ModifyFromViewer,  // list viewer "Delete item(s)": another viewer, then action, then reference
    DeleteFromViewer,  // list viewer "Delete list file": another viewer, then action, then reference
    ModifyActionList,  // List manager "Delete item(s)" and the list operations: any viewer
    DeleteFromManager, // List manager "Delete action list" / "Delete reference list": any viewer
};

// The refusal text for `change` given who holds the file, or nothing when the command may go on.
std::optional<QString> openListRefusal(ListChange change, const ListHolders& holders);

// Shows the refusal, if any, as a warning box and returns true when the command must stop.
bool refuseWhenListIsOpen(Prompter& prompter, ListChange change, const ListHolders& holders);

// A message of two sentences: the first, an empty line, the second.
QString twoSentences(const QString& first, const QString& second);

} // namespace orvane::gui
