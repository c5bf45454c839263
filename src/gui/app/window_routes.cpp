#include "gui/app/window_routes.h"

#include "gui/manager/list_manager_window.h"
#include "gui/viewer/list_viewer_window.h"

namespace orvane::gui {

WindowOpeners windowRoutes() {
    WindowOpeners routes;
    // One line per window kind, for example:
    //   routes.listViewer = [](Workspace& workspace) { ListViewer::openEmpty(workspace); };
    routes.listViewer = [](Workspace& workspace) { ListViewerWindow::open(workspace); };
    routes.listManager = [](Workspace& workspace) { ListManagerWindow::showInstance(workspace); };
    return routes;
}

} // namespace orvane::gui
