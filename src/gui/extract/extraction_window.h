#pragma once

#include "engine/extract/extraction.h"
#include "engine/extract/extraction_messages.h"
#include "engine/extract/extraction_progress.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace orvane::gui {

class ExtractionRun;
class LabelButton;
class ScaledProgressBar;
class Workspace;

// The extraction window "Main": the user picks single-file or directory mode, the source file or
// folder and the options, starts the extraction job with "Create output file", follows it in the
// "Status" frame and the progress strip (which the window grows to show while the job works), and
// afterwards may open the new list file in list viewers. There is at most one per frame, living in an
// MDI child window of fixed size; closing it discards it, and the next open() starts from the
// defaults. Its state is its controls: the job reads the mode, the selection and the options from them.
class ExtractionWindow final : public QWidget {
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
    void chooseSource();     // "..." (Command1)
    void createOutputFile(); // "Create output file" (Go)
    void seeOutput();        // "Yes" under the see-output question
    void declineOutput();    // "No" under the see-output question
    void closeWindow();      // "Close" (Label3)

    // A click on a mode in the mode list (Combo2): the layout of that mode, the selection cleared.
    void selectMode(ExtractionMode mode);

    // The selection as the job reads it (the hidden label "mainfile"): a file's path, or a folder
    // followed by "/ *.*" (" *.*" when it already ends with "/"); empty when nothing is chosen.
    QString selection() const;
    ExtractionMode mode() const;
    bool isRunning() const { return m_running; }

    void setStepListener(StepListener listener) { m_stepListener = std::move(listener); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class ExtractionRun;

    void buildControls();
    void applyModeLayout(ExtractionMode mode);
    void setSelection(const QString& selection);
    void setSeeOutputVisible(bool visible);
    ExtractionRequest request() const;

    // The job's hands on the window (ExtractionRun).
    void showLabels(const LabelTexts& labels);
    void showBars(const ExtractionBars& bars);
    void resetBarsToZero();
    void setBar2Value(double value);
    void enterBusyLayout(ExtractionMode mode);
    void leaveBusyLayout();
    void setClientHeight(int heightTwips);

    Workspace& m_workspace;
    bool m_running = false;
    StepListener m_stepListener;

    QGroupBox* m_frame1;
    QLabel* m_mainFileVisible;
    QPushButton* m_command1;
    QLabel* m_mainFile;
    QGroupBox* m_frame2;
    QCheckBox* m_doubles;
    QLabel* m_label1;
    QRadioButton* m_option1;
    QRadioButton* m_option2;
    QButtonGroup* m_separatorGroup;
    QComboBox* m_combo1;
    QLabel* m_label2;
    QComboBox* m_combo2;
    QGroupBox* m_frame3;
    QLabel* m_results;
    QLabel* m_results2;
    QLabel* m_wishToSee;
    LabelButton* m_wishToSeeYes;
    LabelButton* m_wishToSeeNo;
    QLabel* m_pressEscape;
    QFrame* m_picture1;
    LabelButton* m_go;
    LabelButton* m_label3;
    QFrame* m_line3;
    QFrame* m_line4;
    QLabel* m_totalFileLabel;
    QLabel* m_currentFileLabel;
    QLabel* m_totalFilesLabel;
    ScaledProgressBar* m_progressBar1;
    ScaledProgressBar* m_progressBar2;
    ScaledProgressBar* m_progressBar3;
    QLabel* m_publishNumberOfEmails;
};

} // namespace orvane::gui
