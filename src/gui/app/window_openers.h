#pragma once

#include <functional>

namespace orvane::gui {

class Workspace;

// How the frame's menu commands open the working windows. The frame only calls these; each window
// kind fills its member in windowRoutes() (window_routes.cpp). An empty member makes the command do
// nothing.
struct WindowOpeners {
    using Opener = std::function<void(Workspace&)>;

    // "Extract &File": the extraction window in single-file mode, its file chooser opened at once.
    Opener extractFile;
    // "Extract &Directory": the extraction window in directory mode, its folder browser opened at once.
    Opener extractDirectory;
    // "&Orvane": the extraction window as it is (created with its defaults when not open).
    Opener extraction;
    // "List &Manager": the one List manager (created afresh when not open).
    Opener listManager;
    // "List &Viewer": a new, empty list viewer every time.
    Opener listViewer;
    // "List &cleaner...": the one list cleaner (created when not open).
    Opener listCleaner;
};

} // namespace orvane::gui
