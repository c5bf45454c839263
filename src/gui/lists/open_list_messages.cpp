#include "gui/lists/open_list_messages.h"

#include "gui/common/prompter.h"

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

} // namespace

QString twoSentences(const QString& first, const QString& second) {
    return first + QStringLiteral("\n\n") + second;
}

std::optional<QString> openListRefusal(ListChange change, const ListHolders& holders) {
    switch (change) {
    case ListChange::BuildList:
        if (holders.viewers >= 1) {
            return twoSentences(
                QStringLiteral(
                    "An Orvane list file that you are trying to build is already open in a List Viewer."),
                closeListViewerToChange());
        }
        if (holders.asAction) {
            return twoSentences(
                QStringLiteral("An Orvane list file that you are trying to build is already open "
                               "in the List Manager as Action List."),
                closeListManagerToChange());
        }
        if (holders.asReference) {
            return twoSentences(
                QStringLiteral("An Orvane list file that you are trying to build is already open "
                               "in the List Manager as Reference List."),
                closeListManagerToChange());
        }
        return std::nullopt;
    case ListChange::OpenInViewer:
        if (holders.viewers >= 1) {
            return QStringLiteral("The file that you have selected is already open in a List Viewer.");
        }
        return std::nullopt;
    case ListChange::ModifyFromViewer:
        if (holders.viewers >= 2) {
            return twoSentences(
                QStringLiteral("The file that you are trying to modify is open in a List Viewer."),
                closeListViewerToChange());
        }
        if (holders.asAction) {
            return twoSentences(
                QStringLiteral(
                    "The file that you are trying to modify is open in the List Manager as Action List."),
                closeListManagerToChange());
        }
        if (holders.asReference) {
            return twoSentences(
                QStringLiteral("The file that you are trying to modify is open in the List Manager "
                               "as Reference List."),
                closeListManagerToChange());
        }
        return std::nullopt;
    case ListChange::DeleteFromViewer:
        if (holders.viewers >= 2) {
            return twoSentences(QStringLiteral("The file that you want to delete is open in a List Viewer."),
                                closeListViewerToDelete());
        }
        if (holders.asAction) {
            return twoSentences(
                QStringLiteral(
                    "The file that you want to delete is open in the List Manager as Action List."),
                closeListManagerToDelete());
        }
        if (holders.asReference) {
            return twoSentences(
                QStringLiteral(
                    "The file that you want to delete is open in the List Manager as Reference List."),
                closeListManagerToDelete());
        }
        return std::nullopt;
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
    return std::nullopt;
}

bool refuseWhenListIsOpen(Prompter& prompter, ListChange change, const ListHolders& holders) {
    const std::optional<QString> refusal = openListRefusal(change, holders);
    if (!refusal) {
        return false;
    }
    prompter.message(*refusal, MessageIcon::Warning);
    return true;
}

} // namespace orvane::gui
