/*
 * A list viewer child window that loads one list file into a sorted model through a cancellable
 * job, shows its path, count and separator, and lets the user delete selected entries, delete the
 * whole file or close the window. Files arrive from the select dialog or a drop, which both go
 * through openChosenList, or from openFilled, which goes through fill and leaves the messages to
 * its caller. m_path is the held state: empty means no file, and heldLists reports it. The layout
 * is computed in twips from the outer sub-window size on every resize that is not a minimise.
 */
#include "gui/viewer/list_viewer_window.h"
#include "gui/common/child_window.h"

#include "engine/common/file_io.h"
#include "engine/common/number_text.h"
#include "engine/lists/list_operation_messages.h"
#include "gui/common/accessible_windows.h"
#include "gui/common/busy_scope.h"
#include "gui/common/job_scope.h"
#include "gui/common/label_button.h"
#include "gui/common/prompter.h"
#include "gui/common/twips.h"
#include "gui/common/workspace.h"
#include "gui/lists/dropped_list_file.h"
#include "gui/lists/guarded_load.h"
#include "gui/lists/list_file_changes.h"
#include "gui/lists/list_text.h"
#include "gui/lists/open_list_messages.h"
#include "gui/lists/open_lists.h"
#include "gui/viewer/sorted_list_model.h"

#include <QDropEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>

#include <algorithm>

