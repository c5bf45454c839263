#pragma once

#include "engine/extract/extraction.h"
#include "engine/extract/extraction_messages.h"
#include "engine/extract/extraction_progress.h"
#include "gui/common/job_scope.h"

#include <QElapsedTimer>

#include <cstdint>
#include <optional>
#include <string>

namespace orvane::gui {

class ExtractionView;
class Workspace;

// One extraction job as a view (the extraction window) shows it, from "Working..." to "Idle.": it asks the
// job's questions, enters and leaves the busy layout, writes the stage texts and moves the progress
// bars, stops on Escape, and shows the outcome (message, result texts, beep and see-output question,
// then the old-split notice once the window is idle again).
//
// Speed: the engine reports progress at a stride; this keeps that cheap. Bars and per-file texts are
// brought up to date at most every kPaintIntervalMs (and at the stages that come once per job, at
// once), and the event loop is entered through JobScope::poll, at most every 30 ms, so the window
// repaints and Escape is seen while the job costs about what the engine alone costs.
class ExtractionRun final : public ExtractionObserver {
public:
    static constexpr int kPaintIntervalMs = 30;

    ExtractionRun(ExtractionView& view, Workspace& workspace);
    ~ExtractionRun() override;
    Q_DISABLE_COPY_MOVE(ExtractionRun)

    // Runs the job for `request` and leaves the window idle on every path.
    void run(const ExtractionRequest& request);

    bool askReplace(const std::string& outputPath) override;
    bool askProceed(ExtractionMode mode, std::size_t fileCount) override;
    void onBusy(ExtractionMode mode, std::size_t fileCount) override;
    void onStage(const StageInfo& stage) override;
    bool onStep(std::uint64_t done) override;

private:
    ExtractionOutcome extract(const ExtractionRequest& request);
    void showOutcome(const ExtractionOutcome& outcome);
    void showMessage(const UserMessage& message);
    LabelTexts currentLabels() const;
    void paint();
    bool atStartOfLaterFile() const;
    bool paintDue() const { return m_sincePaint.hasExpired(kPaintIntervalMs); }

    ExtractionView& m_view;
    Workspace& m_workspace;
    ExtractionMode m_mode = ExtractionMode::None;
    int m_multiplier = 3;
    JobScope* m_job = nullptr; // the job of run(), while it lasts

    // The stage and step being worked on, and what of them is still to be shown.
    StageInfo m_stage;
    std::string m_fileName;
    std::uint64_t m_done = 0;
    bool m_labelsDirty = false;
    bool m_barsDirty = false;
    std::optional<ExtractionBars> m_passEndBars;
    QElapsedTimer m_sincePaint;
    bool m_failureShown = false; // a failure of our own was already reported
};

} // namespace orvane::gui
