#pragma once

class QMdiSubWindow;
class QWidget;

namespace orvane::gui {

// Closes the frame's child window that hosts `content` (its MDI sub-window), or `content` itself when
// it stands alone, so that the window's close rules and clean-up run either way.
void closeChildWindow(QWidget& content);

// Moves a child window just placed by the work area so that it lies wholly inside the area's visible
// part where it fits (the area places a new window below the others, partly out of sight on a small
// screen); a window bigger than the area keeps its top-left corner in sight.
void keepInsideWorkArea(QMdiSubWindow& window);

} // namespace orvane::gui
