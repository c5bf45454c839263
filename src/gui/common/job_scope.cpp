#include "gui/common/job_scope.h"

#include "gui/common/prompter.h"
#include "gui/common/workspace.h"

#include <QApplication>
#include <QCursor>

#include <exception>
#include <new>

namespace orvane::gui {

namespace {

// The running job, for the Escape watcher and for refusing a second job. Everything runs on the
// user-interface thread.
JobScope* runningJob = nullptr;

JobScope::HintSwitch switchFor(QWidget* hint) {
    if (hint == nullptr) {
        return {};
    }
    return [hint = QPointer<QWidget>(hint)](bool shown) {
        if (!hint) {
            return;
        }
        hint->setVisible(shown);
        if (shown) {
            hint->repaint();
        }
    };
}

QString defaultFailureText(const QString& reason) {
    return QStringLiteral("The job stopped: ") + reason + QLatin1Char('.');
}

} // namespace

JobScope::JobScope(Workspace& workspace, QWidget* escapeHint, Start start)
    : JobScope(workspace, switchFor(escapeHint), start) {}

JobScope::JobScope(Workspace& workspace, HintSwitch escapeHint, Start start)
    : m_workspace(workspace), m_hint(std::move(escapeHint)), m_frame(workspace.frameWindow()),
      m_outer(runningJob) {
    m_busyStatus.emplace(workspace);
    runningJob = this;
    if (start == Start::Now) {
        begin();
    }
}

JobScope::~JobScope() {
    end();
    m_busyStatus.reset();
    if (runningJob == this) {
        runningJob = m_outer;
    }
}

JobScope* JobScope::active() {
    return runningJob;
}

bool JobScope::run(Workspace& workspace, QWidget* escapeHint, const Job& job, Start start,
                   const FailureText& failureText) {
    if (isRunning()) {
        return false;
    }
    JobScope scope(workspace, escapeHint, start);
    scope.guard([&] { job(scope); }, failureText);
    return true;
}

void JobScope::begin() {
    if (m_begun || !m_busy) {
        return;
    }
    m_begun = true;
    m_escapePressed = false;
    // Right after a modal dialog the frame is not active again yet (the window manager hands the
    // activation back later), so the application has no focus widget: the frame still knows which of
    // its controls had it. Disabling the frame below forgets that, so it is taken now.
    m_focus = QApplication::focusWidget();
    if (!m_focus && m_frame) {
        m_focus = m_frame->focusWidget();
    }
    if (m_hint) {
        m_hint(true);
    }
    if (m_frame) {
        m_frame->setEnabled(false);
    }
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_sinceYield.start();
}

bool JobScope::poll() {
    if (m_sinceYield.isValid() && m_sinceYield.hasExpired(kYieldIntervalMs)) {
        QCoreApplication::processEvents();
        m_sinceYield.restart();
    }
    return m_escapePressed;
}

void JobScope::reportCancel() {
    m_workspace.prompter().message(QStringLiteral("Canceled by user."), MessageIcon::Warning);
    m_escapePressed = false;
}

void JobScope::end() {
    if (!m_busy) {
        return;
    }
    m_busy = false;
    if (!m_begun) {
        return;
    }
    QApplication::restoreOverrideCursor();
    if (m_frame) {
        m_frame->setEnabled(true);
    }
    if (m_hint) {
        m_hint(false);
    }
    // Disabling the frame took the keyboard focus away; give it back to where the user left it. When
    // the frame is not the active window yet, this makes it the control that gets the focus once it is
    // (otherwise the work area would hand it to its first child window and raise that one).
    if (m_focus && m_focus->isEnabled() && m_focus->isVisible()) {
        m_focus->setFocus(Qt::OtherFocusReason);
    }
}

std::optional<QString> JobScope::failureOf(const std::function<void()>& work, const QString& outOfMemory) {
    try {
        work();
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return outOfMemory;
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("an unexpected error occurred");
    }
}

bool JobScope::guard(const std::function<void()>& work, const FailureText& failureText) {
    const std::optional<QString> reason = failureOf(work);
    if (!reason) {
        return true;
    }
    // The pointer and the frame come back before the message.
    end();
    const QString text = failureText ? failureText(*reason) : defaultFailureText(*reason);
    m_workspace.prompter().message(text, MessageIcon::Warning);
    return false;
}

StepHook JobScope::stepHook(std::function<void(std::uint64_t done)> progress) {
    return [this, progress = std::move(progress)](std::uint64_t done) {
        if (progress) {
            progress(done);
        }
        return !poll();
    };
}

} // namespace orvane::gui
