#include "gui/extract/extraction_window.h"
#include "gui/common/child_window.h"

#include "engine/lists/list_file.h"
#include "gui/common/busy_scope.h"
#include "gui/common/label_button.h"
#include "gui/common/prompter.h"
#include "gui/common/twips.h"
#include "gui/common/workspace.h"
#include "gui/extract/extraction_run.h"
#include "gui/extract/scaled_progress_bar.h"
#include "gui/lists/list_text.h"
#include "gui/lists/open_list_messages.h"
#include "gui/lists/open_lists.h"
#include "gui/viewer/list_viewer_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <string>

namespace orvane::gui {

namespace {

const QColor kIdleColour(0, 128, 0);
const QColor kBusyColour(192, 64, 0);
const QColor kEscapeHintColour(192, 0, 0);

// The activity line lines up with the visible bars while a job works.
constexpr int kActivityLeftSingleFile = 1680;
constexpr int kActivityLeftDirectory = 1800;
constexpr int kActivityTop = 4800;

QString singleFileModeText() {
    return QStringLiteral("Single file mode");
}
QString directoryModeText() {
    return QStringLiteral("Directory mode");
}
QString noJobPerformed() {
    return QStringLiteral("No job performed.");
}

template <typename Widget> Widget* placed(Widget* widget, const char* name, QRect twipsGeometry) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(twipsGeometry);
    return widget;
}

// Labels show file names and paths as they are: a name such as "<b>x.txt" is not markup.
QLabel* label(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* shown = new QLabel(parent);
    shown->setTextFormat(Qt::PlainText);
    shown->setText(text);
    return placed(shown, name, geometry);
}

void setBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour); // every colour group, the disabled one included
    widget->setPalette(palette);
}

// The reading errors that mean "the file is busy": another program holds it with a lock.
bool isBusyReason(const std::string& reason) {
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

} // namespace

ExtractionWindow::ExtractionWindow(Workspace& workspace, QWidget* parent)
    : QWidget(parent), m_workspace(workspace) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Orvane"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/orvane.png")));
    setAttribute(Qt::WA_DeleteOnClose);

    // 8.25-point regular sans-serif. The controls' places are fixed, so a face of the narrow,
    // Arial-like widths they were laid out for comes first; the desktop's sans-serif is the fallback.
    QFont small = font();
    small.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                       QStringLiteral("Liberation Sans"), QStringLiteral("Helvetica"),
                       QStringLiteral("Nimbus Sans"), small.family()});
    small.setStyleHint(QFont::SansSerif);
    small.setPointSizeF(8.25);
    small.setWeight(QFont::Normal);
    small.setItalic(false);
    setFont(small);

    // The frame is disabled while a job works, and with it this window: its texts and bars stay
    // readable (the label-buttons keep their own greyed look).
    QPalette readable = palette();
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Highlight}) {
        readable.setColor(QPalette::Disabled, role, readable.color(QPalette::Active, role));
    }
    setPalette(readable);

    buildControls();

    // Opening: single-file mode (whose layout the initial states show), ";" and "one per line".
    m_combo2->setCurrentIndex(0);
    m_combo1->setCurrentIndex(0);
    m_option1->setChecked(true);
    applyModeLayout(ExtractionMode::SingleFile);
    setFixedSize(twips(kWidthTwips), twips(kIdleHeightTwips));
}

ExtractionWindow::~ExtractionWindow() = default;

