#pragma once

#include "gui/app/window_openers.h"

#include <QString>

#include <functional>
#include <memory>

class QSettings;

namespace orvane::gui {

class DesktopOpener;
class Prompter;

// Everything the frame takes from outside. The program uses production(); window tests put in a
// scripted prompter, a recording desktop opener, settings in a temporary folder and a quit callback
// that records instead of ending the process.
struct FrameServices {
    std::unique_ptr<Prompter> prompter;
    std::unique_ptr<DesktopOpener> opener;
    std::unique_ptr<QSettings> settings; // the store that holds the first-run marker
    std::function<void()> quit;          // ends the program
    WindowOpeners windows;
    QString programFolder; // where domains.ini and the user guide are

    FrameServices();
    FrameServices(FrameServices&&) noexcept;
    FrameServices& operator=(FrameServices&&) noexcept;
    ~FrameServices();

    // Message boxes and dialogs of Qt, the desktop's programs, the user's settings store "cvn20",
    // QCoreApplication::exit, the windows of window_routes.cpp and the executable's folder.
    static FrameServices production();
};

} // namespace orvane::gui
