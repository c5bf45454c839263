/*
 * Runs the list cleaner window, where the user picks a list file and its checks and then runs
 * Check. check() reads the list inside a JobScope and runs checkList, passing a progress object
 * that updates the status line and the progress bar. On success it keeps the result, the list
 * contents and the checked path as shared state. apply() and saveReport() act only on that kept
 * state, and apply() clears it after writing. The findings model, shown through a sorting proxy,
 * holds the user's ticks. changesOf() reduces the model's applied view to the counts that the
 * summary and the confirmation show.
 */
#include "gui/cleaner/list_cleaner_window.h"

#include "gui/common/csv_destination.h"

#include "engine/common/file_io.h"
#include "engine/common/number_text.h"
#include "gui/cleaner/cleaning_findings_model.h"
#include "gui/cleaner/cleaning_progress.h"
#include "gui/common/busy_scope.h"
#include "gui/common/child_window.h"
#include "gui/common/job_scope.h"
#include "gui/common/prompter.h"
#include "gui/common/workspace.h"
#include "gui/lists/dropped_list_file.h"
#include "gui/lists/guarded_load.h"
#include "gui/lists/list_text.h"
#include "gui/lists/open_list_messages.h"
#include "gui/lists/open_lists.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDropEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <algorithm>
#include <climits>

