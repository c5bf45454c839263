#include "gui/extract/extraction_run.h"

#include "gui/common/prompter.h"
#include "gui/common/workspace.h"
#include "gui/extract/extraction_view.h"
#include "gui/extract/left_out_offer.h"
#include "gui/lists/list_text.h"

#include <QFileInfo>
#include <QString>

namespace orvane::gui {

namespace {

QString shown(const std::string& text) {
    return fromFileSystemPath(text);
}

void merge(LabelTexts& into, const LabelTexts& labels) {
    if (labels.headline) {
        into.headline = labels.headline;
    }
    if (labels.detail) {
        into.detail = labels.detail;
    }
    if (labels.activity) {
        into.activity = labels.activity;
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

ExtractionRun::ExtractionRun(ExtractionView& view, Workspace& workspace)
    : m_view(view), m_workspace(workspace) {}

ExtractionRun::~ExtractionRun() = default;

void ExtractionRun::run(const ExtractionRequest& request) {
    m_mode = request.mode;
    m_multiplier = stageMultiplier(request);
    std::optional<UserMessage> notice;
    std::optional<UserMessage> unread;
    std::optional<ExtractionOutcome> leftOut;
    {
        // "Working..." now, "Idle." when the window is idle again; the work begins at onBusy.
        JobScope job(
            m_workspace, [this](bool shown) { m_view.showEscapeHint(shown); }, JobScope::Start::Later);
        m_job = &job;
        ExtractionOutcome outcome = extract(request);
        showOutcome(outcome);
        // The closing steps, on every path.
        job.end();
        m_job = nullptr;
        m_view.leaveBusyLayout();
        notice = oldSplitNotice(outcome);
        unread = unreadNotice(outcome);
        if (!outcome.rejected.empty()) {
            leftOut = std::move(outcome);
        }
    }
    if (notice) {
        showMessage(*notice);
    }
    if (unread) {
        showMessage(*unread);
    }
    if (leftOut) {
        offerLeftOutCandidates(m_workspace, *leftOut);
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
    m_view.showTexts(beforeProceedLabels());
    return m_workspace.prompter().askYesNo(shown(proceedQuestion(mode, fileCount)));
}

void ExtractionRun::onBusy(ExtractionMode mode, std::size_t fileCount) {
    m_job->begin();
    m_view.enterBusyLayout(mode, static_cast<double>(m_multiplier) * static_cast<double>(fileCount));
    m_view.showTexts(busyLabels(mode));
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
    // The texts of every file of a big folder would cost more to show than to scan: they are shown
    // as often as the bars. The stages that come once per job are shown at once.
    const bool perFile =
        stage.stage == ExtractionStage::Preloading || stage.stage == ExtractionStage::Scanning;
    if (!perFile || stage.fileCount <= 1 || paintDue()) {
        paint();
    }
}

bool ExtractionRun::atStartOfLaterFile() const {
    // Between two files of a folder the current-task bar would drop to zero for an instant; on small
    // files a paint would nearly always catch that instant and the bar would never seem to move. The
    // bars keep the last file's running value until the next one has made progress.
    return !m_view.followsEveryStep() && m_stage.fileIndex > 1 &&
           (m_stage.stage == ExtractionStage::Preloading ||
            (m_stage.stage == ExtractionStage::Scanning && m_done == 0));
}

bool ExtractionRun::onStep(std::uint64_t done) {
    m_done = done;
    m_barsDirty = hasSteps(m_stage.stage);
    // A view that follows every step sees itself as it stands at this step.
    const bool everyStep = m_view.followsEveryStep();
    if (paintDue() || everyStep) {
        paint();
    }
    if (everyStep) {
        m_view.stepShown(m_stage, done);
    }
    return !(m_job && m_job->poll());
}

LabelTexts ExtractionRun::currentLabels() const {
    LabelTexts labels;
    if (m_stage.stage == ExtractionStage::Preloading && m_stage.fileIndex > 1) {
        // The activity line still shows the scan of the file before.
        StageInfo scanned = m_stage;
        scanned.stage = ExtractionStage::Scanning;
        labels.activity = stageLabels(m_mode, scanned).activity;
    }
    merge(labels, stageLabels(m_mode, m_stage));
    return labels;
}

void ExtractionRun::paint() {
    if (m_labelsDirty) {
        m_view.showTexts(currentLabels());
    }
    if (m_passEndBars) {
        m_view.showBars(*m_passEndBars);
    }
    if (m_barsDirty && !atStartOfLaterFile()) {
        m_view.showBars(extractionBars(m_stage, m_done, m_multiplier));
        m_barsDirty = false;
    }
    m_labelsDirty = false;
    m_passEndBars.reset();
    if (!m_barsDirty) { // else the bars are painted at the next step of the new file
        m_sincePaint.restart();
    }
}

void ExtractionRun::showOutcome(const ExtractionOutcome& outcome) {
    // What is still waiting to be shown of the last stage is of no use any more.
    m_labelsDirty = false;
    m_barsDirty = false;
    m_passEndBars.reset();
    if (outcome.status == ExtractionStatus::Cancelled && m_job) {
        // Reported while still busy; the Escape state is cleared once the box is closed.
        m_view.clearActivity();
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
        m_view.resetBars();
    }
    m_view.showTexts(outcomeLabels(outcome));
    if (outcome.status == ExtractionStatus::Written) {
        // The next list file to choose is most likely the one just written.
        m_workspace.prompter().rememberFolder(listFileDialogFilter(),
                                              QFileInfo(shown(outcome.outputPath)).absolutePath());
        m_view.offerOutput(outcome.outputPath);
    }
}

void ExtractionRun::showMessage(const UserMessage& message) {
    m_workspace.prompter().message(shown(message.text), message.icon);
}

} // namespace orvane::gui
