#pragma once

#include "engine/common/step_hook.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace orvane::gui {

class Workspace;

// The busy state of a long job (an extraction, a list operation) and its link to the Escape key.
//
// Constructing it begins the work, after the user has confirmed the job: the Escape flag is cleared
// (an Escape pressed before, or while a question was on the screen, does not count), the window's
// "Press <ESCAPE> ..." hint is shown and painted at once, the frame is disabled and the pointer
// becomes the hourglass. The job then calls poll() between units of work; it yields to the event
// loop at most every kYieldIntervalMs of work (so windows repaint and the Escape watcher sees the
// keyboard) and tells whether Escape was pressed. On a cancel the job calls reportCancel() while
// still busy, sets its own status text, and ends. end(), or leaving the scope on any path, restores
// the pointer, enables the frame and hides the hint. The frame's status text ("Working..."/"Idle.")
// is BusyScope's business, not this one's.
//
// A hint label that should stay red while the frame is disabled needs the colour in the Disabled
// group of its palette as well (a disabled label otherwise draws grey text).
class JobScope final {
public:
    static constexpr int kYieldIntervalMs = 30;

    JobScope(Workspace& workspace, QWidget* escapeHint);
    ~JobScope();
    Q_DISABLE_COPY_MOVE(JobScope)

    // True when Escape has been pressed since the job began. Costs one read of the monotonic clock
    // unless a yield is due, so it may be called per unit of work (not per byte).
    bool poll();

    // The warning "Canceled by user." through the prompter, shown while the job is still busy; the
    // Escape flag is cleared once the box is closed.
    void reportCancel();

    // Leaves the busy state; later calls do nothing.
    void end();

    // A step hook for engine work: reports progress (when given), then polls; it stops the work
    // when Escape was pressed. It refers to this scope and must not outlive it.
    StepHook stepHook(std::function<void(std::uint64_t done)> progress = {});

private:
    Workspace& m_workspace;
    QPointer<QWidget> m_hint;
    QPointer<QWidget> m_frame;
    QPointer<QWidget> m_focus;
    QElapsedTimer m_sinceYield;
    bool m_busy = true;
};

} // namespace orvane::gui
