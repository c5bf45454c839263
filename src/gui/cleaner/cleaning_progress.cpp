/*
 * Turns the list cleaner's progress callbacks into status text, progress bar calls and polls of
 * the job. stageStarted records the stage and maximum, sets the bar's range and shows zero at
 * once. step repaints only at or past the maximum, or once the yield interval has passed since the
 * last repaint. It polls the job on every call and returns the negation of that poll to the
 * engine.
 */
#include "gui/cleaner/cleaning_progress.h"

#include "engine/common/number_text.h"
#include "gui/common/job_scope.h"

#include <utility>

namespace orvane::gui {

namespace {

QString grouped(std::uint64_t value) {
    // Uses the engine's grouped number text, so the status line matches the engine's formatting of
    // large counts.
    return QString::fromStdString(groupedNumber(value));
}

} // namespace

CleaningProgress::CleaningProgress(JobScope& job, ShowText status, ShowNumber start, ShowNumber value)
    : m_job(job), m_status(std::move(status)), m_start(std::move(start)), m_value(std::move(value)) {
    // Started here so the first step measures from construction until stageStarted restarts it
    // through show.
    m_sinceShown.start();
}

void CleaningProgress::stageStarted(CleanStage stage, std::uint64_t maximum) {
    m_stage = stage;
    m_maximum = maximum;
    m_start(maximum);
    show(0);
    // Polls right after the first repaint, so a stage with a long first step still lets the window
    // update.
    m_job.poll();
}

bool CleaningProgress::step(std::uint64_t value) {
    // For example, with a maximum of 5,000, step(5000) always repaints, so the bar ends full even
    // within the interval.
    if (value >= m_maximum || m_sinceShown.hasExpired(JobScope::kYieldIntervalMs)) {
        show(value);
    }
    return !m_job.poll();
}

void CleaningProgress::show(std::uint64_t value) {
    switch (m_stage) {
    case CleanStage::LoadingData:
        m_status(QStringLiteral("Reading the checks' data files..."));
        break;
    case CleanStage::Checking:
        m_status(QStringLiteral("Checking: %1 of %2 entries...").arg(grouped(value), grouped(m_maximum)));
        // The value counts domains answered, not entries, so the maximum here is the stage's own
        // count.
        break;
    case CleanStage::AskingDns:
        m_status(QStringLiteral("Asking DNS: %1 of %2 domains answered...")
                     .arg(grouped(value), grouped(m_maximum)));
        break;
    }
    m_value(value);
    // Restarted on every repaint, so the interval counts from the last shown value.
    m_sinceShown.restart();
}

} // namespace orvane::gui
