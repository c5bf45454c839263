#pragma once

class QMdiArea;

namespace orvane::gui {

// The frame's window arrangements beyond QMdiArea's own cascade. All of them work on the visible
// child windows in creation order and leave the icons of minimised ones in a row along the bottom
// edge, so that tiled windows never cover them.

// Windows of fixed size keep it; the others share the room. None covers another: what does not fit
// lies past the visible area, and the workspace scrolls to it.

// "Cascade": each child one title bar below and right of the one before, the resizable ones as large
// as that leaves room for, every window moved back into the visible area where it fits.
void cascade(QMdiArea& area);

// "Tile horizontal": every child as wide as the workspace, one above the other.
void tileOneAboveAnother(QMdiArea& area);

// "Tile vertical": every child as tall as the workspace, side by side.
void tileSideBySide(QMdiArea& area);

// "Arrange icons": the minimised children lined up from the bottom-left corner, row after row
// upwards. Returns the height the rows of icons take (0 when there are none).
int arrangeIcons(QMdiArea& area);

} // namespace orvane::gui
