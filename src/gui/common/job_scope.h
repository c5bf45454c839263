#pragma once

#include "engine/common/step_hook.h"
#include "gui/common/busy_scope.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

namespace orvane::gui {

class Workspace;

// The one owner of a long job (an extraction, a list operation): its busy state, its link to the
// Escape key and its failures.
//
// While a scope lives the frame is busy ("Working..." and the hourglass, see BusyScope) and
// JobScope::isRunning() is true, so a second job is refused (run() does so). The work itself begins
// when the user has confirmed the job: at once (Start::Now), or at begin() (Start::Later, for a job
// that asks its questions first). Beginning clears the Escape state (an Escape pressed before, or
// while a question was on the screen, does not count), shows the window's "Press <ESCAPE> ..." hint
// and paints it at once, and disables the frame. The job then calls poll() between units of work; it
// yields to the event loop at most every kYieldIntervalMs of work (so windows repaint and the Escape
// watcher sees the keyboard) and tells whether Escape was pressed during this job. On a cancel the
// job calls reportCancel() while still busy, sets its own status text, and ends. end(), or leaving
// the scope on any path, restores the pointer, enables the frame and hides the hint.
//
// The Escape state lives here and nowhere else: the EscapeWatcher reports Escape to the scope that
// is running (active()). So an Escape pressed while no job runs, or one whose release is lost while a
// modal box is up, can never reach a later job: each job is stopped only by an Escape pressed during
// it.
//
// A hint label that should stay red while the frame is disabled needs the colour in the Disabled
// group of its palette as well (a disabled label otherwise draws grey text).
class JobScope final {
public:
    static constexpr int kYieldIntervalMs = 30;

    enum class Start { Now, Later };
    // Shows (true) or hides (false) the window's Escape hint.
    using HintSwitch = std::function<void(bool shown)>;
    using Job = std::function<void(JobScope& job)>;
    // The warning shown when a job fails with an exception, from the reason ("there is not enough
    // memory", or the exception's own text).
    using FailureText = std::function<QString(const QString& reason)>;

    JobScope(Workspace& workspace, QWidget* escapeHint, Start start = Start::Now);
    JobScope(Workspace& workspace, HintSwitch escapeHint, Start start = Start::Now);
    ~JobScope();
    Q_DISABLE_COPY_MOVE(JobScope)

    // The job that runs now (the innermost, should scopes nest), or nullptr.
    static JobScope* active();
    static bool isRunning() { return active() != nullptr; }

    // Runs `job` in a scope of its own and reports a failure (guard()). Refused, with nothing done,
    // while another job runs: then false.
    static bool run(Workspace& workspace, QWidget* escapeHint, const Job& job, Start start = Start::Now,
                    const FailureText& failureText = {});

    // Start::Later: the confirmed work begins now. Later calls do nothing.
    void begin();

    // True when Escape has been pressed since the job began. Costs one read of the monotonic clock
    // unless a yield is due, so it may be called per unit of work (not per byte).
    bool poll();
    bool escapePressed() const { return m_escapePressed; }

    // The warning "Canceled by user." through the prompter, shown while the job is still busy; the
    // Escape state is cleared once the box is closed (the Escape that closes it does not count).
    void reportCancel();

    // Leaves the busy state; later calls do nothing.
    void end();

    // Runs `work`. An exception thrown by it (out of memory among them) never ends the program: the
    // busy state ends and the failure is reported as a warning through the prompter. False then.
    bool guard(const std::function<void()>& work, const FailureText& failureText = {});
    // Runs `work` and gives the reason it failed with an exception, or nothing when it ran to its end:
    // `outOfMemory` when memory ran out, else the exception's own text. Nothing is shown; for work
    // whose failure is part of its result (a list that cannot be loaded). The one place that catches
    // what jobs throw.
    static std::optional<QString>
    failureOf(const std::function<void()>& work,
              const QString& outOfMemory = QStringLiteral("there is not enough memory"));

    // A step hook for engine work: reports progress (when given), then polls; it stops the work
    // when Escape was pressed. It refers to this scope and must not outlive it.
    StepHook stepHook(std::function<void(std::uint64_t done)> progress = {});

    // The EscapeWatcher saw a key-down of Escape (or one of its auto-repeats) during this job.
    void escapeKeyDown() { m_escapePressed = true; }

private:
    Workspace& m_workspace;
    HintSwitch m_hint;
    QPointer<QWidget> m_frame;
    QPointer<QWidget> m_focus;
    std::optional<BusyScope> m_busyStatus;
    QElapsedTimer m_sinceYield;
    JobScope* m_outer = nullptr;
    bool m_begun = false;
    bool m_busy = true;
    bool m_escapePressed = false;
};

} // namespace orvane::gui
