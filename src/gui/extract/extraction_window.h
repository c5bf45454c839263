#pragma once

#include "engine/extract/extraction.h"
#include "gui/extract/extraction_view.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace orvane::gui {

class LabelButton;
class ScaledProgressBar;
class Workspace;

// The extraction window: the user picks single-file or directory mode, the source file or folder
// (with "...", or by dropping it on the window) and the options, starts the extraction job with
// "Create output file", follows it in the "Status" frame and the progress strip (which the window
// grows to show while the job works), and afterwards may open the new list file in list viewers.
// There is at most one per frame, living in an MDI child window of fixed size; closing it discards
// it, and the next open() starts from the defaults.
//
// Its state is in members (the mode, the selection, the reading options, the last job's list file);
// the controls show it. The job (ExtractionRun) sees the window only as an ExtractionView.
class ExtractionWindow final : public QWidget, private ExtractionView {
    Q_OBJECT

public:
    // The size of the window's inside, idle and while a job works (twips). The taller one shows the
    // progress strip below the etched line.
    static constexpr int kWidthTwips = 6735;
    static constexpr int kIdleHeightTwips = 4065;
    static constexpr int kBusyHeightTwips = kIdleHeightTwips + (5535 - 4440);

    // Called at every progress step of a running job, before Escape is polled, with the window
    // brought up to date for that step (without a listener the window is only repainted every
    // ExtractionRun::kPaintIntervalMs). For tests and tools that act while a job works.
    using StepListener = std::function<void(const StageInfo& stage, std::uint64_t done)>;

    explicit ExtractionWindow(Workspace& workspace, QWidget* parent = nullptr);
    ~ExtractionWindow() override;
    Q_DISABLE_COPY_MOVE(ExtractionWindow)

    // The frame's commands. "&Orvane": the open window, or a new one with the defaults, shown and
    // activated. "Extract &File" / "Extract &Directory": the same window set to that mode (layout
    // applied, selection cleared), then its file dialog / folder browser at once.
    static ExtractionWindow* open(Workspace& workspace);
    static ExtractionWindow* openForFile(Workspace& workspace);
    static ExtractionWindow* openForDirectory(Workspace& workspace);
    // The open extraction window of the frame, or nullptr.
    static ExtractionWindow* find(Workspace& workspace);

    // The commands, as their controls run them.
    void chooseSource();     // "..."
    void createOutputFile(); // "Create output file"
    void seeOutput();        // "Yes" under the see-output question
    void declineOutput();    // "No" under the see-output question
    void closeWindow();      // "Close"

    // A click on a mode in the mode list: the layout of that mode, the selection cleared.
    void selectMode(ExtractionMode mode);

    // A file (single-file mode) or a folder (directory mode) chosen as the source, as a drop on the
    // window chooses it. False, with nothing changed, for anything else or while a job runs.
    bool chooseDropped(const QString& path);

    // The extra reading that the frame's settings turn on (subfolders, documents, decoding, skipping;
    // all off by default, when a job reads the chosen files' bytes as they stand). The window passes
    // it to every job and names the options that are on.
    void setReadingOptions(const ReadingOptions& options);
    const ReadingOptions& readingOptions() const { return m_reading; }

    // The selection as the job reads it: a file's path, or a folder followed by "/ *.*" (" *.*" when
    // it already ends with "/"); empty when nothing is chosen.
    QString selection() const { return m_selection; }
    ExtractionMode mode() const { return m_mode; }
    // The list file of the last job that wrote one (what "Yes" opens); empty before.
    QString outputPath() const { return m_outputPath; }
    bool isRunning() const; // a job runs (the frame's one job)

    // The job "Create output file" would start now.
    ExtractionRequest jobRequest() const;

    void setStepListener(StepListener listener) { m_stepListener = std::move(listener); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Building (extraction_window_layout.cpp).
    void setUpLook();
    void buildSourceRow();
    void buildOptions();
    void buildModeAndStatus();
    void buildCommands();
    void buildProgressStrip();
    void connectControls();
    void setTabOrder();
    void applyModeLayout(ExtractionMode mode);
    void setClientHeight(int heightTwips);
    void showReadingOptions();
    QString fittedShownPath(const QString& path) const;

    void setSelection(const QString& selection);
    void setSeeOutputVisible(bool visible);
    bool refuseWhenOutputIsOpen();

    // ExtractionView, for the job.
    void showTexts(const LabelTexts& texts) override;
    void clearActivity() override;
    void showBars(const ExtractionBars& bars) override;
    void resetBars() override;
    void enterBusyLayout(ExtractionMode mode, double totalMaximum) override;
    void leaveBusyLayout() override;
    void showEscapeHint(bool shown) override;
    void offerOutput(const std::string& outputPath) override;
    bool followsEveryStep() const override { return static_cast<bool>(m_stepListener); }
    void stepShown(const StageInfo& stage, std::uint64_t done) override;

    Workspace& m_workspace;
    ExtractionMode m_mode = ExtractionMode::SingleFile;
    QString m_selection;
    QString m_outputPath;
    ReadingOptions m_reading;
    StepListener m_stepListener;

    // The controls, by role. The comment after each is the control's name in the window's first
    // layout, whose twip positions this window keeps: it lets a position be checked against that
    // layout (Frame1 the source frame, Command1 "...", ProgressBar3 the total bar, and so on).
    QGroupBox* m_sourceFrame = nullptr;           // Frame1
    QLabel* m_sourcePathLabel = nullptr;          // MainFilevisible
    QPushButton* m_chooseSourceButton = nullptr;  // Command1
    QGroupBox* m_optionsFrame = nullptr;          // Frame2
    QCheckBox* m_deleteDoublesBox = nullptr;      // doubles
    QLabel* m_separatorCaption = nullptr;         // Label1
    QRadioButton* m_onePerLineButton = nullptr;   // Option1
    QRadioButton* m_useSeparatorButton = nullptr; // Option2
    QButtonGroup* m_separatorGroup = nullptr;
    QComboBox* m_separatorList = nullptr; // Combo1
    QLabel* m_modeCaption = nullptr;      // Label2
    QComboBox* m_modeList = nullptr;      // Combo2
    QLabel* m_readingOptionsLabel = nullptr;
    QGroupBox* m_statusFrame = nullptr;          // Frame3
    QLabel* m_resultLabel = nullptr;             // results
    QLabel* m_resultDetailLabel = nullptr;       // results2
    QLabel* m_seeOutputQuestion = nullptr;       // wishtosee
    LabelButton* m_seeOutputYesButton = nullptr; // wishtoseeyes
    LabelButton* m_seeOutputNoButton = nullptr;  // wishtoseeno
    QLabel* m_escapeHint = nullptr;              // PressEscape
    QFrame* m_busyLight = nullptr;               // Picture1
    LabelButton* m_createButton = nullptr;       // Go
    LabelButton* m_closeButton = nullptr;        // Label3
    QFrame* m_etchedDark = nullptr;              // Line3
    QFrame* m_etchedLight = nullptr;             // Line4
    QLabel* m_fileProgressCaption = nullptr;     // totalfilelabel
    QLabel* m_taskProgressCaption = nullptr;     // currentfilelabel
    QLabel* m_totalProgressCaption = nullptr;    // totalfileslabel
    ScaledProgressBar* m_fileBar = nullptr;      // ProgressBar1
    ScaledProgressBar* m_taskBar = nullptr;      // ProgressBar2
    ScaledProgressBar* m_totalBar = nullptr;     // ProgressBar3
    QLabel* m_activityLabel = nullptr;           // publishnumberofemails
};

} // namespace orvane::gui
