/*
 * Builds the benchmark frame: a 1024x768 main window, shown at once, whose central widget is an
 * MDI area.
 */
#include "bench_workspace.h"

#include <QMdiArea>

namespace orvane::bench {

BenchWorkspace::BenchWorkspace() : m_mdi(new QMdiArea(&m_window)) {
    m_window.setCentralWidget(m_mdi);
    m_window.resize(1024, 768);
    m_window.show();
}

} // namespace orvane::bench
