#pragma once

class QMdiArea;

namespace orvane::gui {

// The frame's window arrangements beyond QMdiArea's own cascade. All of them work on the visible
// child windows in creation order and leave the icons of minimised ones in a row along the bottom
// edge, so that tiled windows never cover them.

// "Tile horizontal": every child as wide as the workspace, one above the other.
void tileOneAboveAnother(QMdiArea& area);

// "Tile vertical": every child as tall as the workspace, side by side.
void tileSideBySide(QMdiArea& area);

// "Arrange icons": the minimised children lined up from the bottom-left corner, row after row
// upwards. Returns the height the rows of icons take (0 when there are none).
int arrangeIcons(QMdiArea& area);

} // namespace orvane::gui
