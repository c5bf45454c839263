/*
 * Shows "Working..." and the wait cursor while a scope lives; only the outermost scope, recognised
 * because the status text is not already "Working...", changes them.
 */
#include "gui/common/busy_scope.h"

#include "gui/common/workspace.h"

#include <QApplication>
#include <QCursor>

namespace orvane::gui {

namespace {

QString workingText() {
    return QStringLiteral("Working...");
}

} // namespace

BusyScope::BusyScope(Workspace& workspace)
    : m_workspace(workspace), m_outermost(workspace.statusText() != workingText()) {
    if (!m_outermost) {
        return;
    }
    m_workspace.setStatusText(workingText());
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyScope::~BusyScope() {
    if (!m_outermost) {
        return;
    }
    // This is skipped for inner scopes, so the cursor is restored only once.
    QApplication::restoreOverrideCursor();
    m_workspace.setStatusText(QStringLiteral("Idle."));
}

} // namespace orvane::gui