void ExtractionWindow::buildControls() {
    const QString selectedSourceTip = QStringLiteral("File or directory selected for extraction");

    m_frame1 = placed(new QGroupBox(QStringLiteral("Original file"), this), "Frame1",
                      twipsRect(120, 240, 6015, 645));
    m_frame1->setToolTip(selectedSourceTip);
    m_mainFileVisible = label(m_frame1, "MainFilevisible", QString(), twipsRect(90, 240, 5865, 285));
    m_mainFileVisible->setToolTip(selectedSourceTip);
    m_command1 =
        placed(new QPushButton(QStringLiteral("..."), this), "Command1", twipsRect(6240, 360, 360, 495));
    m_command1->setToolTip(QStringLiteral("Select the original file or directory to extract"));
    m_mainFile = label(this, "mainfile", QString(), twipsRect(1440, 120, 4935, 135));
    m_mainFile->hide();

    m_frame2 =
        placed(new QGroupBox(QStringLiteral("Options"), this), "Frame2", twipsRect(120, 960, 2085, 2295));
    m_doubles = placed(new QCheckBox(QStringLiteral("Delete double e-mails"), m_frame2), "doubles",
                       twipsRect(180, 360, 1815, 285));
    m_doubles->setChecked(true);
    m_label1 =
        label(m_frame2, "Label1", QStringLiteral("Separate the entries:"), twipsRect(180, 915, 1635, 195));
    m_option1 = placed(new QRadioButton(QStringLiteral("one per line"), m_frame2), "Option1",
                       twipsRect(480, 1320, 1245, 195));
    m_option2 =
        placed(new QRadioButton(QStringLiteral("use"), m_frame2), "Option2", twipsRect(480, 1680, 555, 285));
    m_separatorGroup = new QButtonGroup(this);
    m_separatorGroup->setObjectName(QStringLiteral("separatorGroup"));
    m_separatorGroup->addButton(m_option1);
    m_separatorGroup->addButton(m_option2);
    m_combo1 = placed(new QComboBox(m_frame2), "Combo1", twipsRect(1200, 1680, 465, 315));
    m_combo1->addItems({QStringLiteral(";"), QStringLiteral(",")});

    m_label2 = label(this, "Label2", QStringLiteral("Extraction mode:"), twipsRect(2400, 1320, 1275, 255));
    m_combo2 = placed(new QComboBox(this), "Combo2", twipsRect(3840, 1200, 2295, 315));
    m_combo2->addItems({singleFileModeText(), directoryModeText()});

    m_frame3 =
        placed(new QGroupBox(QStringLiteral("Status"), this), "Frame3", twipsRect(2280, 1800, 4335, 1455));
    m_results = label(m_frame3, "results", noJobPerformed(), twipsRect(180, 360, 3915, 375));
    m_results2 = label(m_frame3, "results2", QString(), twipsRect(180, 720, 3915, 645));
    m_results2->setWordWrap(true);
    m_results2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_wishToSee =
        label(this, "wishtosee", QString::fromLatin1(wishToSeeQuestion()), twipsRect(120, 3360, 2775, 255));
    m_wishToSeeYes =
        placed(new LabelButton(QStringLiteral("Yes"), this), "wishtoseeyes", twipsRect(120, 3720, 1215, 255));
    m_wishToSeeNo =
        placed(new LabelButton(QStringLiteral("No"), this), "wishtoseeno", twipsRect(1440, 3720, 1335, 255));
    setSeeOutputVisible(false);

    m_pressEscape =
        label(this, "PressEscape", QString::fromLatin1(pressEscapeText()), twipsRect(120, 3570, 4095, 255));
    QPalette red = m_pressEscape->palette();
    red.setColor(QPalette::WindowText, kEscapeHintColour); // also while the frame is disabled
    m_pressEscape->setPalette(red);
    m_pressEscape->hide();

    m_picture1 = placed(new QFrame(this), "Picture1", twipsRect(4680, 3360, 345, 255));
    m_picture1->setFrameShape(QFrame::Panel);
    m_picture1->setFrameShadow(QFrame::Sunken);
    m_picture1->setAutoFillBackground(true);
    setBackground(m_picture1, kIdleColour);

    m_go = placed(new LabelButton(QStringLiteral("Create output file"), this), "Go",
                  twipsRect(5040, 3360, 1575, 255));
    m_go->setToolTip(QStringLiteral("Start extracting"));
    m_label3 =
        placed(new LabelButton(QStringLiteral("Close"), this), "Label3", twipsRect(5040, 3720, 1575, 255));
    m_label3->setToolTip(QStringLiteral("Close Orvane dialog"));
    m_label3->useInactiveCaptionColours();

    // The etched line: a dark line with a light one beneath.
    m_line3 = placed(new QFrame(this), "Line3", twipsRect(120, 4080, 6495, 15));
    m_line4 = placed(new QFrame(this), "Line4", twipsRect(120, 4095, 6495, 15));
    m_line3->setAutoFillBackground(true);
    m_line4->setAutoFillBackground(true);
    setBackground(m_line3, palette().color(QPalette::Active, QPalette::Dark));
    setBackground(m_line4, palette().color(QPalette::Active, QPalette::Light));

    m_totalFileLabel = label(this, "totalfilelabel", QStringLiteral("Total file progress:"),
                             twipsRect(120, 4320, 1380, 240));
    m_currentFileLabel = label(this, "currentfilelabel", QStringLiteral("Current task progress:"),
                               twipsRect(120, 4305, 1620, 225));
    m_totalFilesLabel =
        label(this, "totalfileslabel", QStringLiteral("Total progress:"), twipsRect(120, 4500, 1440, 225));
    m_progressBar1 = placed(new ScaledProgressBar(this), "ProgressBar1", twipsRect(1680, 4320, 4935, 255));
    m_progressBar2 = placed(new ScaledProgressBar(this), "ProgressBar2", twipsRect(1800, 4320, 4815, 195));
    m_progressBar3 = placed(new ScaledProgressBar(this), "ProgressBar3", twipsRect(1800, 4500, 4815, 195));
    m_publishNumberOfEmails = label(this, "publishnumberofemails", QString(),
                                    twipsRect(kActivityLeftSingleFile, kActivityTop, 4815, 255));

    connect(m_command1, &QPushButton::clicked, this, &ExtractionWindow::chooseSource);
    connect(m_go, &LabelButton::clicked, this, &ExtractionWindow::createOutputFile);
    connect(m_label3, &LabelButton::clicked, this, &ExtractionWindow::closeWindow);
    connect(m_wishToSeeYes, &LabelButton::clicked, this, &ExtractionWindow::seeOutput);
    connect(m_wishToSeeNo, &LabelButton::clicked, this, &ExtractionWindow::declineOutput);
    // A click in the mode list, also on the mode already shown, clears the selection.
    connect(m_combo2, &QComboBox::activated, this, [this](int index) {
        selectMode(extractionModeFromText(m_combo2->itemText(index).toStdString()));
    });
    // Choosing a separator means using it.
    connect(m_combo1, &QComboBox::activated, this, [this] { m_option2->setChecked(true); });
}

