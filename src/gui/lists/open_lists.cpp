/*
 * Finds which MDI windows hold a list file. It asks each sub-window's widget for its held lists
 * and adds up the viewers and the List manager's two sides in a ListHolders. With bringToFront it
 * records the focused control before any activation, so that refuseWhenListIsOpen can later put
 * the keyboard back there.
 */
#include "gui/lists/open_lists.h"

#include "gui/common/workspace.h"
#include "gui/lists/list_holding_window.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace orvane::gui {

ListHolders findOpenList(Workspace& workspace, const QString& target, bool bringToFront) {
    ListHolders holders;
    QMdiArea* area = workspace.mdiArea();
    // With no MDI area no window can hold the file, so every count stays at zero.
    if (area == nullptr) {
        return holders;
    }
    if (bringToFront) {
        // Read before the activations below move the focus elsewhere.
        holders.askedFrom = QApplication::focusWidget();
    }
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* window : windows) {
        // A sub-window whose widget does not implement ListHoldingWindow adds nothing.
        const auto* holder = dynamic_cast<const ListHoldingWindow*>(window->widget());
        if (holder == nullptr) {
            continue;
        }
        for (const ListHoldingWindow::HeldList& held : holder->heldLists()) {
            // Each held entry is tested on its own, so a window that reports the file twice as a
            // viewer adds two to the count.
            if (held.path != target) {
                continue;
            }
            switch (held.role) {
            case ListHoldingWindow::Role::Viewer:
                ++holders.viewers;
                // Hidden viewers are counted but never activated. Each visible one is activated
                // when found, so the last one found ends up in front.
                if (bringToFront && window->isVisible()) {
                    area->setActiveSubWindow(window);
                }
                break;
            case ListHoldingWindow::Role::ActionList:
                holders.asAction = true;
                break;
            case ListHoldingWindow::Role::ReferenceList:
                holders.asReference = true;
                break;
            }
        }
    }
    return holders;
}

} // namespace orvane::gui
