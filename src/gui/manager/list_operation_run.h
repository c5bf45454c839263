#pragma once

#include "engine/lists/list_operations.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvane::gui {

class JobScope;
class ListOperationView;
class Workspace;

// What an operation works on, read from the window's controls when "Apply changes" is clicked.
struct OperationRequest {
    ListOperation operation = ListOperation::Purge;
    QString actionPath;
    QString referencePath; // empty when no reference list is loaded
    ListOperationOptions options;
    QString maximumText; // split: the text of the maximum field
};

// The window side of one list operation (purge, merge, split, reformat): the check that no list
// viewer holds the action list, the validation, the confirmation, the busy state with the Escape
// hint, the status texts and the progress bar while the engine works, the cancel path, and at the
// end the reloaded action list, the closing text, or the split's question whether to see its files.
//
// Status texts and the progress bar follow the engine's steps, but are repainted at most once per
// yield interval (the text of the latest step when a repaint is due), never per entry; the text
// that begins a stage and the last value of a counted stage are always shown.
class ListOperationRun final : private ListOperationObserver {
public:
    ListOperationRun(Workspace& workspace, ListOperationView& view);
    ~ListOperationRun() override;
    Q_DISABLE_COPY_MOVE(ListOperationRun)

    void run(const OperationRequest& request);

private:
    // ListOperationObserver
    void stageStarted(ListOperationStage stage, std::uint64_t maximum) override;
    bool step(std::uint64_t value) override;
    void splitFileStarted(std::size_t fileNumber, const std::string& path) override;
    bool confirmOverwrite(std::string_view question) override;

    ListOperationResult runOperation(const OperationRequest& request, std::size_t maximumPerList);
    void finish(const OperationRequest& request, ListOperationResult result, JobScope& job);
    void showReloaded(const QString& actionPath, ListOperationResult& result, JobScope& job);

    void setStatus(const QString& text);
    // Shows `text` (when given) and the progress value now, or keeps them for the next repaint.
    void showProgress(std::optional<QString> text, std::uint64_t value, bool now);
    void showPending();

    Workspace& m_workspace;
    ListOperationView& m_view;
    ListOperation m_operation = ListOperation::Purge;
    JobScope* m_job = nullptr;

    ListOperationStage m_stage = ListOperationStage::LoadingActionList;
    std::uint64_t m_maximum = 0;
    bool m_showNext = false; // the first step of a stage is shown at once
    QElapsedTimer m_sinceShown;
    std::optional<QString> m_pendingText;
    std::optional<std::uint64_t> m_pendingValue;
};

} // namespace orvane::gui
