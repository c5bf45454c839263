/*
 * Rebuilds the window list at the end of the menu each time the menu is about to show. It first
 * removes the items it added before, then adds a separator and one checkable item per visible
 * subwindow, in creation order. The object is parented to the menu, so it is destroyed with it.
 * Each item keeps a guarded pointer to its window, so a window closed while the menu is open is
 * simply ignored when its item is chosen.
 */
#include "gui/app/window_menu.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

namespace orvane::gui {

WindowMenu::WindowMenu(QMenu& menu, QMdiArea& area) : QObject(&menu), m_menu(menu), m_area(area) {
    connect(&m_menu, &QMenu::aboutToShow, this, &WindowMenu::refresh);
}

void WindowMenu::refresh() {
    // m_items holds only what this class added, so the menu's other actions stay untouched.
    for (QAction* item : m_items) {
        m_menu.removeAction(item);
        item->deleteLater();
    }
    m_items.clear();
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : m_area.subWindowList(QMdiArea::CreationOrder)) {
        // Hidden subwindows are left out. With none visible, not even the separator is added.
        if (window->isVisible()) {
            windows.append(window);
        }
    }
    if (windows.isEmpty()) {
        return;
    }
    QAction* separator = m_menu.addSeparator();
    separator->setObjectName(QStringLiteral("menuitem_windowsseparator"));
    m_items.append(separator);
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        ++number;
        QString title = window->windowTitle();
        // An ampersand in a title is doubled so it shows as text instead of marking a shortcut
        // key.
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Numbers 1 to 9 are the items' keys, as in other programs' window lists.
        const QString text = number <= 9 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                         : QStringLiteral("%1 %2").arg(number).arg(title);
        QAction* item = m_menu.addAction(text);
        item->setObjectName(QStringLiteral("menuitem_window%1").arg(number));
        item->setCheckable(true);
        item->setChecked(window == m_area.activeSubWindow());
        // The QPointer turns null when the window is destroyed, so a stale item does nothing.
        QPointer<QMdiSubWindow> target(window);
        connect(item, &QAction::triggered, this, [this, target] {
            if (target == nullptr) {
                return;
            }
            // The window is restored first, then activated, so it comes up at its normal size.
            if (target->isMinimized()) {
                target->showNormal();
            }
            m_area.setActiveSubWindow(target);
        });
        m_items.append(item);
    }
}

} // namespace orvane::gui
