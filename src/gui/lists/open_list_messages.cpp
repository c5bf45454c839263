/*
 * Decides whether a command may go ahead with a list file that other windows hold, and tells the
 * user why when it may not. openListRefusal picks the text for each ListChange from the
 * ListHolders that findOpenList filled in. firstRefusal applies the shared order (viewers, then
 * action list, then reference list) with a minimum viewer count. refuseWhenListIsOpen shows the
 * refusal as a warning and then gives the keyboard back to the control the command came from,
 * because findOpenList may have brought the holding viewers to the front.
 */
#include "gui/lists/open_list_messages.h"

#include "gui/common/prompter.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace orvane::gui {

namespace {

QString closeListViewerToChange() {
    return QStringLiteral("Close the ListViewer and request the changes again.");
}
QString closeListManagerToChange() {
    return QStringLiteral("Close the List Manager and request the changes again.");
}
QString closeListViewerToDelete() {
    return QStringLiteral("Close the ListViewer before deleting this file.");
}
QString closeListManagerToDelete() {
    return QStringLiteral("Close the List Manager before deleting this file.");
}

// The first refusal that applies when the file is held by at least `viewers` list viewers, as the
// action list, or as the reference list (nothing when none of them holds it).
struct RefusalTexts {
    // The smallest viewer count that makes a conflict. It is 1 when the asking window is not a
    // viewer of the file, and 2 when the asking viewer is counted among the holders.
    int viewers;
    const char* inViewer;
    const char* asAction;
    const char* asReference;
};

std::optional<QString> firstRefusal(const ListHolders& holders, const RefusalTexts& texts,
                                    const QString& closeViewer, const QString& closeManager) {
    // Viewers are tested first, so a file held by both a viewer and the List manager gets the
    // viewer text. With threshold 2, viewers = 1 and asAction set, the action-list text is chosen.
    if (holders.viewers >= texts.viewers) {
        return twoSentences(QLatin1String(texts.inViewer), closeViewer);
    }
    if (holders.asAction) {
        return twoSentences(QLatin1String(texts.asAction), closeManager);
    }
    if (holders.asReference) {
        return twoSentences(QLatin1String(texts.asReference), closeManager);
    }
    return std::nullopt;
}

} // namespace

// The blank line between the sentences comes from the two newlines.
QString twoSentences(const QString& first, const QString& second) {
    return first + QStringLiteral("\n\n") + second;
}

std::optional<QString> openListRefusal(ListChange change, const ListHolders& holders) {
    switch (change) {
    case ListChange::BuildList:
        return firstRefusal(
            holders,
            {1, "An Orvane list file that you are trying to build is already open in a List Viewer.",
             "An Orvane list file that you are trying to build is already open in the List Manager as "
             "Action List.",
             "An Orvane list file that you are trying to build is already open in the List Manager as "
             "Reference List."},
            closeListViewerToChange(), closeListManagerToChange());
    // Opening a file refuses on any viewer, the asking one included. The List manager's sides are
    // not tested, so a list the manager holds can still be opened in a viewer.
    case ListChange::OpenInViewer:
        if (holders.viewers >= 1) {
            return QStringLiteral("The file that you have selected is already open in a List Viewer.");
        }
        return std::nullopt;
    case ListChange::ModifyFromViewer:
        return firstRefusal(
            holders,
            {2, "The file that you are trying to modify is open in a List Viewer.",
             "The file that you are trying to modify is open in the List Manager as Action List.",
             "The file that you are trying to modify is open in the List Manager as Reference List."},
            closeListViewerToChange(), closeListManagerToChange());
    case ListChange::DeleteFromViewer:
        return firstRefusal(
            holders,
            {2, "The file that you want to delete is open in a List Viewer.",
             "The file that you want to delete is open in the List Manager as Action List.",
             "The file that you want to delete is open in the List Manager as Reference List."},
            closeListViewerToDelete(), closeListManagerToDelete());
    // Only viewers can stop a change to the action list. The manager's own action and reference
    // sides are not tested.
    case ListChange::ModifyActionList:
        if (holders.viewers >= 1) {
            return twoSentences(
                QStringLiteral("The file that you are trying to modify is open in a List Viewer."),
                closeListViewerToChange());
        }
        return std::nullopt;
    case ListChange::DeleteFromManager:
        if (holders.viewers >= 1) {
            return twoSentences(QStringLiteral("The file that you want to delete is open in a List Viewer."),
                                closeListViewerToDelete());
        }
        return std::nullopt;
    }
    // Reached only for a ListChange value outside the named cases.
    return std::nullopt;
}

bool refuseWhenListIsOpen(Prompter& prompter, ListChange change, const ListHolders& holders) {
    const std::optional<QString> refusal = openListRefusal(change, holders);
    if (!refusal) {
        return false;
    }
    // The warning is shown before focus is restored, so the message box's own focus changes happen
    // first.
    prompter.message(*refusal, MessageIcon::Warning);
    // The viewers holding the file came to the front to show it; the user goes on where they asked.
    if (QWidget* asking = holders.askedFrom) {
        // askedFrom is a QPointer, so a control deleted in the meantime reads as null and nothing
        // is restored. Otherwise the walk climbs from the control to the first MDI sub-window
        // around it and activates that window again, because activating the holding viewers moved
        // the active window elsewhere.
        for (QWidget* walk = asking; walk != nullptr; walk = walk->parentWidget()) {
            if (auto* window = qobject_cast<QMdiSubWindow*>(walk)) {
                // A sub-window that belongs to no MDI area cannot be activated, so only the walk
                // ends.
                if (window->mdiArea() != nullptr) {
                    window->mdiArea()->setActiveSubWindow(window);
                }
                break;
            }
        }
        // Focus goes back to the exact control the command started from, not only to its window.
        asking->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

} // namespace orvane::gui
