#include "gui/extract/extraction_run.h"

#include "gui/common/prompter.h"
#include "gui/common/workspace.h"
#include "gui/extract/extraction_window.h"
#include "gui/extract/scaled_progress_bar.h"
#include "gui/lists/list_text.h"

#include <QApplication>
#include <QLabel>
#include <QString>

namespace orvane::gui {

namespace {

QString shown(const std::string& text) {
    return fromFileSystemPath(text);
}

MessageIcon iconOf(orvane::MessageIcon icon) {
    switch (icon) {
    case orvane::MessageIcon::Warning:
        return MessageIcon::Warning;
    case orvane::MessageIcon::Information:
        return MessageIcon::Information;
    case orvane::MessageIcon::Stop:
        return MessageIcon::Error;
    case orvane::MessageIcon::None:
        break;
    }
    return MessageIcon::None;
}

void merge(LabelTexts& into, const LabelTexts& labels) {
    if (labels.results) {
        into.results = labels.results;
    }
    if (labels.results2) {
        into.results2 = labels.results2;
    }
    if (labels.publishNumberOfEmails) {
        into.publishNumberOfEmails = labels.publishNumberOfEmails;
    }
}

bool hasSteps(ExtractionStage stage) {
    return stage == ExtractionStage::Scanning || stage == ExtractionStage::TestingDomains ||
           stage == ExtractionStage::DeletingDoubles;
}

// The fixed texts that name no file get the path and the reason beneath: which of a folder's files
// failed, and where domains.ini was looked for.
bool showsDetail(ExtractionStatus status) {
    return status == ExtractionStatus::DomainsMissing || status == ExtractionStatus::SourceLocked ||
           status == ExtractionStatus::SourceNotFound;
}

} // namespace

ExtractionRun::ExtractionRun(ExtractionWindow& window, Workspace& workspace)
    : m_window(window), m_workspace(workspace) {}

ExtractionRun::~ExtractionRun() = default;

void ExtractionRun::run(const ExtractionRequest& request) {
    m_mode = request.mode;
    m_multiplier = stageMultiplier(request);
    std::optional<UserMessage> notice;
    {
        // "Working..." now, "Idle." when the window is idle again; the work begins at onBusy.
        JobScope job(m_workspace, m_window.m_pressEscape, JobScope::Start::Later);
        m_job = &job;
        const ExtractionOutcome outcome = extract(request);
        showOutcome(outcome);
        // The closing steps, on every path.
        job.end();
        m_job = nullptr;
        m_window.leaveBusyLayout();
        notice = oldSplitNotice(outcome);
    }
    if (notice) {
        showMessage(*notice);
    }
}

ExtractionOutcome ExtractionRun::extract(const ExtractionRequest& request) {
    ExtractionOutcome outcome;
    const bool finished = m_job->guard([&] { outcome = extractAddresses(request, *this); },
                                       [](const QString& reason) {
                                           return QStringLiteral("The extraction stopped: ") + reason +
                                                  QStringLiteral(".\n\nNo output file written.");
                                       });
    if (!finished) {
        // Nothing was written. The job ends as after a failed read: frame back, message, labels cleared.
        outcome = ExtractionOutcome();
        outcome.mode = request.mode;
        outcome.status = ExtractionStatus::SourceUnreadable;
        m_failureShown = true;
    }
    return outcome;
}

bool ExtractionRun::askReplace(const std::string& outputPath) {
    return m_workspace.prompter().askYesNo(shown(replaceQuestion(outputPath)));
}

bool ExtractionRun::askProceed(ExtractionMode mode, std::size_t fileCount) {
    m_window.showLabels(beforeProceedLabels());
    return m_workspace.prompter().askYesNo(shown(proceedQuestion(mode, fileCount)));
}

void ExtractionRun::onBusy(ExtractionMode mode, std::size_t fileCount) {
    m_job->begin();
    m_window.enterBusyLayout(mode);
    m_window.m_progressBar3->setExactMaximum(static_cast<double>(m_multiplier) *
                                             static_cast<double>(fileCount));
    m_window.showLabels(busyLabels(mode));
    m_sincePaint.start();
}

void ExtractionRun::onStage(const StageInfo& stage) {
    // The last values of a pass stay on the bars through the stages without steps.
    if (m_barsDirty &&
        (stage.stage == ExtractionStage::Reformatting || stage.stage == ExtractionStage::Saving)) {
        m_passEndBars = extractionBars(m_stage, m_done, m_multiplier);
    }
    m_stage = stage;
    m_fileName.assign(stage.fileName);
    m_stage.fileName = m_fileName;
    m_done = 0;
    m_labelsDirty = true;
    m_barsDirty = hasSteps(stage.stage);
    // The current-task bar starts again at every file.
    m_bar2Zero = stage.stage == ExtractionStage::Preloading && m_mode == ExtractionMode::Directory;
    // The texts of every file of a big folder would cost more to show than to scan: they are shown
    // as often as the bars. The stages that come once per job are shown at once.
    const bool perFile =
        stage.stage == ExtractionStage::Preloading || stage.stage == ExtractionStage::Scanning;
    if (!perFile || stage.fileCount <= 1 || paintDue()) {
        paint();
    }
}

bool ExtractionRun::onStep(std::uint64_t done) {
    m_done = done;
    m_barsDirty = hasSteps(m_stage.stage);
    // A listener sees the window as it stands at this step.
    if (paintDue() || m_window.m_stepListener) {
        paint();
    }
    if (m_window.m_stepListener) {
        m_window.m_stepListener(m_stage, done);
    }
    return !(m_job && m_job->poll());
}

LabelTexts ExtractionRun::currentLabels() const {
    LabelTexts labels;
    if (m_stage.stage == ExtractionStage::Preloading && m_stage.fileIndex > 1) {
        // The activity line still shows the scan of the file before.
        StageInfo scanned = m_stage;
        scanned.stage = ExtractionStage::Scanning;
        labels.publishNumberOfEmails = stageLabels(m_mode, scanned).publishNumberOfEmails;
    }
    merge(labels, stageLabels(m_mode, m_stage));
    return labels;
}

void ExtractionRun::paint() {
    if (m_labelsDirty) {
        m_window.showLabels(currentLabels());
    }
    if (m_passEndBars) {
        m_window.showBars(*m_passEndBars);
    }
    if (m_barsDirty) {
        m_window.showBars(extractionBars(m_stage, m_done, m_multiplier));
    } else if (m_bar2Zero) {
        m_window.setBar2Value(0);
    }
    m_labelsDirty = false;
    m_barsDirty = false;
    m_bar2Zero = false;
    m_passEndBars.reset();
    m_sincePaint.restart();
}

void ExtractionRun::showOutcome(const ExtractionOutcome& outcome) {
    // What is still waiting to be shown of the last stage is of no use any more.
    m_labelsDirty = false;
    m_barsDirty = false;
    m_bar2Zero = false;
    m_passEndBars.reset();
    if (outcome.status == ExtractionStatus::Cancelled && m_job) {
        // Reported while still busy; the Escape flag is cleared once the box is closed.
        m_window.m_publishNumberOfEmails->clear();
        m_job->reportCancel();
    } else if (std::optional<UserMessage> message = m_failureShown ? std::nullopt : outcomeMessage(outcome)) {
        // A failure once the job was busy: the pointer and the frame come back before the message.
        if (m_job) {
            m_job->end();
        }
        if (showsDetail(outcome.status) && outcome.error) {
            message->text += "\n\n" + outcomeDetail(outcome);
        }
        showMessage(*message);
        if (m_job) {
            m_window.resetBarsToZero();
        }
    }
    m_window.showLabels(outcomeLabels(outcome));
    if (outcome.status == ExtractionStatus::Written) {
        QApplication::beep();
        m_window.setSeeOutputVisible(true);
    }
}

void ExtractionRun::showMessage(const UserMessage& message) {
    m_workspace.prompter().message(shown(message.text), iconOf(message.icon));
}

} // namespace orvane::gui
