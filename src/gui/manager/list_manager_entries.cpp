/*
 * Carries out the List manager's commands on its loaded lists: unselecting and deleting entries of
 * the action list, deleting either list file, and answering the question shown after a split by
 * opening one of the split files in a list viewer. The entry and file commands hide the split
 * question's buttons, hold a BusyScope on the workspace while they run, and check that a list is
 * loaded. They then ask the open-list check and the user, and write to disk before they change the
 * shown list. Each side's path, model, file identity and count live in its ListSide.
 */
#include "gui/manager/list_manager_window.h"

#include "gui/common/busy_scope.h"
#include "gui/common/label_button.h"
#include "gui/common/prompter.h"
#include "gui/common/workspace.h"
#include "gui/lists/list_file_changes.h"
#include "gui/lists/open_list_messages.h"
#include "gui/lists/open_lists.h"
#include "gui/manager/list_manager_parts.h"
#include "gui/manager/list_side.h"
#include "gui/viewer/list_viewer_window.h"
#include "gui/viewer/sorted_list_model.h"

#include <QFileInfo>
#include <QLabel>
#include <QListView>

#include <algorithm>

// The List manager's commands on the loaded lists' entries and files, and the split's question.

namespace orvane::gui {

using manager::emptyDatabase;
using manager::idle;
using manager::noActionFile;

// Hides both answers to the split question. The entry and file commands call this first, so an old
// question's buttons do not stay on screen.
void ListManagerWindow::hideSplitPrompt() {
    m_seeSplitYesButton->hide();
    m_seeSplitNoButton->hide();
}

void ListManagerWindow::setStatus(const QString& text) {
    m_statusLine->setText(text);
    // repaint draws the new text at once instead of at the next pass of the event loop, so it
    // shows while a command is still running.
    m_statusLine->repaint();
}

// When no action list is loaded, this shows the message with no icon and the command stops.
bool ListManagerWindow::actionListLoaded(Prompter& prompter) {
    if (!m_actionSide->isLoaded()) {
        prompter.message(noActionFile(), MessageIcon::None);
        return false;
    }
    return true;
}

void ListManagerWindow::unselectItems() {
    hideSplitPrompt();
    const BusyScope busy(m_workspace);
    Prompter& prompter = m_workspace.prompter();
    if (!actionListLoaded(prompter)) {
        return;
    }
    if (prompter.askYesNo(QStringLiteral("Are you sure to unselect all item(s) of the list?"))) {
        // Only the view's selection is cleared. The file and the model stay as they were.
        m_actionList->clearSelection();
    }
}

void ListManagerWindow::deleteItems() {
    hideSplitPrompt();
    const BusyScope busy(m_workspace);
    Prompter& prompter = m_workspace.prompter();
    if (!actionListLoaded(prompter)) {
        return;
    }
    SortedListModel& model = m_actionSide->model();
    std::size_t selected = 0;
    // marks has one entry for each model row, set where the row is selected. The same vector
    // drives both the text written to disk and the removal from the model, so the two stay in
    // step.
    const std::vector<char> marks = selectedRows(*m_actionList, model.entryCount(), selected);
    // Tested before the zero case. With an empty list both counts are 0, so this is the message
    // shown.
    if (selected == model.entryCount()) {
        prompter.message(twoSentences(QStringLiteral("You have selected all items in the action list."),
                                      QStringLiteral("Unselect at least 1 item, or delete the entire list "
                                                     "using the appropriate button.")),
                         MessageIcon::None);
        return;
    }
    if (selected == 0) {
        prompter.message(
            QStringLiteral("You need to select at least 1 item in the action list before proceeding."),
            MessageIcon::None);
        return;
    }
    const QString path = m_actionSide->path();
    // The open-list check runs only once the selection is known to be usable. It brings the
    // holding viewers to the front, and a refusal ends the command before the user is asked
    // anything.
    if (refuseWhenListIsOpen(prompter, ListChange::ModifyActionList, findOpenList(m_workspace, path, true))) {
        return;
    }
    if (!prompter.askYesNo(QStringLiteral("Are you sure to delete the selected ") +
                           QString::number(selected) + QStringLiteral(" item(s) of the action list?"))) {
        return;
    }

    // The file is rewritten before the list changes, so a failed write leaves both as they were.
    if (!rewriteListFile(prompter, path, model.formatRemaining(marks, m_actionSide->separator()),
                         m_actionSide->fileIdentity())) {
        return;
    }
    // The model drops the same marked rows the file has just lost, and the count label follows the
    // model's new size.
    model.removeMarked(marks);
    m_actionSide->setCount(model.entryCount());
}

void ListManagerWindow::deleteActionList() {
    deleteList(Side::Action);
}

void ListManagerWindow::deleteReferenceList() {
    deleteList(Side::Reference);
}

void ListManagerWindow::deleteList(Side side) {
    hideSplitPrompt();
    const BusyScope busy(m_workspace);
    Prompter& prompter = m_workspace.prompter();
    // own is a reference to the chosen side, so clearing it below clears that side itself.
    ListSide& own = side == Side::Action ? *m_actionSide : *m_referenceSide;
    // The open-list check applies only to a loaded side. An unloaded side falls through to the
    // message below.
    if (own.isLoaded() && refuseWhenListIsOpen(prompter, ListChange::DeleteFromManager,
                                               findOpenList(m_workspace, own.path(), true))) {
        return;
    }
    if (!own.isLoaded()) {
        prompter.message(side == Side::Action ? QStringLiteral("There is no action list file loaded.")
                                              : QStringLiteral("There is no reference list file loaded."),
                         MessageIcon::None);
        return;
    }
    if (!confirmAndRemoveListFile(prompter, own.path())) {
        return;
    }
    // The side is cleared only once the file is gone, so a refused or failed delete keeps it
    // loaded.
    own.clear();
}

void ListManagerWindow::seeSplitFiles() {
    const BusyScope busy(m_workspace);
    Prompter& prompter = m_workspace.prompter();
    // The split's files are named after the action file and lie beside it.
    const QString path = m_actionSide->isLoaded() ? m_actionSide->path() : ListSide::noneSelected();
    const QString name = QFileInfo(path).fileName();
    // The folder is the path minus the name and one separator. For "C:\lists\a.txt" (14
    // characters) with name "a.txt" (5), 14 - 5 - 1 = 8 leaves "C:\lists". The clamp at 0 keeps a
    // bare name from giving a negative count.
    m_dialogFolder = path.left(std::max<qsizetype>(0, path.size() - name.size() - 1));
    // The pattern drops the last four characters of the name. "a.txt" gives "a_*.txt*", and a name
    // shorter than four characters gives "_*.txt*".
    const QString filter = QStringLiteral("Orvane split list files (*.txt*)|") +
                           name.left(std::max<qsizetype>(0, name.size() - 4)) + QStringLiteral("_*.txt*");
    const std::optional<QString> chosen =
        prompter.openFile(this, QStringLiteral("Open Orvane split list file"), filter, m_dialogFolder);
    if (!chosen || chosen->isEmpty()) {
        return;
    }
    // A viewer is created even when loading fails, which is why the failure branch below still has
    // a viewer to dispose of.
    const ListViewerWindow::FillResult filled = ListViewerWindow::openFilled(
        m_workspace, *chosen, kViewerListCapacity, ListViewerWindow::EmptyListTest::Apply);
    if (filled.status != LoadStatus::Loaded) {
        prompter.message(ListViewerWindow::loadFailureMessage(*chosen, filled, kViewerListCapacity),
                         MessageIcon::Warning);
        // The failed viewer is closed only after the message has named the file and the reason.
        filled.viewer->done();
        return;
    }
    // An empty list still stays open in its viewer, with a warning shown beside it.
    if (filled.emptyList) {
        prompter.message(emptyDatabase(), MessageIcon::Warning);
    }
}

void ListManagerWindow::skipSplitFiles() {
    // Answering No brings back the idle status text in place of the question, then hides both
    // answers.
    setStatus(idle());
    hideSplitPrompt();
}

} // namespace orvane::gui
