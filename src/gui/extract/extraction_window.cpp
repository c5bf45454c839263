/*
 * Runs the extraction child window. find and open keep one instance in the MDI area, and
 * openForFile and openForDirectory then set the mode and ask for the source. A source comes from
 * the prompter's dialogs or from a drop; it is kept in m_selection and shown in the path label.
 * createOutputFile builds an ExtractionRequest from the controls and runs an ExtractionRun with
 * this window as its view, so the run calls back offerOutput and stepShown. JobScope::isRunning
 * blocks drops, new jobs and closing while a job is under way. seeOutput opens the written list in
 * a viewer and reports a failed fill.
 */
#include "gui/extract/extraction_window.h"

#include "engine/lists/list_file.h"
#include "gui/common/busy_scope.h"
#include "gui/common/child_window.h"
#include "gui/common/job_scope.h"
#include "gui/common/prompter.h"
#include "gui/common/workspace.h"
#include "gui/extract/extraction_run.h"
#include "gui/lists/list_text.h"
#include "gui/lists/open_list_messages.h"
#include "gui/lists/open_lists.h"
#include "gui/viewer/list_viewer_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QRadioButton>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace orvane::gui {

namespace {

QString noJobPerformed() {
    return QStringLiteral("No job performed.");
}

// The reading errors that mean "the file is busy": another program holds it with a lock.
bool isBusyReason(const std::string& reason) {
    // The reason is compared with the text that strerror gives for each code. Only a reason
    // spelled exactly as the C library's text counts as busy.
    for (const int error : {EBUSY, ETXTBSY, EAGAIN}) {
        if (reason == std::strerror(error)) {
            return true;
        }
    }
    return false;
}

bool isMissingReason(const std::string& reason) {
    return reason == std::strerror(ENOENT) || reason == std::strerror(ENOTDIR);
}

// The message for a see-output viewer that could not be filled (the viewer stays open and empty).
void reportViewerFailure(Prompter& prompter, const QString& path,
                         const ListViewerWindow::FillResult& result) {
    const std::string reason = result.error ? result.error->reason : std::string();
    // Every status other than CannotRead gets the viewer's own message as a warning. A read
    // failure is then sorted into busy, missing (or with no error recorded) and any other cause.
    if (result.status != LoadStatus::CannotRead) {
        prompter.message(ListViewerWindow::loadFailureMessage(path, result, kExtractionViewCapacity),
                         MessageIcon::Warning);
    } else if (isBusyReason(reason)) {
        prompter.message(twoSentences(QStringLiteral("The file is already open in another program."),
                                      QStringLiteral("Close the file in the other program and start "
                                                     "extracting again.")),
                         MessageIcon::Warning);
    } else if (!result.error || isMissingReason(reason)) {
        prompter.message(QStringLiteral("The File was not found. It has probably been deleted."),
                         MessageIcon::Error);
    } else {
        // It is there but cannot be read (no permission, a folder of that name...): say why.
        prompter.message(ListViewerWindow::loadFailureMessage(path, result, kExtractionViewCapacity),
                         MessageIcon::Error);
    }
}

// Moves the child window that hosts `content` back into the visible workspace when it lies partly
// outside it (new child windows are placed one step down and right of the last).
void keepInsideWorkspace(Workspace& workspace, QWidget* content) {
    QMdiArea* area = workspace.mdiArea();
    auto* sub = content != nullptr ? qobject_cast<QMdiSubWindow*>(content->parentWidget()) : nullptr;
    if (area == nullptr || sub == nullptr) {
        return;
    }
    const QRect inside = area->viewport()->rect();
    QRect placed = sub->geometry();
    // The left edge is clamped so the right edge fits: in an 800-wide viewport, a 300-wide window
    // at 600 moves to 800 - 300 = 500. A window wider than the area goes to 0 and keeps its left
    // edge visible.
    placed.moveLeft(std::max(0, std::min(placed.left(), inside.right() + 1 - placed.width())));
    placed.moveTop(std::max(0, std::min(placed.top(), inside.bottom() + 1 - placed.height())));
    if (placed != sub->geometry()) {
        sub->move(placed.topLeft());
    }
}

// The one local file or folder a drag carries, or nothing.
std::optional<QString> droppedPath(const QMimeData* data) {
    // Several URLs, or one that is not a local file, refuse the drag.
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().front().isLocalFile()) {
        return std::nullopt;
    }
    return QDir::toNativeSeparators(data->urls().front().toLocalFile());
}

} // namespace

