// The extraction window's controls: where they sit, how they look, and what the job shows in them.

#include "gui/common/accessible_windows.h"
#include "gui/common/focus_memory.h"
#include "gui/common/label_button.h"
#include "gui/common/twips.h"
#include "gui/extract/extraction_window.h"
#include "gui/extract/scaled_progress_bar.h"
#include "gui/lists/list_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

namespace orvane::gui {

namespace {

const QColor kIdleColour(0, 128, 0);
const QColor kBusyColour(192, 64, 0);
const QColor kEscapeHintColour(192, 0, 0);

// The activity line lines up with the visible bars while a job works.
constexpr int kActivityLeftSingleFile = 1680;
constexpr int kActivityLeftDirectory = 1800;
constexpr int kActivityTop = 4800;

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

// The names of the reading options that are on, in the order of the options dialog; `brief` gives
// the short words, for a line too narrow for the full ones.
QStringList readingOptionNames(const ReadingOptions& options, bool brief) {
    QStringList names;
    if (options.includeSubfolders) {
        names << QStringLiteral("subfolders");
    }
    if (options.readDocuments) {
        names << QStringLiteral("documents");
    }
    if (options.decodeText) {
        names << (brief ? QStringLiteral("decode") : QStringLiteral("decoding"));
    }
    if (options.skipUnreadable) {
        names << (brief ? QStringLiteral("skip bad") : QStringLiteral("skip unreadable"));
    }
    if (options.strictCheck) {
        names << (brief ? QStringLiteral("strict") : QStringLiteral("well-formed only"));
    }
    return names;
}

QString readingOptionsLine(const QStringList& names) {
    return names.isEmpty() ? QString() : QStringLiteral("Also: ") + names.join(QStringLiteral(", "));
}

} // namespace

void ExtractionWindow::setUpLook() {
    setObjectName(QStringLiteral("extractionWindow"));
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
    small.setHintingPreference(QFont::PreferFullHinting); // the widths the places were fitted to
    setFont(small);

    // The frame is disabled while a job works, and with it this window: its texts and bars stay
    // readable (the label-buttons keep their own greyed look).
    QPalette readable = palette();
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Highlight}) {
        readable.setColor(QPalette::Disabled, role, readable.color(QPalette::Active, role));
    }
    setPalette(readable);
}

void ExtractionWindow::buildSourceRow() {
    const QString selectedSourceTip = QStringLiteral("File or directory selected for extraction");
    m_sourceFrame = placed(new QGroupBox(QStringLiteral("Original file"), this), "sourceFrame",
                           twipsRect(120, 240, 6015, 645));
    m_sourceFrame->setToolTip(selectedSourceTip);
    m_sourcePathLabel = label(m_sourceFrame, "sourcePathLabel", QString(), twipsRect(90, 240, 5865, 285));
    m_sourcePathLabel->setToolTip(selectedSourceTip);
    m_chooseSourceButton = placed(new QPushButton(QStringLiteral("..."), this), "chooseSourceButton",
                                  twipsRect(6240, 360, 360, 495));
    m_chooseSourceButton->setToolTip(QStringLiteral("Select the original file or directory to extract"));
    m_chooseSourceButton->setAutoDefault(true); // Enter presses it when it has the focus
    m_chooseSourceButton->setAccessibleName(QStringLiteral("Select the original file or directory"));
}

void ExtractionWindow::buildOptions() {
    m_optionsFrame = placed(new QGroupBox(QStringLiteral("Options"), this), "optionsFrame",
                            twipsRect(120, 960, 2085, 2295));
    m_deleteDoublesBox = placed(new QCheckBox(QStringLiteral("Delete double e-mails"), m_optionsFrame),
                                "deleteDoublesBox", twipsRect(180, 360, 1815, 285));
    m_deleteDoublesBox->setChecked(true);
    m_separatorCaption = label(m_optionsFrame, "separatorCaption", QStringLiteral("Separate the entries:"),
                               twipsRect(180, 915, 1635, 195));
    m_onePerLineButton = placed(new QRadioButton(QStringLiteral("one per line"), m_optionsFrame),
                                "onePerLineButton", twipsRect(480, 1320, 1245, 195));
    m_useSeparatorButton = placed(new QRadioButton(QStringLiteral("use"), m_optionsFrame),
                                  "useSeparatorButton", twipsRect(480, 1680, 555, 285));
    m_separatorGroup = new QButtonGroup(this);
    m_separatorGroup->setObjectName(QStringLiteral("separatorGroup"));
    m_separatorGroup->addButton(m_onePerLineButton);
    m_separatorGroup->addButton(m_useSeparatorButton);
    m_onePerLineButton->setChecked(true);
    m_separatorList = placed(new QComboBox(m_optionsFrame), "separatorList", twipsRect(1200, 1680, 465, 315));
    m_separatorList->addItems({QStringLiteral(";"), QStringLiteral(",")});
    // Qt on Linux names a drop-down list by its value: the description says what it is.
    nameComboBox(*m_separatorList, QStringLiteral("Separator"));
    m_separatorList->setAccessibleDescription(QStringLiteral("Separator"));
}

