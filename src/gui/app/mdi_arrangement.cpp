#include "gui/app/mdi_arrangement.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace orvane::gui {

namespace {

QList<QMdiSubWindow*> visibleChildren(QMdiArea& area, bool minimised) {
    QList<QMdiSubWindow*> children;
    for (QMdiSubWindow* child : area.subWindowList(QMdiArea::CreationOrder)) {
        if (child->isVisible() && child->isMinimized() == minimised) {
            children.append(child);
        }
    }
    return children;
}

void tile(QMdiArea& area, Qt::Orientation stacking) {
    const int iconsHeight = arrangeIcons(area);
    const QList<QMdiSubWindow*> children = visibleChildren(area, false);
    if (children.isEmpty()) {
        return;
    }
    QRect free = area.viewport()->rect();
    free.setHeight(std::max(free.height() - iconsHeight, 1));
    const int count = static_cast<int>(children.size());
    const int length = stacking == Qt::Vertical ? free.height() : free.width();
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* child = children.at(i);
        if (child->isMaximized()) {
            child->showNormal();
        }
        // Spread the remainder so the last child ends exactly at the edge.
        const int begin = length * i / count;
        const int end = length * (i + 1) / count;
        if (stacking == Qt::Vertical) {
            child->setGeometry(free.left(), free.top() + begin, free.width(), end - begin);
        } else {
            child->setGeometry(free.left() + begin, free.top(), end - begin, free.height());
        }
    }
}

} // namespace

void tileOneAboveAnother(QMdiArea& area) {
    tile(area, Qt::Vertical);
}

void tileSideBySide(QMdiArea& area) {
    tile(area, Qt::Horizontal);
}

int arrangeIcons(QMdiArea& area) {
    const QList<QMdiSubWindow*> icons = visibleChildren(area, true);
    if (icons.isEmpty()) {
        return 0;
    }
    const QRect free = area.viewport()->rect();
    int x = free.left();
    int rowBottom = free.bottom() + 1;
    int rowHeight = 0;
    int top = rowBottom;
    for (QMdiSubWindow* icon : icons) {
        const QSize size = icon->size();
        if (x > free.left() && x + size.width() > free.right() + 1) {
            x = free.left();
            rowBottom -= rowHeight;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, size.height());
        icon->move(x, rowBottom - size.height());
        top = std::min(top, rowBottom - size.height());
        x += size.width();
    }
    return free.bottom() + 1 - top;
}

} // namespace orvane::gui
