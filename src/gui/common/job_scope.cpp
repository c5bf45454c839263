#include "gui/common/job_scope.h"

#include "gui/common/escape_flag.h"
#include "gui/common/prompter.h"
#include "gui/common/workspace.h"

#include <QApplication>
#include <QCursor>

namespace orvane::gui {

JobScope::JobScope(Workspace& workspace, QWidget* escapeHint)
    : m_workspace(workspace), m_hint(escapeHint), m_frame(workspace.frameWindow()),
      m_focus(QApplication::focusWidget()) {
    escapePressed = false;
    if (m_hint) {
        m_hint->show();
        m_hint->repaint();
    }
    if (m_frame) {
        m_frame->setEnabled(false);
    }
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_sinceYield.start();
}

JobScope::~JobScope() {
    end();
}

bool JobScope::poll() {
    if (m_sinceYield.hasExpired(kYieldIntervalMs)) {
        QCoreApplication::processEvents();
        m_sinceYield.restart();
    }
    return escapePressed;
}

void JobScope::reportCancel() {
    m_workspace.prompter().message(QStringLiteral("Canceled by user."), MessageIcon::Warning);
    escapePressed = false;
}

void JobScope::end() {
    if (!m_busy) {
        return;
    }
    m_busy = false;
    QApplication::restoreOverrideCursor();
    if (m_frame) {
        m_frame->setEnabled(true);
    }
    if (m_hint) {
        m_hint->hide();
    }
    // Disabling the frame took the keyboard focus away; give it back to where the user left it.
    if (m_focus && m_focus->isEnabled() && m_focus->isVisible()) {
        m_focus->setFocus();
    }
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