void ExtractionWindow::buildModeAndStatus() {
    m_modeCaption =
        label(this, "modeCaption", QStringLiteral("Extraction mode:"), twipsRect(2400, 1320, 1275, 255));
    m_modeList = placed(new QComboBox(this), "modeList", twipsRect(3840, 1200, 2295, 315));
    // The caption names the list (a label relation, which screen readers on Linux read).
    m_modeCaption->setBuddy(m_modeList);
    nameComboBox(*m_modeList, QStringLiteral("Extraction mode"));
    m_modeList->setAccessibleDescription(QStringLiteral("Extraction mode"));
    m_modeList->addItem(QStringLiteral("Single file mode"), static_cast<int>(ExtractionMode::SingleFile));
    m_modeList->addItem(QStringLiteral("Directory mode"), static_cast<int>(ExtractionMode::Directory));
    // Between the mode list and the status frame, in a strip that no other control covers.
    m_readingOptionsLabel = label(this, "readingOptionsLabel", QString(), twipsRect(2400, 1575, 4215, 225));

    m_statusFrame = placed(new QGroupBox(QStringLiteral("Status"), this), "statusFrame",
                           twipsRect(2280, 1800, 4335, 1455));
    m_resultLabel = label(m_statusFrame, "resultLabel", QStringLiteral("No job performed."),
                          twipsRect(180, 360, 3915, 375));
    m_resultDetailLabel =
        label(m_statusFrame, "resultDetailLabel", QString(), twipsRect(180, 720, 3915, 645));
    m_resultDetailLabel->setWordWrap(true);
    m_resultDetailLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void ExtractionWindow::buildCommands() {
    m_seeOutputQuestion = label(this, "seeOutputQuestion", QString::fromLatin1(wishToSeeQuestion()),
                                twipsRect(120, 3360, 2775, 255));
    m_seeOutputYesButton = placed(new LabelButton(QStringLiteral("Yes"), this), "seeOutputYesButton",
                                  twipsRect(120, 3720, 1215, 255));
    m_seeOutputNoButton = placed(new LabelButton(QStringLiteral("No"), this), "seeOutputNoButton",
                                 twipsRect(1440, 3720, 1335, 255));
    setSeeOutputVisible(false);
    // The question is a label beside them: a screen reader reads it with either answer.
    m_seeOutputYesButton->setAccessibleDescription(m_seeOutputQuestion->text());
    m_seeOutputNoButton->setAccessibleDescription(m_seeOutputQuestion->text());

    m_escapeHint =
        label(this, "escapeHint", QString::fromLatin1(pressEscapeText()), twipsRect(120, 3570, 4095, 255));
    QPalette red = m_escapeHint->palette();
    red.setColor(QPalette::WindowText, kEscapeHintColour); // also while the frame is disabled
    m_escapeHint->setPalette(red);
    m_escapeHint->hide();

    m_busyLight = placed(new QFrame(this), "busyLight", twipsRect(4680, 3360, 345, 255));
    m_busyLight->setFrameShape(QFrame::Panel);
    m_busyLight->setFrameShadow(QFrame::Sunken);
    m_busyLight->setAutoFillBackground(true);
    setBackground(m_busyLight, kIdleColour);
    // Its colour says whether a job runs: a screen reader reads that from the description.
    m_busyLight->setAccessibleName(QStringLiteral("Job light"));
    m_busyLight->setAccessibleDescription(QStringLiteral("Idle"));

    m_createButton = placed(new LabelButton(QStringLiteral("Create output file"), this), "createButton",
                            twipsRect(5040, 3360, 1575, 255));
    m_createButton->setToolTip(QStringLiteral("Start extracting"));
    m_closeButton = placed(new LabelButton(QStringLiteral("Close"), this), "closeButton",
                           twipsRect(5040, 3720, 1575, 255));
    m_closeButton->setToolTip(QStringLiteral("Close Orvane dialog"));
    m_closeButton->useInactiveCaptionColours();
}

void ExtractionWindow::buildProgressStrip() {
    // The etched line: a dark line with a light one beneath.
    m_etchedDark = placed(new QFrame(this), "etchedDark", twipsRect(120, 4080, 6495, 15));
    m_etchedLight = placed(new QFrame(this), "etchedLight", twipsRect(120, 4095, 6495, 15));
    m_etchedDark->setAutoFillBackground(true);
    m_etchedLight->setAutoFillBackground(true);
    setBackground(m_etchedDark, palette().color(QPalette::Active, QPalette::Dark));
    setBackground(m_etchedLight, palette().color(QPalette::Active, QPalette::Light));

    m_fileProgressCaption = label(this, "fileProgressCaption", QStringLiteral("Total file progress:"),
                                  twipsRect(120, 4320, 1380, 240));
    // As wide as the room before the bars: the colon stays in sight with the wider faces.
    m_taskProgressCaption = label(this, "taskProgressCaption", QStringLiteral("Current task progress:"),
                                  twipsRect(120, 4305, 1680, 225));
    m_totalProgressCaption = label(this, "totalProgressCaption", QStringLiteral("Total progress:"),
                                   twipsRect(120, 4500, 1440, 225));
    m_fileBar = placed(new ScaledProgressBar(this), "fileBar", twipsRect(1680, 4320, 4935, 255));
    // The task bar ends one row above the total bar (195 twips would make the two share a row).
    m_taskBar = placed(new ScaledProgressBar(this), "taskBar", twipsRect(1800, 4320, 4815, 180));
    m_totalBar = placed(new ScaledProgressBar(this), "totalBar", twipsRect(1800, 4500, 4815, 195));
    m_fileBar->setAccessibleName(QStringLiteral("Total file progress"));
    m_taskBar->setAccessibleName(QStringLiteral("Current task progress"));
    m_totalBar->setAccessibleName(QStringLiteral("Total progress"));
    m_activityLabel =
        label(this, "activityLabel", QString(), twipsRect(kActivityLeftSingleFile, kActivityTop, 4815, 255));
}

void ExtractionWindow::connectControls() {
    connect(m_chooseSourceButton, &QPushButton::clicked, this, &ExtractionWindow::chooseSource);
    connect(m_createButton, &LabelButton::clicked, this, &ExtractionWindow::createOutputFile);
    connect(m_closeButton, &LabelButton::clicked, this, &ExtractionWindow::closeWindow);
    connect(m_seeOutputYesButton, &LabelButton::clicked, this, &ExtractionWindow::seeOutput);
    connect(m_seeOutputNoButton, &LabelButton::clicked, this, &ExtractionWindow::declineOutput);
    // A click in the mode list, also on the mode already shown, clears the selection.
    connect(m_modeList, &QComboBox::activated, this, [this](int index) {
        selectMode(static_cast<ExtractionMode>(m_modeList->itemData(index).toInt()));
    });
    // Choosing a separator means using it.
    connect(m_separatorList, &QComboBox::activated, this, [this] { m_useSeparatorButton->setChecked(true); });
}

void ExtractionWindow::setTabOrder() {
    // The way a job is set up: the mode, the source, the options, then the commands.
    const QList<QWidget*> order = {m_modeList,         m_chooseSourceButton, m_deleteDoublesBox,
                                   m_onePerLineButton, m_useSeparatorButton, m_separatorList,
                                   m_createButton,     m_seeOutputYesButton, m_seeOutputNoButton,
                                   m_closeButton};
    for (QWidget* control : order) {
        if (control->focusPolicy() == Qt::NoFocus) {
            control->setFocusPolicy(Qt::StrongFocus);
        }
    }
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void ExtractionWindow::applyModeLayout(ExtractionMode mode) {
    const bool directory = mode == ExtractionMode::Directory;
    m_sourceFrame->setTitle(directory ? QStringLiteral("Original directory")
                                      : QStringLiteral("Original file"));
    m_fileProgressCaption->setVisible(!directory);
    m_fileBar->setVisible(!directory);
    m_totalProgressCaption->setVisible(directory);
    m_taskProgressCaption->setVisible(directory);
    m_taskBar->setVisible(directory);
    m_totalBar->setVisible(directory);
}

void ExtractionWindow::showReadingOptions() {
    // The line names every option that is on: in full where it has room, else in short words (the
    // tool tip and the accessible name always say them in full).
    const QString full = readingOptionsLine(readingOptionNames(m_reading, false));
    QString shown = full;
    if (m_readingOptionsLabel->fontMetrics().horizontalAdvance(full) > m_readingOptionsLabel->width()) {
        shown = readingOptionsLine(readingOptionNames(m_reading, true));
    }
    m_readingOptionsLabel->setToolTip(full);
    m_readingOptionsLabel->setAccessibleName(full);
    m_readingOptionsLabel->setText(shown);
    m_readingOptionsLabel->setVisible(!full.isEmpty());
}

QString ExtractionWindow::fittedShownPath(const QString& path) const {
    // The list paths' shortening first; then, where the font is wider than the one the label was
    // sized for, the middle gives way so that the end of the file name stays in sight.
    const QString shortened = shortenedShownPath(path);
    return m_sourcePathLabel->fontMetrics().elidedText(shortened, Qt::ElideMiddle,
                                                       m_sourcePathLabel->width());
}

void ExtractionWindow::setSeeOutputVisible(bool visible) {
    m_seeOutputQuestion->setVisible(visible);
    m_seeOutputYesButton->setVisible(visible);
    m_seeOutputNoButton->setVisible(visible);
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

void ExtractionWindow::showTexts(const LabelTexts& texts) {
    const auto show = [](QLabel* target, const std::optional<std::string>& text) {
        if (text) {
            target->setText(fromFileSystemPath(*text));
            target->repaint();
        }
    };
    show(m_resultLabel, texts.headline);
    show(m_resultDetailLabel, texts.detail);
    show(m_activityLabel, texts.activity);
}

void ExtractionWindow::clearActivity() {
    m_activityLabel->clear();
}

void ExtractionWindow::showBars(const ExtractionBars& bars) {
    const auto show = [](ScaledProgressBar* bar, const ProgressBar& figures) {
        bar->setExactMaximum(figures.maximum);
        bar->setExactValue(figures.value);
    };
    show(m_fileBar, bars.bar1);
    show(m_taskBar, bars.bar2);
    show(m_totalBar, bars.bar3);
}

void ExtractionWindow::resetBars() {
    for (ScaledProgressBar* bar : {m_fileBar, m_taskBar, m_totalBar}) {
        bar->setExactValue(0);
    }
}

void ExtractionWindow::enterBusyLayout(ExtractionMode mode, double totalMaximum) {
    setBackground(m_busyLight, kBusyColour);
    m_busyLight->setAccessibleDescription(QStringLiteral("Working"));
    const int left = mode == ExtractionMode::Directory ? kActivityLeftDirectory : kActivityLeftSingleFile;
    m_activityLabel->move(twips(left), twips(kActivityTop));
    m_totalBar->setExactMaximum(totalMaximum);
    setClientHeight(kBusyHeightTwips);
    repaint();
}

void ExtractionWindow::leaveBusyLayout() {
    m_activityLabel->clear();
    resetBars();
    setBackground(m_busyLight, kIdleColour);
    m_busyLight->setAccessibleDescription(QStringLiteral("Idle"));
    setClientHeight(kIdleHeightTwips);
    repaint();
    // The result is only label texts: say it, and put the keyboard on the question that follows a
    // written list, where a screen reader reads the question with the answer.
    announce(*m_resultLabel);
    if (!m_resultDetailLabel->text().isEmpty()) {
        announce(*m_resultDetailLabel);
    }
    if (m_seeOutputYesButton->isVisibleTo(this)) {
        FocusMemory::preferFocus(*m_seeOutputYesButton);
    }
}

void ExtractionWindow::showEscapeHint(bool shown) {
    m_escapeHint->setVisible(shown);
    if (shown) {
        m_escapeHint->repaint();
    }
}

} // namespace orvane::gui
