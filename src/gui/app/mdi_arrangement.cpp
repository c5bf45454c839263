#include "gui/app/mdi_arrangement.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>
#include <optional>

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

// The length of a child along `direction`, when the child cannot be resized that way.
std::optional<int> fixedLength(const QMdiSubWindow& child, Qt::Orientation direction) {
    const QSize least = child.minimumSize();
    const QSize most = child.maximumSize();
    if (direction == Qt::Horizontal) {
        return least.width() == most.width() ? std::optional<int>(least.width()) : std::nullopt;
    }
    return least.height() == most.height() ? std::optional<int>(least.height()) : std::nullopt;
}

// The least length a resizable child accepts along `direction`.
int leastLength(const QMdiSubWindow& child, Qt::Orientation direction) {
    const QSize least = child.minimumSize().expandedTo(child.minimumSizeHint());
    return direction == Qt::Horizontal ? least.width() : least.height();
}

Qt::Orientation across(Qt::Orientation direction) {
    return direction == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal;
}

// The part of the workspace that the tiles and cascades fill: the visible area of the scrolled
// workspace, above the row of icons.
QRect freeArea(QMdiArea& area, int iconsHeight) {
    QRect free = area.viewport()->rect();
    free.setHeight(std::max(free.height() - iconsHeight, 1));
    return free;
}

// Lays the children out in a row along `direction`, each in a cell of its own, so that none covers
// another. A child of fixed length keeps it; the others share what is left (never less than they
// accept). Across the row every child takes the free area's extent, or keeps its fixed one. What does
// not fit runs past the visible area, and the workspace scrolls to it.
void tile(QMdiArea& area, Qt::Orientation direction) {
    const int iconsHeight = arrangeIcons(area);
    const QList<QMdiSubWindow*> children = visibleChildren(area, false);
    if (children.isEmpty()) {
        return;
    }
    for (QMdiSubWindow* child : children) {
        if (child->isMaximized()) {
            child->showNormal();
        }
    }
    const QRect free = freeArea(area, iconsHeight);
    const bool horizontal = direction == Qt::Horizontal;
    const int length = horizontal ? free.width() : free.height();

    int fixedTotal = 0;
    int resizable = 0;
    for (const QMdiSubWindow* child : children) {
        if (const auto fixed = fixedLength(*child, direction)) {
            fixedTotal += *fixed;
        } else {
            ++resizable;
        }
    }
    const int shared = std::max(length - fixedTotal, 0);
    QList<int> alongs;
    int total = 0;
    int shareIndex = 0;
    for (const QMdiSubWindow* child : children) {
        int along = 0;
        if (const auto fixed = fixedLength(*child, direction)) {
            along = *fixed;
        } else {
            // Spread the remainder so the last resizable child ends exactly at the edge.
            along = shared * (shareIndex + 1) / resizable - shared * shareIndex / resizable;
            along = std::max(along, leastLength(*child, direction));
            ++shareIndex;
        }
        alongs.append(along);
        total += along;
    }
    // A row longer than the workspace brings a scroll bar along its edge: the windows end above it.
    int breadth = horizontal ? free.height() : free.width();
    if (total > length) {
        breadth -= area.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &area);
    }
    int begin = 0;
    for (qsizetype i = 0; i < children.size(); ++i) {
        QMdiSubWindow* child = children.at(i);
        const int along = alongs.at(i);
        const int other = fixedLength(*child, across(direction))
                              .value_or(std::max(breadth, leastLength(*child, across(direction))));
        if (horizontal) {
            child->setGeometry(free.left() + begin, free.top(), along, other);
        } else {
            child->setGeometry(free.left(), free.top() + begin, other, along);
        }
        begin += along;
    }
}

} // namespace

void tileOneAboveAnother(QMdiArea& area) {
    tile(area, Qt::Vertical);
}

void tileSideBySide(QMdiArea& area) {
    tile(area, Qt::Horizontal);
}

void cascade(QMdiArea& area) {
    const int iconsHeight = arrangeIcons(area);
    const QList<QMdiSubWindow*> children = visibleChildren(area, false);
    if (children.isEmpty()) {
        return;
    }
    const QRect free = freeArea(area, iconsHeight);
    // Each window one title bar lower and further right than the one before, its title in sight.
    const int step =
        children.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, children.first()) +
        children.first()->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, children.first());
    const int count = static_cast<int>(children.size());
    const int offset = step * (count - 1);
    QMdiSubWindow* active = area.activeSubWindow();
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* child = children.at(i);
        if (child->isMaximized()) {
            child->showNormal();
        }
        // A resizable window is as large as the cascade leaves room for; a fixed one keeps its size.
        const int width = fixedLength(*child, Qt::Horizontal)
                              .value_or(std::max(free.width() - offset, leastLength(*child, Qt::Horizontal)));
        const int height = fixedLength(*child, Qt::Vertical)
                               .value_or(std::max(free.height() - offset, leastLength(*child, Qt::Vertical)));
        QRect place(free.left() + step * i, free.top() + step * i, width, height);
        // Where the step would push a window past the visible area, it moves back inside as far as it
        // fits; a window larger than the area starts at its corner and the workspace scrolls.
        place.moveLeft(std::max(free.left(), std::min(place.left(), free.right() + 1 - width)));
        place.moveTop(std::max(free.top(), std::min(place.top(), free.bottom() + 1 - height)));
        child->setGeometry(place);
        child->raise();
    }
    if (active != nullptr && !active->isMinimized()) {
        area.setActiveSubWindow(active);
    }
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
