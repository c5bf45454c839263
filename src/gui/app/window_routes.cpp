#include "gui/app/window_routes.h"

namespace orvane::gui {

WindowOpeners windowRoutes() {
    WindowOpeners routes;
    // One line per window kind, for example:
    //   routes.listViewer = [](Workspace& workspace) { ListViewer::openEmpty(workspace); };
    return routes;
}

} // namespace orvane::gui
