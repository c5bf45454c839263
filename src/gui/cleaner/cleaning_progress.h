#pragma once

#include "engine/clean/list_cleaner.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <functional>

namespace orvane::gui {

class JobScope;

// What a check run shows while it works: the stage in the status line ("Checking 1,200 of 5,000
// entries...", "Asking DNS: 40 of 120 domains answered..."), the progress bar, and Escape through the
// job. The engine steps often, also while it waits for DNS, so the window keeps repainting and the
// Escape watcher sees the keyboard; the texts are repainted at most once per yield interval.
class CleaningProgress final : public ListCleanerObserver {
public:
    using ShowText = std::function<void(const QString&)>;
    using ShowNumber = std::function<void(std::uint64_t)>;

    CleaningProgress(JobScope& job, ShowText status, ShowNumber start, ShowNumber value);

    void stageStarted(CleanStage stage, std::uint64_t maximum) override;
    bool step(std::uint64_t value) override;

private:
    void show(std::uint64_t value);

    JobScope& m_job;
    ShowText m_status;
    ShowNumber m_start;
    ShowNumber m_value;
    CleanStage m_stage = CleanStage::LoadingData;
    std::uint64_t m_maximum = 0;
    QElapsedTimer m_sinceShown;
};

} // namespace orvane::gui