ExtractionWindow::ExtractionWindow(Workspace& workspace, QWidget* parent)
    : QWidget(parent), m_workspace(workspace) {
    setUpLook();
    buildSourceRow();
    buildOptions();
    buildModeAndStatus();
    buildCommands();
    buildProgressStrip();
    connectControls();
    setTabOrder();
    setAcceptDrops(true);

    // Opening: single-file mode (whose layout the initial states show), ";" and "one per line".
    applyModeLayout(ExtractionMode::SingleFile);
    showReadingOptions();
    setClientHeight(kIdleHeightTwips);
}

ExtractionWindow::~ExtractionWindow() = default;

ExtractionWindow* ExtractionWindow::find(Workspace& workspace) {
    QMdiArea* area = workspace.mdiArea();
    if (area == nullptr) {
        return nullptr;
    }
    // The first extraction window in creation order is returned; open only creates one when none
    // is found.
    for (QMdiSubWindow* window : area->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* extraction = qobject_cast<ExtractionWindow*>(window->widget())) {
            return extraction;
        }
    }
    return nullptr;
}

ExtractionWindow* ExtractionWindow::open(Workspace& workspace) {
    ExtractionWindow* window = find(workspace);
    if (window == nullptr) {
        // The window is made without a parent, and addSubWindow puts it inside a QMdiSubWindow.
        // Later code finds that sub-window through parentWidget. With WA_DeleteOnClose set,
        // closing deletes both, so find no longer sees them.
        window = new ExtractionWindow(workspace);
        // Fixed size: a title with the close box only.
        QMdiSubWindow* sub = workspace.mdiArea()->addSubWindow(
            window, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
        sub->setObjectName(QStringLiteral("extractionSubWindow"));
        sub->setAttribute(Qt::WA_DeleteOnClose);
        window->setClientHeight(kIdleHeightTwips);
        window->m_modeList->setFocus(); // where the keyboard starts once the window is shown
    }
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    // A sub-window not yet shown is one just created; only then is it moved into the work area, so
    // an existing window keeps where the user left it.
    const bool placed = sub->isVisible();
    sub->show();
    if (!placed) {
        keepInsideWorkArea(*sub);
    }
    workspace.mdiArea()->setActiveSubWindow(sub);
    return window;
}

ExtractionWindow* ExtractionWindow::openForFile(Workspace& workspace) {
    ExtractionWindow* window = open(workspace);
    // selectMode clears the selection, so a cancelled dialog leaves no source chosen.
    window->selectMode(ExtractionMode::SingleFile);
    window->chooseSource();
    return window;
}

ExtractionWindow* ExtractionWindow::openForDirectory(Workspace& workspace) {
    ExtractionWindow* window = open(workspace);
    window->selectMode(ExtractionMode::Directory);
    window->chooseSource();
    return window;
}

bool ExtractionWindow::isRunning() const {
    return JobScope::isRunning();
}

void ExtractionWindow::selectMode(ExtractionMode mode) {
    // None is ignored: the current mode and selection stay.
    if (mode == ExtractionMode::None) {
        return;
    }
    m_mode = mode;
    // The combo items must carry the mode's int value as their data for findData to find them.
    m_modeList->setCurrentIndex(m_modeList->findData(static_cast<int>(mode)));
    applyModeLayout(mode);
    setSelection(QString());
}

void ExtractionWindow::setSelection(const QString& selection) {
    m_selection = selection;
    m_sourcePathLabel->setText(fittedShownPath(selection));
}

void ExtractionWindow::setReadingOptions(const ReadingOptions& options) {
    m_reading = options;
    showReadingOptions();
}

void ExtractionWindow::chooseSource() {
    setSeeOutputVisible(false);
    Prompter& prompter = m_workspace.prompter();
    if (m_mode == ExtractionMode::Directory) {
        const std::optional<QString> folder = prompter.chooseFolder(
            this, QStringLiteral("Please select the directory where the desired files are located."));
        if (folder && !folder->isEmpty()) {
            // A folder is stored in the form directorySelection gives it, while a file is stored
            // as the dialog returned it.
            setSelection(fromFileSystemPath(directorySelection(toFileSystemPath(*folder))));
        }
    } else {
        const std::optional<QString> file = prompter.openFile(
            this, QStringLiteral("Open source file"), QStringLiteral("All Files (*.*)|*.*"), QString());
        if (file && !file->isEmpty()) {
            setSelection(*file);
        }
    }
    // The result lines are reset even when the dialog was cancelled.
    m_resultLabel->setText(noJobPerformed());
    m_resultDetailLabel->clear();
}

bool ExtractionWindow::chooseDropped(const QString& path) {
    const QFileInfo dropped(path);
    // A path that no longer exists, or any drop while a job runs, changes nothing and reports
    // false, so the drop is not accepted.
    if (JobScope::isRunning() || path.isEmpty() || !dropped.exists()) {
        return false;
    }
    if (!dropped.isDir() && !dropped.isFile()) {
        return false; // a pipe, a device...: nothing the job can read
    }
    const bool folder = dropped.isDir();
    setSeeOutputVisible(false);
    selectMode(folder ? ExtractionMode::Directory : ExtractionMode::SingleFile);
    setSelection(folder ? fromFileSystemPath(directorySelection(toFileSystemPath(path))) : path);
    m_resultLabel->setText(noJobPerformed());
    m_resultDetailLabel->clear();
    return true;
}

void ExtractionWindow::dragEnterEvent(QDragEnterEvent* event) {
    const std::optional<QString> path = droppedPath(event->mimeData());
    // Existence is not checked here. A path that vanished before the drop is refused by
    // chooseDropped.
    if (path && !JobScope::isRunning()) {
        event->acceptProposedAction();
    }
}

void ExtractionWindow::dropEvent(QDropEvent* event) {
    const std::optional<QString> path = droppedPath(event->mimeData());
    if (path && chooseDropped(*path)) {
        event->acceptProposedAction();
    }
}

ExtractionRequest ExtractionWindow::jobRequest() const {
    ExtractionRequest request;
    request.mode = m_mode;
    request.selection = toFileSystemPath(m_selection);
    request.deleteDoubles = m_deleteDoublesBox->isChecked();
    // Without the option checked, the request keeps its default separator. Item 1 means comma, and
    // any other item means semicolon.
    if (m_useSeparatorButton->isChecked()) {
        request.separator =
            m_separatorList->currentIndex() == 1 ? ListSeparator::Comma : ListSeparator::Semicolon;
    }
    request.domainsPath =
        toFileSystemPath(QDir(m_workspace.programFolder()).filePath(QStringLiteral("domains.ini")));
    request.reading = m_reading;
    // With the strict check, the end message offers the candidates it left out.
    request.collectRejected = m_reading.strictCheck;
    return request;
}

bool ExtractionWindow::refuseWhenOutputIsOpen() {
    // The list file the job would build must not be open in another window. With nothing chosen
    // there is nothing to compare: the job itself reports the missing choice.
    if (m_selection.isEmpty()) {
        return false;
    }
    // The output path is worked out from the mode and the selection, so that it can be checked
    // against open lists.
    const QString target = fromFileSystemPath(extractionOutputPath(m_mode, toFileSystemPath(m_selection)));
    return refuseWhenListIsOpen(m_workspace.prompter(), ListChange::BuildList,
                                findOpenList(m_workspace, target, false));
}

void ExtractionWindow::createOutputFile() {
    if (JobScope::isRunning() || refuseWhenOutputIsOpen()) {
        return;
    }
    setSeeOutputVisible(false);
    // The run lives only for this call. run returns once the window is idle again, and in the
    // meantime it calls back this window as its view.
    ExtractionRun(*this, m_workspace).run(jobRequest());
}

void ExtractionWindow::seeOutput() {
    const BusyScope busy(m_workspace);
    const ListViewerWindow::FillResult result = ListViewerWindow::openFilled(
        m_workspace, m_outputPath, kExtractionViewCapacity, ListViewerWindow::EmptyListTest::Skip);
    // A null viewer is tolerated: keepInsideWorkspace returns without moving anything.
    keepInsideWorkspace(m_workspace, result.viewer);
    if (result.status != LoadStatus::Loaded) {
        reportViewerFailure(m_workspace.prompter(), m_outputPath, result);
    }
}

void ExtractionWindow::declineOutput() {
    setSeeOutputVisible(false);
}

void ExtractionWindow::closeWindow() {
    closeChildWindow(*this);
}

void ExtractionWindow::closeEvent(QCloseEvent* event) {
    // A job runs to its end (or its cancel) before the window may go.
    if (JobScope::isRunning()) {
        // Ignoring the event keeps both the window and its sub-window open.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ExtractionWindow::offerOutput(const std::string& outputPath) {
    m_outputPath = fromFileSystemPath(outputPath);
    // The beep comes first, then the see-output controls appear; m_outputPath is what seeOutput
    // will open.
    QApplication::beep();
    setSeeOutputVisible(true);
}

void ExtractionWindow::stepShown(const StageInfo& stage, std::uint64_t done) {
    // Without a listener set, the step is simply not reported.
    if (m_stepListener) {
        m_stepListener(stage, done);
    }
}

} // namespace orvane::gui
