#include "gui/manager/list_operation_run.h"

#include "engine/lists/entry_order.h"
#include "gui/common/job_scope.h"
#include "gui/common/prompter.h"
#include "gui/common/workspace.h"
#include "gui/lists/list_text.h"
#include "gui/lists/open_list_messages.h"
#include "gui/lists/open_lists.h"
#include "gui/manager/list_operation_view.h"

namespace orvane::gui {

namespace {

// Engine texts are plain ASCII, except the paths inside failure messages, which are file-system
// bytes.
QString fromEngine(std::string_view text) {
    return fromFileSystemPath(std::string(text));
}

QString idle() {
    return fromEngine(listtext::kIdle);
}

} // namespace

ListOperationRun::ListOperationRun(Workspace& workspace, ListOperationView& view)
    : m_workspace(workspace), m_view(view) {}

ListOperationRun::~ListOperationRun() = default;

void ListOperationRun::run(const OperationRequest& request) {
    m_operation = request.operation;
    const bool split = request.operation == ListOperation::Split;
    Prompter& prompter = m_workspace.prompter();
    // "Working..." from now on and one job at a time; the work itself begins once it is confirmed.
    JobScope job(
        m_workspace, [this](bool shown) { m_view.showEscapeHint(shown); }, JobScope::Start::Later);

    if (refuseWhenListIsOpen(prompter, ListChange::ModifyActionList,
                             findOpenList(m_workspace, request.actionPath, true))) {
        return;
    }

    // Purge, merge and reformat show their closing text after a refusal and after the answer No as
    // well; the split leaves its "Idle.".
    const auto closeWithoutChange = [&] {
        if (!split) {
            setStatus(fromEngine(listtext::closingText(request.operation)));
        }
        m_view.hideProgress();
    };

    std::size_t maximumPerList = 0;
    if (split) {
        setStatus(idle());
        const MaximumPerList maximum = parseMaximumPerList(request.maximumText.toStdString());
        if (maximum.refusal) {
            prompter.message(fromEngine(*maximum.refusal), MessageIcon::None);
            return;
        }
        maximumPerList = maximum.value;
    } else if (request.operation != ListOperation::Reformat) {
        const std::string action = toFileSystemPath(request.actionPath);
        const std::string reference = toFileSystemPath(request.referencePath);
        if (const auto refusal = checkReferenceChoice(action, reference, request.options.backup)) {
            prompter.message(fromEngine(*refusal), MessageIcon::None);
            closeWithoutChange();
            return;
        }
    }

    if (!prompter.askYesNo(fromEngine(listtext::confirmation(request.operation)))) {
        closeWithoutChange();
        return;
    }

    job.begin();
    m_job = &job;
    m_sinceShown.start();
    ListOperationResult result;
    // Out of memory, or another failure the engine throws, ends the job with a warning. The action
    // file is saved last, through a temporary file: a failure before that leaves it whole.
    const bool ran =
        job.guard([&] { result = runOperation(request, maximumPerList); },
                  [](const QString& reason) {
                      return QStringLiteral("The operation stopped: ") + reason + QLatin1Char('.');
                  });
    if (ran) {
        finish(request, std::move(result), job);
    } else {
        setStatus(idle());
        m_view.hideProgress();
    }
    m_job = nullptr;
}

ListOperationResult ListOperationRun::runOperation(const OperationRequest& request,
                                                   std::size_t maximumPerList) {
    const std::string action = toFileSystemPath(request.actionPath);
    switch (request.operation) {
    case ListOperation::Purge:
        return purgeReferenced(action, toFileSystemPath(request.referencePath), request.options, *this);
    case ListOperation::Merge:
        return mergeLists(action, toFileSystemPath(request.referencePath), request.options, *this);
    case ListOperation::Split:
        return splitActionList(action, maximumPerList, request.options, *this);
    case ListOperation::Reformat:
        break;
    }
    return reformatActionList(action, request.options, *this);
}

void ListOperationRun::finish(const OperationRequest& request, ListOperationResult result, JobScope& job) {
    showPending();
    Prompter& prompter = m_workspace.prompter();
    const bool split = request.operation == ListOperation::Split;
    switch (result.outcome) {
    case ListOperationOutcome::Cancelled:
        job.reportCancel();
        job.end();
        setStatus(fromEngine(listtext::kCanceledByUser));
        break;
    case ListOperationOutcome::Failed:
        // Nothing was changed that the message does not name: the action file is saved last, through
        // a temporary file, and the window shows what it showed before.
        prompter.message(fromEngine(result.message), MessageIcon::Warning);
        job.end();
        setStatus(idle());
        break;
    case ListOperationOutcome::Refused:
        prompter.message(fromEngine(result.message), result.message == listtext::kSplitTooSmall
                                                         ? MessageIcon::Warning
                                                         : MessageIcon::None);
        job.end();
        if (!split) {
            setStatus(fromEngine(listtext::closingText(request.operation)));
        }
        break;
    case ListOperationOutcome::Declined:
        job.end();
        setStatus(idle());
        break;
    case ListOperationOutcome::Done:
        if (split) {
            job.end();
            setStatus(fromEngine(listtext::kSeeSplitFiles));
            m_view.showSplitPrompt();
        } else {
            showReloaded(request.actionPath, result, job);
            job.end();
            setStatus(fromEngine(result.message));
        }
        break;
    }
    m_view.hideProgress();
    m_view.announceEnd();
}

void ListOperationRun::showReloaded(const QString& actionPath, ListOperationResult& result, JobScope& job) {
    // The file is saved; Escape no longer stops anything, but the window keeps repainting while a
    // long list is sorted for the view.
    std::optional<std::vector<std::uint32_t>> order = sortedEntryOrder(result.reloaded, [&job] {
        job.poll();
        return true;
    });
    m_view.showActionList(actionPath, std::move(result.reloaded), std::move(*order));
}

void ListOperationRun::stageStarted(ListOperationStage stage, std::uint64_t maximum) {
    showPending();
    m_stage = stage;
    m_maximum = maximum;
    m_showNext = true;
    if (maximum > 0) {
        m_view.startProgress(maximum);
    }
    switch (stage) {
    case ListOperationStage::LoadingActionList:
    case ListOperationStage::LoadingReferenceList:
    case ListOperationStage::BuildingSplitFiles:
        // The running count, or the first file, comes with the first step.
        break;
    case ListOperationStage::PurgingDoubles:
        // The loop begins with item 1 (reformat shows one text for the whole loop).
        m_pendingText = fromEngine(*listtext::progressText(m_operation, stage, 1, maximum));
        showPending();
        break;
    case ListOperationStage::BackingUp:
    case ListOperationStage::Saving:
    case ListOperationStage::LoadingNewActionList:
        m_pendingText = fromEngine(*listtext::progressText(m_operation, stage, 0, 0));
        showPending();
        break;
    }
    // These stages run to their end without steps: the window repaints between them at least. An
    // Escape seen here stops the operation at its next step, if it has one left.
    m_job->poll();
}

bool ListOperationRun::step(std::uint64_t value) {
    const std::optional<std::string> text = listtext::progressText(m_operation, m_stage, value, m_maximum);
    if (text) {
        m_pendingText = QString::fromLatin1(*text);
    }
    if (m_maximum > 0) {
        m_pendingValue = value;
    }
    const bool lastOfCount = m_maximum > 0 && value >= m_maximum;
    if ((m_showNext && text) || lastOfCount || m_sinceShown.hasExpired(JobScope::kYieldIntervalMs)) {
        showPending();
    }
    return !m_job->poll();
}

void ListOperationRun::splitFileStarted(std::size_t fileNumber, const std::string&) {
    m_pendingText = QString::fromLatin1(listtext::buildingSplitFiles(fileNumber));
    if (m_showNext || m_sinceShown.hasExpired(JobScope::kYieldIntervalMs)) {
        showPending();
    }
}

bool ListOperationRun::confirmOverwrite(std::string_view question) {
    showPending();
    return m_workspace.prompter().askYesNo(fromEngine(question));
}

void ListOperationRun::showPending() {
    if (m_pendingValue) {
        m_view.setProgress(*m_pendingValue);
        m_pendingValue.reset();
    }
    if (m_pendingText) {
        setStatus(*m_pendingText);
        m_pendingText.reset();
        m_showNext = false;
    }
    m_sinceShown.restart();
}

void ListOperationRun::setStatus(const QString& text) {
    m_view.showStatus(text);
}

} // namespace orvane::gui
