#include "gui/manager/list_manager_window.h"

#include "engine/common/number_text.h"
#include "engine/lists/entry_order.h"
#include "gui/common/busy_scope.h"
#include "gui/common/job_scope.h"
#include "gui/common/label_button.h"
#include "gui/common/prompter.h"
#include "gui/common/twips.h"
#include "gui/common/workspace.h"
#include "gui/lists/dropped_list_file.h"
#include "gui/lists/guarded_load.h"
#include "gui/lists/list_text.h"
#include "gui/lists/open_list_messages.h"
#include "gui/manager/list_manager_parts.h"
#include "gui/manager/list_side.h"
#include "gui/viewer/list_viewer_window.h"

#include <QDropEvent>
#include <QLabel>

namespace orvane::gui {

using manager::emptyDatabase;
using manager::idle;

namespace {

// The area where a dropped list file loads: the two sides above the first rule; the reference side
// begins at its heading's left edge.
constexpr int kSidesBottomTwips = 3600;
constexpr int kReferenceLeftTwips = 4200;

// 1000000 as "1,000,000".
QString grouped(std::size_t value) {
    return QString::fromStdString(groupedNumber(value));
}

} // namespace

void ListManagerWindow::loadActionList() {
    loadList(Side::Action);
}

void ListManagerWindow::loadReferenceList() {
    loadList(Side::Reference);
}

void ListManagerWindow::loadList(Side side) {
    hideSplitPrompt();
    const BusyScope busy(m_workspace);
    const std::optional<QString> chosen =
        m_workspace.prompter().openFile(this, listFileDialogTitle(), listFileDialogFilter(), m_dialogFolder);
    if (!chosen || chosen->isEmpty()) {
        return;
    }
    loadChosenList(side, *chosen);
}

void ListManagerWindow::loadChosenList(Side side, const QString& path) {
    const bool action = side == Side::Action;
    const ListSide& other = action ? *m_referenceSide : *m_actionSide;
    if (other.isLoaded() && path == other.path()) {
        m_workspace.prompter().message(
            twoSentences(action ? QStringLiteral("The selected file is already open as Reference List.")
                                : QStringLiteral("The selected file is already open as Action List."),
                         QStringLiteral("Please select another file.")),
            MessageIcon::Warning);
        return;
    }
    setStatus(action ? QStringLiteral("Loading action list file...")
                     : QStringLiteral("Loading reference list..."));
    ReadList read = readList(path);
    if (read.outcome.status == LoadStatus::Cancelled) {
        return;
    }
    showReadList(side, path, read);
    setStatus(idle());
}

// The side under a point of the window where a list file may be dropped: the area of the two lists
// above the first rule, split between them; the reference side only while its commands are enabled.
std::optional<ListManagerWindow::Side> ListManagerWindow::dropSideAt(const QPoint& point) const {
    if (point.y() >= twips(kSidesBottomTwips)) {
        return std::nullopt;
    }
    if (point.x() < twips(kReferenceLeftTwips)) {
        return Side::Action;
    }
    if (!m_loadReferenceButton->isEnabled()) {
        return std::nullopt;
    }
    return Side::Reference;
}

// A list file is taken in wherever the pointer enters (through the options, say): refusing the
// enter would refuse the whole drag, and no move over a side would follow. Where it may be dropped
// is told by each move.
void ListManagerWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedListFile(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void ListManagerWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (droppedListFile(event->mimeData()) && dropSideAt(event->position().toPoint())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// A list file dropped on a side loads there, as its "Load ..." command would load it.
void ListManagerWindow::dropEvent(QDropEvent* event) {
    const std::optional<QString> path = droppedListFile(event->mimeData());
    const std::optional<Side> side = dropSideAt(event->position().toPoint());
    if (!path || !side) {
        return;
    }
    event->acceptProposedAction();
    hideSplitPrompt();
    const BusyScope busy(m_workspace);
    loadChosenList(*side, *path);
}

// A long list takes a moment to read and sort: the window keeps repainting meanwhile and Escape
// stops the load (reported here, with "Canceled by user." in the status line). The side shows its
// former list until the new one is ready, so a load that fails or is stopped leaves it as it was;
// running out of memory is reported as a file that cannot be read.
ListManagerWindow::ReadList ListManagerWindow::readList(const QString& path) {
    ReadList read;
    JobScope job(m_workspace, [this](bool shown) { showEscapeHint(shown); });
    const std::string file = toFileSystemPath(path);
    read.outcome = guardedLoad(file, [&] {
        LoadOutcome outcome = loadListFile(file, kViewerListCapacity, job.stepHook());
        if (outcome.status == LoadStatus::Loaded) {
            read.empty = outcome.list.isEmptyList() || outcome.list.size() == 0;
            if (!read.empty) {
                read.order = sortedEntryOrder(outcome.list, [&job] { return !job.poll(); });
                if (!read.order) {
                    outcome.status = LoadStatus::Cancelled;
                }
            }
        }
        return outcome;
    });
    if (read.outcome.status == LoadStatus::Cancelled) {
        job.reportCancel();
        job.end();
        setStatus(manager::canceledByUser());
    }
    return read;
}

void ListManagerWindow::showReadList(Side side, const QString& path, ReadList& read) {
    Prompter& prompter = m_workspace.prompter();
    ListSide& own = side == Side::Action ? *m_actionSide : *m_referenceSide;
    switch (read.outcome.status) {
    case LoadStatus::CannotRead:
        prompter.message(read.outcome.error ? fromFileSystemPath(read.outcome.error->describe("Cannot read"))
                                            : QStringLiteral("Cannot read ") + path,
                         MessageIcon::Warning);
        break;
    case LoadStatus::TooManyEntries:
        prompter.message(
            twoSentences(QStringLiteral("The list file ") + path + QStringLiteral(" holds more than ") +
                             grouped(kViewerListCapacity) + QStringLiteral(" entries."),
                         QStringLiteral("The List manager holds at most ") + grouped(kViewerListCapacity) +
                             QStringLiteral(" entries per list; nothing was loaded.")),
            MessageIcon::Warning);
        break;
    case LoadStatus::Loaded:
        if (read.empty) {
            own.showEmptyFile(read.outcome.list.separator());
            prompter.message(emptyDatabase(), MessageIcon::Warning);
        } else {
            own.show(path, std::move(read.outcome.list), std::move(*read.order));
        }
        break;
    case LoadStatus::Cancelled:
        break;
    }
}

} // namespace orvane::gui