namespace orvane::gui {

namespace {

// Size when opened, which is also the smallest size (outer size, twips).
constexpr int kWidthTwips = 6810;
constexpr int kHeightTwips = 4485;
// Outer size at or below which the window counts as minimised and is not laid out.
constexpr int kMinimisedWidthTwips = 2400;
constexpr int kMinimisedHeightTwips = 360;
// Border and caption of a child window, for a viewer laid out outside one.
constexpr int kFrameWidthTwips = 120;
// resizeEvent adds this frame when the viewer has no QMdiSubWindow parent, and the constructor
// subtracts it so that the inner widget matches the outer opening size.
constexpr int kFrameHeightTwips = 405;
constexpr int kButtonWidthTwips = 1530;
constexpr int kButtonHeightTwips = 255;
// resizeEvent converts pixels with this factor: a 454-pixel-wide sub-window is 6810 twips, the
// opening width.
constexpr int kTwipsPerPixel = 15;

// Shown while no file is held; hasFile tests m_path, never this caption.
QString placeholder() {
    return QStringLiteral("Please select an Orvane list file.");
}

// Failure descriptions can hold file-system paths, so they go through the path conversion rather
// than a plain Latin-1 one.
QString fromEngineText(const std::string& text) {
    return fromFileSystemPath(text);
}

// 1000000 as "1,000,000".
QString grouped(std::size_t value) {
    return QString::fromStdString(groupedNumber(value));
}

} // namespace

// Every child widget and the model get this window, or the file frame, as their Qt parent, so they
// are deleted along with it.
ListViewerWindow::ListViewerWindow(Workspace& workspace, QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_model(new SortedListModel(this)),
      m_fileFrame(new QGroupBox(QStringLiteral("List file"), this)), m_shownPath(new QLabel(m_fileFrame)),
      m_countLabel(new QLabel(this)), m_separatorLabel(new QLabel(this)), m_entryList(new QListView(this)),
      m_selectButton(new LabelButton(QStringLiteral("Select list file"), this)),
      m_deleteItemsButton(new LabelButton(QStringLiteral("Delete item(s)"), this)),
      m_unselectButton(new LabelButton(QStringLiteral("Unselect item(s)"), this)),
      m_deleteFileButton(new LabelButton(QStringLiteral("Delete list file"), this)),
      m_doneButton(new LabelButton(QStringLiteral("Done"), this)) {
    setObjectName(QStringLiteral("listViewer"));
    setAcceptDrops(true); // a list file dropped here opens as "Select list file" would open it
    setWindowTitle(QStringLiteral("List file viewer"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/orvane.png")));

    // Paths are shown as they are: a file name such as "<b>x.txt" is not markup.
    for (QLabel* label : {m_shownPath, m_countLabel, m_separatorLabel}) {
        label->setTextFormat(Qt::PlainText);
    }
    m_fileFrame->setObjectName(QStringLiteral("fileFrame"));
    m_shownPath->setObjectName(QStringLiteral("shownPath"));
    m_shownPath->setText(placeholder());

    QFont underlined = font();
    underlined.setUnderline(true);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    m_countLabel->setFont(underlined);
    m_separatorLabel->setObjectName(QStringLiteral("separatorLabel"));
    m_separatorLabel->setFont(underlined);
    m_separatorLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_entryList->setObjectName(QStringLiteral("entryList"));
    m_entryList->setAccessibleName(QStringLiteral("Entries of the list file"));
    nameScrollBars(*m_entryList, m_entryList->accessibleName());
    m_entryList->setModel(m_model);
    // Extended selection lets deleteItems act on several rows; with no edit triggers the entries
    // stay read-only in the view.
    m_entryList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_entryList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_entryList->setUniformItemSizes(true);

    m_selectButton->setObjectName(QStringLiteral("selectButton"));
    m_deleteItemsButton->setObjectName(QStringLiteral("deleteItemsButton"));
    m_unselectButton->setObjectName(QStringLiteral("unselectButton"));
    m_deleteFileButton->setObjectName(QStringLiteral("deleteFileButton"));
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    // Tab: the file choice, the list, then the commands on it left to right, and "Done".
    setTabOrder(m_selectButton, m_entryList);
    setTabOrder(m_entryList, m_deleteItemsButton);
    setTabOrder(m_deleteItemsButton, m_unselectButton);
    setTabOrder(m_unselectButton, m_deleteFileButton);
    setTabOrder(m_deleteFileButton, m_doneButton);
    connect(m_selectButton, &LabelButton::clicked, this, &ListViewerWindow::selectListFile);
    connect(m_deleteItemsButton, &LabelButton::clicked, this, &ListViewerWindow::deleteItems);
    connect(m_unselectButton, &LabelButton::clicked, this, &ListViewerWindow::unselectItems);
    connect(m_deleteFileButton, &LabelButton::clicked, this, &ListViewerWindow::deleteListFile);
    connect(m_doneButton, &LabelButton::clicked, this, &ListViewerWindow::done);

    // The inner size is the outer opening size less the frame: 6810 x 4485 twips becomes 6690 x
    // 4080. layoutFor then places the children before any resize event arrives.
    resize(twips(kWidthTwips - kFrameWidthTwips), twips(kHeightTwips - kFrameHeightTwips));
    layoutFor(kWidthTwips, kHeightTwips);
}

ListViewerWindow::~ListViewerWindow() = default;

ListViewerWindow* ListViewerWindow::open(Workspace& workspace) {
    auto* viewer = new ListViewerWindow(workspace);
    QMdiSubWindow* window = workspace.mdiArea()->addSubWindow(viewer);
    // The minimum equals the opening size, so the sub-window cannot shrink below the size the
    // layout is built for.
    window->setMinimumSize(twips(kWidthTwips), twips(kHeightTwips));
    window->resize(twips(kWidthTwips), twips(kHeightTwips));
    window->show();
    keepInsideWorkArea(*window);
    return viewer;
}

ListViewerWindow::FillResult ListViewerWindow::openFilled(Workspace& workspace, const QString& path,
                                                          std::size_t capacity, EmptyListTest emptyListTest) {
    // The viewer is opened before the load, so it exists, and is named in the result, even when
    // the load fails.
    return open(workspace)->fill(path, capacity, emptyListTest);
}

// Unlike openChosenList, this checks no open lists and shows no message: on failure it returns the
// status and error, which loadFailureMessage can turn into text.
ListViewerWindow::FillResult ListViewerWindow::fill(const QString& path, std::size_t capacity,
                                                    EmptyListTest emptyListTest) {
    FillResult result;
    result.viewer = this;
    LoadOutcome outcome = readList(path, capacity);
    result.status = outcome.status;
    result.error = std::move(outcome.error);
    if (outcome.status != LoadStatus::Loaded) {
        return result;
    }
    const ListSeparator separator = outcome.list.separator();
    // With EmptyListTest::Apply, an empty file keeps its path held, so hasFile is true, but shows
    // no entries or count; without the test, an empty list is shown like any other.
    if (emptyListTest == EmptyListTest::Apply && (outcome.list.isEmptyList() || outcome.list.size() == 0)) {
        result.emptyList = true;
        m_model->clear();
        m_countLabel->clear();
        setHeldPath(path);
    } else {
        showList(path, std::move(outcome.list));
    }
    // Shown in both branches; the separator was read before the list could be moved away.
    showSeparator(separator);
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        m_workspace.mdiArea()->setActiveSubWindow(window);
    }
    return result;
}

// Returns an empty string for Loaded. For TooManyEntries with a capacity of 1000000, both
// sentences read "1,000,000".
QString ListViewerWindow::loadFailureMessage(const QString& path, const FillResult& result,
                                             std::size_t capacity) {
    switch (result.status) {
    case LoadStatus::CannotRead:
        return result.error ? fromEngineText(result.error->describe("Cannot read"))
                            : QStringLiteral("Cannot read ") + path;
    case LoadStatus::TooManyEntries:
        return twoSentences(QStringLiteral("The list file ") + path + QStringLiteral(" holds more than ") +
                                grouped(capacity) + QStringLiteral(" entries."),
                            QStringLiteral("A list viewer shows at most ") + grouped(capacity) +
                                QStringLiteral(" entries; nothing was loaded."));
    case LoadStatus::Cancelled:
        // The length is passed explicitly because the text is a string_view and may have no
        // terminating null.
        return QString::fromLatin1(listtext::kCanceledByUser.data(),
                                   static_cast<qsizetype>(listtext::kCanceledByUser.size()));
    case LoadStatus::Loaded:
        break;
    }
    return {};
}

QString ListViewerWindow::heldPath() const {
    return m_path;
}

// Empty while no file is held, otherwise one Viewer entry with the full held path.
std::vector<ListHoldingWindow::HeldList> ListViewerWindow::heldLists() const {
    if (!hasFile()) {
        return {};
    }
    return {HeldList{Role::Viewer, heldPath()}};
}

bool ListViewerWindow::hasFile() const {
    return !m_path.isEmpty();
}

// The caption gets a shortened form; m_path keeps the full path used for file operations and
// open-list checks.
void ListViewerWindow::setHeldPath(const QString& path) {
    m_path = path;
    m_shownPath->setText(shortenedShownPath(path));
}

void ListViewerWindow::showNoFile() {
    m_model->clear();
    m_path.clear();
    m_separator = ListSeparator::OnePerLine;
    m_shownPath->setText(placeholder());
    m_countLabel->clear();
    m_separatorLabel->clear();
}

void ListViewerWindow::showSeparator(ListSeparator separator) {
    m_separator = separator;
    m_separatorLabel->setText(QString::fromLatin1(separatorDisplayText(separator)));
}

// The identity is kept before the list is moved, and deleteItems hands it to rewriteListFile.
void ListViewerWindow::showList(const QString& path, ListContents list) {
    setHeldPath(path);
    m_fileIdentity = list.fileIdentity();
    m_model->setList(std::move(list));
    m_countLabel->setText(QString::fromStdString(countLabel(m_model->entryCount())));
}

// The job scope lasts only for this load, with no Escape-hint callback; the loader gets the job's
// step hook.
LoadOutcome ListViewerWindow::readList(const QString& path, std::size_t capacity) {
    JobScope job(m_workspace, nullptr);
    const std::string file = toFileSystemPath(path);
    return guardedLoad(file, [&] { return loadListFile(file, capacity, job.stepHook()); });
}

void ListViewerWindow::selectListFile() {
    const BusyScope busy(m_workspace);
    Prompter& prompter = m_workspace.prompter();
    const std::optional<QString> chosen =
        prompter.openFile(this, listFileDialogTitle(), listFileDialogFilter(), QString());
    // A cancelled dialog or an empty name leaves the viewer as it was.
    if (!chosen || chosen->isEmpty()) {
        return;
    }
    openChosenList(*chosen);
}

void ListViewerWindow::openChosenList(const QString& chosen) {
    Prompter& prompter = m_workspace.prompter();
    if (refuseWhenListIsOpen(prompter, ListChange::OpenInViewer, findOpenList(m_workspace, chosen, true))) {
        return;
    }

    // Read first: a file that cannot be loaded, or a load stopped with Escape, leaves the viewer
    // showing what it showed.
    LoadOutcome outcome = readList(chosen, kViewerListCapacity);
    if (outcome.status != LoadStatus::Loaded) {
        FillResult failed;
        failed.status = outcome.status;
        failed.error = std::move(outcome.error);
        prompter.message(loadFailureMessage(chosen, failed, kViewerListCapacity), MessageIcon::Warning);
        return;
    }
    const ListSeparator separator = outcome.list.separator();
    // An empty file is dropped entirely here, unlike fill's empty branch, which keeps the path.
    if (outcome.list.isEmptyList() || outcome.list.size() == 0) {
        showNoFile();
        prompter.message(
            QStringLiteral("The database selected is empty. This file has not been generated by the Orvane"),
            MessageIcon::Warning);
    } else {
        showList(chosen, std::move(outcome.list));
    }
    // This runs after showNoFile, which cleared the separator, so the separator found in the empty
    // file still shows.
    showSeparator(separator);
}

void ListViewerWindow::deleteItems() {
    const BusyScope busy(m_workspace);
    Prompter& prompter = m_workspace.prompter();
    if (!hasFile()) {
        prompter.message(QStringLiteral("There is no list file loaded."), MessageIcon::None);
        return;
    }
    std::size_t selected = 0;
    // One mark per entry, with the number selected counted into selected. The all-selected check
    // runs first, so with 0 entries and 0 selected the "all items" message appears. With 5
    // entries, 5 or 0 selected is refused and 2 goes on.
    const std::vector<char> marks = selectedRows(*m_entryList, m_model->entryCount(), selected);
    if (selected == m_model->entryCount()) {
        prompter.message(twoSentences(QStringLiteral("You have selected all items in the list."),
                                      QStringLiteral("Unselect at least 1 item, or delete the entire list "
                                                     "using the appropriate button.")),
                         MessageIcon::None);
        return;
    }
    if (selected == 0) {
        prompter.message(QStringLiteral("You need to select at least 1 item before proceeding."),
                         MessageIcon::None);
        return;
    }
    // The open-list check and the rewrite both use this full held path.
    const QString path = heldPath();
    if (refuseWhenListIsOpen(prompter, ListChange::ModifyFromViewer,
                             findOpenList(m_workspace, path, false))) {
        return;
    }
    if (!prompter.askYesNo(QStringLiteral("Are you sure to delete the selected ") +
                           QString::number(selected) + QStringLiteral(" item(s) of the list?"))) {
        return;
    }

    // The file is rewritten before the list changes, so a failed write leaves both as they were.
    if (!rewriteListFile(prompter, path, m_model->formatRemaining(marks, m_separator), m_fileIdentity)) {
        return;
    }
    // The same marks that built the rewritten text remove the rows, so the file and the model drop
    // the same entries.
    m_model->removeMarked(marks);
    m_countLabel->setText(QString::fromStdString(countLabel(m_model->entryCount())));
}

void ListViewerWindow::unselectItems() {
    const BusyScope busy(m_workspace);
    Prompter& prompter = m_workspace.prompter();
    if (!hasFile()) {
        prompter.message(QStringLiteral("There is no list file loaded."), MessageIcon::None);
        return;
    }
    if (prompter.askYesNo(QStringLiteral("Are you sure to unselect all item(s) of the list?"))) {
        // Only the view's selection is cleared; the file and the model are untouched.
        m_entryList->clearSelection();
    }
}

void ListViewerWindow::deleteListFile() {
    const BusyScope busy(m_workspace);
    Prompter& prompter = m_workspace.prompter();
    if (!hasFile()) {
        prompter.message(QStringLiteral("There is no selected list file to delete."), MessageIcon::None);
        return;
    }
    const QString path = heldPath();
    if (refuseWhenListIsOpen(prompter, ListChange::DeleteFromViewer,
                             findOpenList(m_workspace, path, false))) {
        return;
    }
    if (!confirmAndRemoveListFile(prompter, path)) {
        return;
    }
    // Reached only when confirmAndRemoveListFile returns true; on any other outcome the viewer
    // keeps showing the list.
    showNoFile();
}

void ListViewerWindow::done() {
    closeChildWindow(*this);
}

void ListViewerWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Without this acceptance the drop is not offered, so dropEvent sees only data that
    // droppedListFile accepted at entry.
    if (droppedListFile(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void ListViewerWindow::dropEvent(QDropEvent* event) {
    const std::optional<QString> path = droppedListFile(event->mimeData());
    if (!path) {
        return;
    }
    // The drop is accepted before opening, so the drag source sees it accepted even if
    // openChosenList then refuses or fails to load.
    event->acceptProposedAction();
    const BusyScope busy(m_workspace);
    openChosenList(*path);
}

void ListViewerWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    int width = 0;
    int height = 0;
    // Inside a sub-window the outer size is measured directly: 500 x 320 pixels is 7500 x 4800
    // twips. A viewer without one adds the frame: 446 x 272 pixels gives 6810 x 4485.
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (window->isMinimized()) {
            return;
        }
        width = window->width() * kTwipsPerPixel;
        height = window->height() * kTwipsPerPixel;
    } else {
        width = event->size().width() * kTwipsPerPixel + kFrameWidthTwips;
        height = event->size().height() * kTwipsPerPixel + kFrameHeightTwips;
    }
    // Skipped only when both bounds hold: a 160 x 24-pixel window is 2400 x 360 twips and is not
    // laid out.
    if (height <= kMinimisedHeightTwips && width <= kMinimisedWidthTwips) {
        return;
    }
    // Clamped to the opening size, so a 300-pixel-wide window (4500 twips) is laid out at 6810.
    layoutFor(std::max(width, kWidthTwips), std::max(height, kHeightTwips));
}

// Positions at the window's outer size (twips): the list and the file frame stretch, the separator
// label keeps to the right edge, the commands keep to the bottom, "Delete list file" stays centred.
void ListViewerWindow::layoutFor(int w, int h) {
    // At w = 6810 and h = 4485, the frame and the list are 6435 wide and the list is 2010 high;
    // the first command row sits at 3360.
    m_fileFrame->setGeometry(twipsRect(120, 90, w - 375, 675));
    m_shownPath->setGeometry(twipsRect(90, 300, w - 555, kButtonHeightTwips));
    m_countLabel->setGeometry(twipsRect(180, 840, 3360, kButtonHeightTwips));
    // The separator label's right edge is w - 315, keeping it at the right for every width.
    m_separatorLabel->setGeometry(twipsRect(w - 3210, 840, 2895, kButtonHeightTwips));
    m_entryList->setGeometry(twipsRect(120, 1110, w - 375, h - 2475));
    m_deleteItemsButton->setGeometry(twipsRect(120, h - 1125, kButtonWidthTwips, kButtonHeightTwips));
    m_unselectButton->setGeometry(twipsRect(120, h - 765, kButtonWidthTwips, kButtonHeightTwips));
    // Centred: at w = 6810 the button starts at (6810 - 1530) / 2 = 2640.
    m_deleteFileButton->setGeometry(
        twipsRect((w - kButtonWidthTwips) / 2, h - 765, kButtonWidthTwips, kButtonHeightTwips));
    m_doneButton->setGeometry(twipsRect(w - 1770, h - 765, kButtonWidthTwips, kButtonHeightTwips));
    // "Select list file" shares Done's column, so both keep a right edge of w - 240.
    m_selectButton->setGeometry(twipsRect(w - 1770, h - 1095, kButtonWidthTwips, kButtonHeightTwips));
}

} // namespace orvane::gui