namespace orvane::gui {

namespace {

// The window's size in its child window: it fits a 1024 x 768 screen's work area with room to spare.
constexpr int kWidth = 860;
constexpr int kHeight = 590;

QString grouped(std::size_t value) {
    return QString::fromStdString(groupedNumber(value));
}

QString fromEngine(const std::string& text) {
    return fromFileSystemPath(text);
}

// The explicit length means the text needs no terminating null.
QString idle() {
    return QString::fromLatin1(listtext::kIdle.data(), static_cast<qsizetype>(listtext::kIdle.size()));
}

QString canceledByUser() {
    return QString::fromLatin1(listtext::kCanceledByUser.data(),
                               static_cast<qsizetype>(listtext::kCanceledByUser.size()));
}

// The entries that applying drops and fixes (an entry counts once, whatever number of findings it has).
struct Changes {
    std::size_t dropped = 0;
    std::size_t fixed = 0;
};

// Counts distinct entries by comparing each finding's entry with the last one counted for the same
// verdict, so an entry counts once only when its findings of that verdict follow one another. For
// example, the findings (4 Dropped, 4 Dropped, 7 Fixed, 9 Dropped) give 2 dropped and 1 fixed.
Changes changesOf(const CleanResult& applied) {
    Changes changes;
    // SIZE_MAX stands for "no entry counted yet", so the first finding of each verdict always
    // counts.
    std::size_t lastDropped = SIZE_MAX;
    std::size_t lastFixed = SIZE_MAX;
    for (const CleanFinding& finding : applied.findings) {
        if (finding.verdict == CleanVerdict::Dropped && finding.entry != lastDropped) {
            ++changes.dropped;
            lastDropped = finding.entry;
        } else if (finding.verdict == CleanVerdict::Fixed && finding.entry != lastFixed) {
            ++changes.fixed;
            lastFixed = finding.entry;
        }
    }
    return changes;
}

} // namespace

ListCleanerWindow::ListCleanerWindow(Workspace& workspace, QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_findings(new CleaningFindingsModel(this)),
      m_sorted(new QSortFilterProxyModel(this)) {
    setObjectName(QStringLiteral("listCleaner"));
    setWindowTitle(QStringLiteral("List cleaner"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/orvane.png")));
    // The controls must exist before the tab order, the event filter and the counts below use
    // them.
    buildControls();
    orderTabs();
    // Without this filter, Space would reach the table's own key handling instead of ticking the
    // row's address.
    m_table->installEventFilter(this);
    // With no result yet, this blanks every count label.
    showCounts();
    setStatus(
        QStringLiteral("Choose a list file and its checks, then Check. Nothing is written until Apply."));
    setAcceptDrops(true); // a list file dropped on the window becomes the list to check
}

ListCleanerWindow::~ListCleanerWindow() = default;

// The work area gives a new child window the size its content asks for: the window's own size, not
// the layout's smallest, which squeezes the table's detail column.
QSize ListCleanerWindow::sizeHint() const {
    // expandedTo keeps the larger value of each dimension: a layout hint of 700 x 620 becomes 860
    // x 620.
    return QWidget::sizeHint().expandedTo(QSize(kWidth, kHeight));
}

ListCleanerWindow* ListCleanerWindow::showInstance(Workspace& workspace) {
    QMdiArea* area = workspace.mdiArea();
    // An open cleaner is brought to the front rather than a second one being made, so at most one
    // exists while windows are opened only through this function.
    for (QMdiSubWindow* window : area->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* cleaner = qobject_cast<ListCleanerWindow*>(window->widget())) {
            // show() alone would leave a minimized child window minimized.
            if (window->isMinimized()) {
                window->showNormal();
            } else {
                window->show();
            }
            area->setActiveSubWindow(window);
            return cleaner;
        }
    }
    auto* cleaner = new ListCleanerWindow(workspace);
    QMdiSubWindow* window = area->addSubWindow(cleaner);
    // Closing the child window deletes it, and the cleaner inside it along with it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    keepInsideWorkArea(*window);
    area->setActiveSubWindow(window);
    // Only a newly made window moves the focus; a window already open keeps its own.
    cleaner->m_chooseListButton->setFocus();
    return cleaner;
}

void ListCleanerWindow::setListPath(const QString& path) {
    m_listField->setText(path);
    m_listField->setToolTip(path);
}

void ListCleanerWindow::chooseList() {
    // The busy scope holds the wait cursor and "Working..." while the dialog is open.
    const BusyScope busy(m_workspace);
    const std::optional<QString> chosen =
        m_workspace.prompter().openFile(this, listFileDialogTitle(), listFileDialogFilter(), {});
    // A cancelled dialog or an empty answer leaves the previous path in the field.
    if (chosen && !chosen->isEmpty()) {
        setListPath(*chosen);
    }
}

void ListCleanerWindow::chooseExclusions() {
    const BusyScope busy(m_workspace);
    const std::optional<QString> chosen =
        m_workspace.prompter().openFile(this, QStringLiteral("Open exclusion file"),
                                        QStringLiteral("Exclusion files (*.txt)|*.txt|All files (*)|*"), {});
    if (chosen && !chosen->isEmpty()) {
        m_excludeField->setText(*chosen);
    }
}

CleanOptions ListCleanerWindow::chosenOptions() const {
    CleanOptions options;
    options.strict = m_strictCheck->isChecked();
    options.roles = m_rolesCheck->isChecked();
    options.disposable = m_disposableCheck->isChecked();
    // With typos unticked, options.typos keeps its default value.
    if (m_typosCheck->isChecked()) {
        options.typos = m_typosFix->isChecked() ? TypoMode::Fix : TypoMode::Report;
    }
    // The exclusion path is passed only when its check is ticked; text left in the field is
    // otherwise ignored.
    if (m_excludeCheck->isChecked()) {
        options.excludePath = toFileSystemPath(m_excludeField->text());
    }
    options.mx = m_mxCheck->isChecked();
    options.dns.server = m_dnsServerField->text().trimmed().toStdString();
    options.dataFolder = toFileSystemPath(m_workspace.programFolder());
    return options;
}

// The tests run in order, so only the first refusal is shown. For example, with only the exclusion
// check ticked and its field empty, the second test passes because the check is ticked, and the
// third refuses.
std::optional<QString> ListCleanerWindow::refusal() const {
    if (m_listField->text().isEmpty()) {
        return QStringLiteral("Please choose the list file to check.");
    }
    const CleanOptions options = chosenOptions();
    // The exclusion check is read from its box, not from options.excludePath, because that path is
    // empty until a file is chosen.
    if (!options.strict && !options.roles && !options.disposable && options.typos == TypoMode::Off &&
        !m_excludeCheck->isChecked() && !options.mx) {
        return QStringLiteral("Please choose at least one check.");
    }
    if (m_excludeCheck->isChecked() && m_excludeField->text().isEmpty()) {
        return QStringLiteral("Please choose the exclusion file.");
    }
    return std::nullopt;
}

void ListCleanerWindow::check() {
    Prompter& prompter = m_workspace.prompter();
    // The request is refused before any job starts, so a refusal leaves the previous result in
    // place.
    if (const std::optional<QString> reason = refusal()) {
        prompter.message(*reason, MessageIcon::None);
        return;
    }
    JobScope job(m_workspace, [this](bool shown) { showEscapeHint(shown); });
    // The old result is dropped before reading, so a read or check that fails leaves Apply and
    // Save report disabled.
    forgetResult();
    std::optional<ListContents> list = readList(job);
    if (!list) {
        m_progressBar->hide();
        return;
    }
    const CleanOptions options = chosenOptions();
    CleaningProgress progress(
        job, [this](const QString& text) { setStatus(text); },
        [this](std::uint64_t maximum) { showProgress(maximum); },
        [this](std::uint64_t value) {
            // QProgressBar takes an int, so a larger count is shown as INT_MAX.
            m_progressBar->setValue(static_cast<int>(std::min<std::uint64_t>(value, INT_MAX)));
        });
    CleanResult result;
    // ran is false when the guard reports that the check did not run to its end; the second
    // callable words the message from its reason.
    const bool ran = job.guard([&] { result = checkList(*list, options, progress); },
                               [](const QString& reason) {
                                   return QStringLiteral("The check stopped: ") + reason + QLatin1Char('.');
                               });
    m_progressBar->hide();
    if (!ran) {
        setStatus(idle());
        return;
    }
    // Each outcome ends the job itself before the status or message changes.
    switch (result.outcome) {
    case CleanOutcome::Cancelled:
        job.reportCancel();
        job.end();
        setStatus(canceledByUser());
        return;
    case CleanOutcome::Failed:
        job.end();
        prompter.message(fromEngine(result.message), MessageIcon::Warning);
        setStatus(idle());
        return;
    case CleanOutcome::Done:
        break;
    }
    job.end();
    // The path is taken from the field now, so editing the field later does not change the file
    // that Apply writes or that the report is named after.
    m_checkedPath = m_listField->text();
    showResult(std::move(result), std::move(*list));
}

// Reads the list to check; a list that cannot be read is reported, a read stopped by Escape too.
std::optional<ListContents> ListCleanerWindow::readList(JobScope& job) {
    const QString path = m_listField->text();
    const std::string file = toFileSystemPath(path);
    setStatus(QStringLiteral("Reading the list file..."));
    LoadOutcome outcome =
        guardedLoad(file, [&] { return loadListFile(file, kOperationTableCapacity, job.stepHook()); });
    Prompter& prompter = m_workspace.prompter();
    switch (outcome.status) {
    case LoadStatus::Loaded:
        return std::move(outcome.list);
    case LoadStatus::Cancelled:
        job.reportCancel();
        job.end();
        setStatus(canceledByUser());
        break;
    case LoadStatus::CannotRead:
        job.end();
        // The error's own description is preferred; a plain "Cannot read" with the path is the
        // fallback.
        prompter.message(outcome.error ? fromEngine(outcome.error->describe("Cannot read"))
                                       : QStringLiteral("Cannot read ") + path,
                         MessageIcon::Warning);
        setStatus(idle());
        break;
    case LoadStatus::TooManyEntries:
        job.end();
        prompter.message(twoSentences(QStringLiteral("The list file ") + path +
                                          QStringLiteral(" holds more than ") +
                                          grouped(kOperationTableCapacity) + QStringLiteral(" entries."),
                                      QStringLiteral("Nothing was checked.")),
                         MessageIcon::Warning);
        setStatus(idle());
        break;
    }
    // Every case except Loaded has already ended the job and set the status, so check() only has
    // to hide the progress bar.
    return std::nullopt;
}

void ListCleanerWindow::showResult(CleanResult result, ListContents list) {
    // The result is stored before showCounts and showSummary run, because both read m_result.
    m_list = std::move(list);
    m_result = std::move(result);
    m_findings->show(*m_result);
    m_applyButton->setEnabled(true);
    m_saveReportButton->setEnabled(true);
    showCounts();
    showSummary();
}

// Clears everything that Apply and Save report depend on and disables both buttons, so neither can
// act on stale findings.
void ListCleanerWindow::forgetResult() {
    m_result.reset();
    m_list = ListContents();
    m_checkedPath.clear();
    m_findings->clear();
    m_applyButton->setEnabled(false);
    m_saveReportButton->setEnabled(false);
    showCounts();
}

void ListCleanerWindow::showCounts() {
    // The counts start at zero; when no result exists they go unused.
    std::array<std::size_t, kCleanCheckCount> counts{};
    if (m_result) {
        counts = m_result->countByCheck();
    }
    for (std::size_t k = 0; k < kCleanCheckCount; ++k) {
        // With no result the labels are left empty rather than showing "0 found".
        m_counts[k]->setText(m_result ? grouped(counts[k]) + QStringLiteral(" found") : QString());
    }
}

void ListCleanerWindow::showSummary() {
    if (!m_result) {
        return;
    }
    // The applied view from the model takes the user's ticks into account, so the counts say what
    // Apply would actually do.
    const Changes changes = changesOf(m_findings->asApplied(*m_result));
    setStatus(QStringLiteral("%1 entries checked, %2 findings. Apply drops %3 and fixes %4 entries.")
                  .arg(grouped(m_result->entries), grouped(m_result->findings.size()),
                       grouped(changes.dropped), grouped(changes.fixed)));
}

void ListCleanerWindow::apply() {
    Prompter& prompter = m_workspace.prompter();
    if (!m_result) {
        prompter.message(QStringLiteral("Please check a list first."), MessageIcon::None);
        return;
    }
    // Start::Later delays the job until the user has confirmed; each return before begin() leaves
    // the workspace free.
    JobScope job(
        m_workspace, [this](bool shown) { showEscapeHint(shown); }, JobScope::Start::Later);
    // The list is refused while it is open in the workspace, because Apply rewrites that file.
    if (refuseWhenListIsOpen(prompter, ListChange::ModifyActionList,
                             findOpenList(m_workspace, m_checkedPath, true))) {
        return;
    }
    const Changes changes = changesOf(m_findings->asApplied(*m_result));
    if (changes.dropped == 0 && changes.fixed == 0) {
        prompter.message(QStringLiteral("Nothing to apply: no entry is dropped or fixed."),
                         MessageIcon::None);
        return;
    }
    if (!prompter.askYesNo(QStringLiteral("Drop %1 and fix %2 entries of the list file %3?")
                               .arg(grouped(changes.dropped), grouped(changes.fixed), m_checkedPath))) {
        return;
    }
    job.begin();
    setStatus(QStringLiteral("Writing the list file..."));
    CleanApplyOptions options;
    options.backup = m_backupOption->isChecked();
    // The entries whose ticks the user cleared are passed here, so that applyCleaning keeps them.
    options.keepEntries = m_findings->keptEntries();
    ListOperationObserver observer;
    ListOperationResult written;
    const bool ran = job.guard(
        [&] {
            written = applyCleaning(toFileSystemPath(m_checkedPath), m_list, *m_result, options, observer);
        },
        [](const QString& reason) {
            return QStringLiteral("The list was not written: ") + reason + QLatin1Char('.');
        });
    // The job is ended before ran is tested, so every path after the write ends it.
    job.end();
    if (!ran) {
        setStatus(idle());
        return;
    }
    if (written.outcome != ListOperationOutcome::Done) {
        prompter.message(fromEngine(written.message), MessageIcon::Warning);
        setStatus(idle());
        return;
    }
    // The findings belong to the list as it was: check again to see the list as it is now.
    const QString path = m_checkedPath;
    forgetResult();
    QString text = QStringLiteral("Written: %1 (%2 entries).").arg(path, grouped(written.reloaded.size()));
    // An empty backup path means no backup was written, and the status line then names none.
    if (!written.backupPath.empty()) {
        text += QStringLiteral(" Backup: ") + fromEngine(written.backupPath);
    }
    setStatus(text);
}

void ListCleanerWindow::saveReport() {
    Prompter& prompter = m_workspace.prompter();
    if (!m_result) {
        prompter.message(QStringLiteral("Please check a list first."), MessageIcon::None);
        return;
    }
    // The proposed report file sits beside the checked list, named with the suffix " -
    // Report.csv".
    const std::optional<QString> chosen =
        chooseCsvBesideList(prompter, this, QStringLiteral("Save the cleaning report"),
                            toFileSystemPath(m_checkedPath), " - Report.csv", QStringLiteral("The report"));
    if (!chosen) {
        return;
    }
    const std::string path = toFileSystemPath(*chosen);
    // The report is written from the applied view, so it reflects the user's ticks just as the
    // summary does.
    if (const std::optional<FileError> error = writeCleanReport(path, m_findings->asApplied(*m_result))) {
        prompter.message(fromEngine(error->describe("Cannot write")), MessageIcon::Warning);
        return;
    }
    setStatus(QStringLiteral("Report saved: ") + *chosen);
}

void ListCleanerWindow::setStatus(const QString& text) {
    // The text is set only when it differs, to skip a needless update.
    if (m_statusLine->text() != text) {
        m_statusLine->setText(text);
    }
    // repaint() paints at once, so the status shows even while a long check is still running
    // before control returns to the event loop.
    m_statusLine->repaint();
}

void ListCleanerWindow::showEscapeHint(bool shown) {
    m_escapeHint->setVisible(shown);
    if (shown) {
        m_escapeHint->repaint();
    }
}

void ListCleanerWindow::showProgress(std::uint64_t maximum) {
    // The range is clamped to int like the values; a maximum of 0 hides the bar, since there is
    // nothing to measure.
    m_progressBar->setRange(0, static_cast<int>(std::min<std::uint64_t>(maximum, INT_MAX)));
    m_progressBar->setValue(0);
    m_progressBar->setVisible(maximum > 0);
}

void ListCleanerWindow::closeEvent(QCloseEvent* event) {
    // A job runs (perhaps this window's): the window stays until it has ended.
    if (JobScope::isRunning()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Space on the table ticks or unticks the current row's address, whichever cell of it is current.
bool ListCleanerWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only an unmodified Space is taken, so Shift+Space and similar keys still reach the table.
    // Returning true stops the table from also handling the key.
    if (watched == m_table && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        toggleCurrentRow();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ListCleanerWindow::toggleCurrentRow() {
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid()) {
        return;
    }
    // The row is read in the proxy's sorted order, and its address cell is found on that same
    // proxy row.
    const QModelIndex address = m_sorted->index(current.row(), CleaningFindingsModel::AddressColumn);
    const QVariant ticked = address.data(Qt::CheckStateRole);
    // A row with no check state in its address cell is left unchanged.
    if (ticked.isValid()) {
        // The tick is set through the proxy so that it reaches the findings model.
        m_sorted->setData(address,
                          ticked.value<Qt::CheckState>() == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                          Qt::CheckStateRole);
    }
}

void ListCleanerWindow::dragEnterEvent(QDragEnterEvent* event) {
    // A drag is refused while a job runs, or when the data holds no list file.
    if (droppedListFile(event->mimeData()) && !JobScope::isRunning()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// A list file dropped anywhere on the window becomes the list to check.
void ListCleanerWindow::dropEvent(QDropEvent* event) {
    // A drop that holds no list file is not accepted and leaves the path unchanged.
    if (const std::optional<QString> path = droppedListFile(event->mimeData())) {
        event->acceptProposedAction();
        setListPath(*path);
    }
}

} // namespace orvane::gui
