#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace orvane::gui {

// Keeps the keyboard where the user left it as windows come and go in the workspace:
// - each window remembers the control that last had the focus in it, and gets it back whenever it is
//   activated again (Ctrl+Tab, the View menu's list, a window command on an open window);
// - a window that closes hands the keyboard to the window that was active before it, not to the one
//   the workspace happens to list next.
// A window may name the control that must have the focus whenever it is activated while that
// control is shown (the default answer of a question it waits on): preferFocus().
class FocusMemory final : public QObject {
    Q_OBJECT

public:
    explicit FocusMemory(QMdiArea& area);
    Q_DISABLE_COPY_MOVE(FocusMemory)

    // The control that gets the focus when the window holding `control` is next activated.
    static void preferFocus(QWidget& control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusChanged(QWidget* now);
    void activated(QMdiSubWindow* window);
    void restoreFocus(QMdiSubWindow& window);
    void closing(QMdiSubWindow* window);

    QMdiArea& m_area;
    // Most recently active last.
    QList<QPointer<QMdiSubWindow>> m_history;
    QHash<QMdiSubWindow*, QPointer<QWidget>> m_lastFocus;
};

} // namespace orvane::gui
