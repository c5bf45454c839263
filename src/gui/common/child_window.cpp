/*
 * Closes the sub-window hosting a content widget, or the widget alone, and moves a sub-window back
 * inside its area's viewport.
 */
#include "gui/common/child_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace orvane::gui {

void closeChildWindow(QWidget& content) {
    if (auto* window = qobject_cast<QMdiSubWindow*>(content.parentWidget())) {
        window->close();
    } else {
        content.close();
    }
}

void keepInsideWorkArea(QMdiSubWindow& window) {
    QMdiArea* area = window.mdiArea();
    if (area == nullptr) {
        return;
    }
    const QRect free = area->viewport()->rect();
    QRect place = window.geometry();
    if (free.contains(place)) {
        return;
    }
    // QRect::right() is left+width-1, hence the +1; max is applied last, so an oversized window is
    // pinned to the left edge. With width 300 in 0..799, left 600 becomes 500.
    place.moveLeft(std::max(free.left(), std::min(place.left(), free.right() + 1 - place.width())));
    place.moveTop(std::max(free.top(), std::min(place.top(), free.bottom() + 1 - place.height())));
    window.move(place.topLeft());
}

} // namespace orvane::gui