ExtractionWindow* ExtractionWindow::find(Workspace& workspace) {
    QMdiArea* area = workspace.mdiArea();
    if (area == nullptr) {
        return nullptr;
    }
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
        window = new ExtractionWindow(workspace);
        // Fixed size: a title with the close box only.
        QMdiSubWindow* sub = workspace.mdiArea()->addSubWindow(
            window, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
        sub->setObjectName(QStringLiteral("MainWindow"));
        sub->setAttribute(Qt::WA_DeleteOnClose);
        window->setClientHeight(kIdleHeightTwips);
    }
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    sub->show();
    workspace.mdiArea()->setActiveSubWindow(sub);
    return window;
}

ExtractionWindow* ExtractionWindow::openForFile(Workspace& workspace) {
    ExtractionWindow* window = open(workspace);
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

QString ExtractionWindow::selection() const {
    return m_mainFile->text();
}

ExtractionMode ExtractionWindow::mode() const {
    return extractionModeFromText(m_combo2->currentText().toStdString());
}

void ExtractionWindow::selectMode(ExtractionMode mode) {
    if (mode == ExtractionMode::None) {
        return;
    }
    m_combo2->setCurrentText(mode == ExtractionMode::Directory ? directoryModeText() : singleFileModeText());
    applyModeLayout(mode);
    setSelection(QString());
}

void ExtractionWindow::applyModeLayout(ExtractionMode mode) {
    const bool directory = mode == ExtractionMode::Directory;
    m_frame1->setTitle(directory ? QStringLiteral("Original directory") : QStringLiteral("Original file"));
    m_totalFileLabel->setVisible(!directory);
    m_progressBar1->setVisible(!directory);
    m_totalFilesLabel->setVisible(directory);
    m_currentFileLabel->setVisible(directory);
    m_progressBar2->setVisible(directory);
    m_progressBar3->setVisible(directory);
}

void ExtractionWindow::setSelection(const QString& selection) {
    m_mainFile->setText(selection);
    m_mainFileVisible->setText(shortenedShownPath(selection));
}

void ExtractionWindow::setSeeOutputVisible(bool visible) {
    m_wishToSee->setVisible(visible);
    m_wishToSeeYes->setVisible(visible);
    m_wishToSeeNo->setVisible(visible);
}

void ExtractionWindow::chooseSource() {
    setSeeOutputVisible(false);
    Prompter& prompter = m_workspace.prompter();
    if (mode() == ExtractionMode::Directory) {
        const std::optional<QString> folder = prompter.chooseFolder(
            this, QStringLiteral("Please select the directory where the desired files are located."));
        if (folder && !folder->isEmpty()) {
            setSelection(fromFileSystemPath(directorySelection(toFileSystemPath(*folder))));
        }
    } else {
        const std::optional<QString> file = prompter.openFile(
            this, QStringLiteral("Open source file"), QStringLiteral("All Files (*.*)|*.*"), QString());
        if (file && !file->isEmpty()) {
            setSelection(*file);
        }
    }
    m_results->setText(noJobPerformed());
    m_results2->clear();
}

ExtractionRequest ExtractionWindow::request() const {
    ExtractionRequest request;
    request.mode = mode();
    request.selection = toFileSystemPath(selection());
    request.deleteDoubles = m_doubles->isChecked();
    if (m_option2->isChecked() && !m_option1->isChecked()) {
        request.separator =
            m_combo1->currentText() == QLatin1String(",") ? ListSeparator::Comma : ListSeparator::Semicolon;
    }
    request.domainsPath =
        toFileSystemPath(QDir(m_workspace.programFolder()).filePath(QStringLiteral("domains.ini")));
    return request;
}

void ExtractionWindow::createOutputFile() {
    if (m_running) {
        return;
    }
    // The list file the job would build must not be open in another window. With nothing chosen
    // there is nothing to compare: the job itself reports the missing choice.
    const ExtractionMode mode = this->mode();
    const QString chosen = selection();
    if (mode != ExtractionMode::None && !chosen.isEmpty()) {
        const QString target = fromFileSystemPath(extractionOutputPath(mode, toFileSystemPath(chosen)));
        if (refuseWhenListIsOpen(m_workspace.prompter(), ListChange::BuildList,
                                 findOpenList(m_workspace, target, false))) {
            return;
        }
    }
    setSeeOutputVisible(false);
    m_running = true;
    const auto notRunning = qScopeGuard([this] { m_running = false; });
    ExtractionRun(*this, m_workspace).run(request());
}

void ExtractionWindow::seeOutput() {
    const BusyScope busy(m_workspace);
    const QString path = m_results2->text();
    const ListViewerWindow::FillResult result = ListViewerWindow::openFilled(
        m_workspace, path, kExtractionViewCapacity, ListViewerWindow::EmptyListTest::Skip);
    if (result.status == LoadStatus::Loaded) {
        return;
    }
    // The viewer stays open and empty.
    Prompter& prompter = m_workspace.prompter();
    const std::string reason = result.error ? result.error->reason : std::string();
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

void ExtractionWindow::declineOutput() {
    setSeeOutputVisible(false);
}

void ExtractionWindow::closeWindow() {
    closeChildWindow(*this);
}

void ExtractionWindow::closeEvent(QCloseEvent* event) {
    // A job runs to its end (or its cancel) before the window may go.
    if (m_running) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ExtractionWindow::showLabels(const LabelTexts& labels) {
    const auto show = [](QLabel* target, const std::optional<std::string>& text) {
        if (text) {
            target->setText(fromFileSystemPath(*text));
            target->repaint();
        }
    };
    show(m_results, labels.results);
    show(m_results2, labels.results2);
    show(m_publishNumberOfEmails, labels.publishNumberOfEmails);
}

void ExtractionWindow::showBars(const ExtractionBars& bars) {
    const auto show = [](ScaledProgressBar* bar, const ProgressBar& figures) {
        bar->setExactMaximum(figures.maximum);
        bar->setExactValue(figures.value);
    };
    show(m_progressBar1, bars.bar1);
    show(m_progressBar2, bars.bar2);
    show(m_progressBar3, bars.bar3);
}

void ExtractionWindow::setBar2Value(double value) {
    m_progressBar2->setExactValue(value);
}

void ExtractionWindow::resetBarsToZero() {
    for (ScaledProgressBar* bar : {m_progressBar1, m_progressBar2, m_progressBar3}) {
        bar->setExactValue(0);
    }
}

void ExtractionWindow::enterBusyLayout(ExtractionMode mode) {
    setBackground(m_picture1, kBusyColour);
    const int left = mode == ExtractionMode::Directory ? kActivityLeftDirectory : kActivityLeftSingleFile;
    m_publishNumberOfEmails->move(twips(left), twips(kActivityTop));
    setClientHeight(kBusyHeightTwips);
    repaint();
}

void ExtractionWindow::leaveBusyLayout() {
    m_publishNumberOfEmails->clear();
    resetBarsToZero();
    setBackground(m_picture1, kIdleColour);
    setClientHeight(kIdleHeightTwips);
    repaint();
}

void ExtractionWindow::setClientHeight(int heightTwips) {
    const QSize inside(twips(kWidthTwips), twips(heightTwips));
    setFixedSize(inside);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // The child window's border and title around the inside.
        const QSize frame = sub->size() - sub->contentsRect().size();
        const QSize outer = inside + (sub->contentsRect().isEmpty() ? QSize() : frame);
        sub->setFixedSize(outer);
    }
}

} // namespace orvane::gui
