#pragma once

#include <QObject>

class QAction;
class QMdiArea;
class QMenu;

namespace orvane::gui {

// The list of open windows at the end of the View menu, as multiple-document programs show it: one
// item per window in the order they were opened ("&1 Orvane", "&2 List manager", ...), the active
// one checked; choosing an item brings that window to the front (restored when it was minimised) and
// gives it the keyboard. The list is made afresh each time the menu opens, so it holds every kind of
// window the workspace hosts.
class WindowMenu final : public QObject {
    Q_OBJECT

public:
    WindowMenu(QMenu& menu, QMdiArea& area);
    Q_DISABLE_COPY_MOVE(WindowMenu)

    // Makes the list again from the open windows (the menu does this when it opens).
    void refresh();

private:
    QMenu& m_menu;
    QMdiArea& m_area;
    QList<QAction*> m_items;
};

} // namespace orvane::gui
