/*
 * Fills a WindowOpeners with one lambda per menu command. Each lambda forwards the workspace to a
 * static opener of its window class. The two extraction commands use separate entry points to pick
 * file or directory mode.
 */
#include "gui/app/window_routes.h"

#include "gui/cleaner/list_cleaner_window.h"
#include "gui/extract/extraction_window.h"
#include "gui/manager/list_manager_window.h"
#include "gui/viewer/list_viewer_window.h"

namespace orvane::gui {

WindowOpeners windowRoutes() {
    WindowOpeners routes;
    // One line per window kind.
    routes.listViewer = [](Workspace& workspace) { ListViewerWindow::open(workspace); };
    routes.extractFile = [](Workspace& workspace) { ExtractionWindow::openForFile(workspace); };
    routes.extractDirectory = [](Workspace& workspace) { ExtractionWindow::openForDirectory(workspace); };
    routes.extraction = [](Workspace& workspace) { ExtractionWindow::open(workspace); };
    routes.listManager = [](Workspace& workspace) { ListManagerWindow::showInstance(workspace); };
    routes.listCleaner = [](Workspace& workspace) { ListCleanerWindow::showInstance(workspace); };
    return routes;
}

} // namespace orvane::gui
