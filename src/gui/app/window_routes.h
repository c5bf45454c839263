#pragma once

#include "gui/app/window_openers.h"

namespace orvane::gui {

// The one place that ties the frame's menu commands to the working windows.
WindowOpeners windowRoutes();

} // namespace orvane::gui
