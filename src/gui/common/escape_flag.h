#pragma once

namespace orvane::gui {

// Set when the user presses Escape (or any key while Escape is held down), by the EscapeWatcher the
// frame installs for the whole run. Long jobs clear it when their work begins, poll it between units
// of work and clear it again after reporting a cancel. Everything runs on the user-interface thread,
// so a plain bool is enough. This is the program's one process-wide mutable flag.
inline bool escapePressed = false;

} // namespace orvane::gui
