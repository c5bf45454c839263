#pragma once

class QWidget;

namespace orvane::gui {

// Closes the frame's child window that hosts `content` (its MDI sub-window), or `content` itself when
// it stands alone, so that the window's close rules and clean-up run either way.
void closeChildWindow(QWidget& content);

} // namespace orvane::gui
