#include "gui/common/busy_scope.h"

#include "gui/common/workspace.h"

#include <QApplication>
#include <QCursor>

namespace orvane::gui {

BusyScope::BusyScope(Workspace& workspace) : m_workspace(workspace) {
    m_workspace.setStatusText(QStringLiteral("Working..."));
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyScope::~BusyScope() {
    QApplication::restoreOverrideCursor();
    m_workspace.setStatusText(QStringLiteral("Idle."));
}

} // namespace orvane::gui
