/*
 * Sets up a shown 1200×900 main window around a new MDI area, and closes every subwindow when the
 * workspace is destroyed.
 */
#include "support/gui/test_workspace.h"

#include <QMdiArea>

namespace orvane::test {

TestWorkspace::TestWorkspace(QString programFolder)
    : m_mdi(new QMdiArea(&m_window)), m_programFolder(std::move(programFolder)) {
    m_window.setCentralWidget(m_mdi);
    m_window.resize(1200, 900);
    m_window.show();
}

TestWorkspace::~TestWorkspace() {
    m_mdi->closeAllSubWindows();
}

} // namespace orvane::test
