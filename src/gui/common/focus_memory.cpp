#include "gui/common/focus_memory.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace orvane::gui {

namespace {

QMdiSubWindow* holdingWindow(QWidget* widget) {
    for (QWidget* walk = widget; walk != nullptr; walk = walk->parentWidget()) {
        if (auto* window = qobject_cast<QMdiSubWindow*>(walk)) {
            return window;
        }
    }
    return nullptr;
}

bool canTakeFocus(const QWidget* control, const QMdiSubWindow& window) {
    return control != nullptr && window.isAncestorOf(control) && control->isVisibleTo(&window) &&
           control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

const char* const kPreferredFocus = "orvanePreferredFocus";
const char* const kWatched = "orvaneFocusWatched";

} // namespace

FocusMemory::FocusMemory(QMdiArea& area) : QObject(&area), m_area(area) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
    connect(&m_area, &QMdiArea::subWindowActivated, this, &FocusMemory::activated);
}

void FocusMemory::preferFocus(QWidget& control) {
    if (QMdiSubWindow* window = holdingWindow(&control)) {
        window->setProperty(kPreferredFocus, QVariant::fromValue(QPointer<QWidget>(&control)));
    }
    control.setFocus(Qt::OtherFocusReason);
}

void FocusMemory::focusChanged(QWidget* now) {
    QMdiSubWindow* window = holdingWindow(now);
    if (window == nullptr || window->mdiArea() != &m_area || now == window) {
        return;
    }
    m_lastFocus.insert(window, now);
}

void FocusMemory::activated(QMdiSubWindow* window) {
    if (window == nullptr) {
        return;
    }
    if (!m_history.contains(window) && !window->property(kWatched).toBool()) {
        window->setProperty(kWatched, true);
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, this, [this, window] {
            m_lastFocus.remove(window);
            // A widget announces its end before the pointers to it are cleared, and is no longer a
            // subwindow by then: the history is tidied once they are.
            QTimer::singleShot(0, this, [this] { m_history.removeAll(nullptr); });
        });
    }
    m_history.removeAll(window);
    m_history.removeAll(nullptr);
    m_history.append(window);
    // A click activated it: the control clicked takes the focus, as the user meant.
    if (QApplication::mouseButtons() == Qt::NoButton) {
        restoreFocus(*window);
    }
}

void FocusMemory::restoreFocus(QMdiSubWindow& window) {
    const auto preferred = window.property(kPreferredFocus).value<QPointer<QWidget>>();
    if (canTakeFocus(preferred, window)) {
        preferred->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* last = m_lastFocus.value(&window);
    if (canTakeFocus(last, window) && QApplication::focusWidget() != last) {
        last->setFocus(Qt::OtherFocusReason);
    }
}

bool FocusMemory::eventFilter(QObject* watched, QEvent* event) {
    // Seen before the window handles it: the workspace activates another window while closing one.
    if (event->type() == QEvent::Close) {
        if (auto* window = qobject_cast<QMdiSubWindow*>(watched)) {
            closing(window);
        }
    }
    return false;
}

void FocusMemory::closing(QMdiSubWindow* window) {
    m_history.removeAll(nullptr);
    if (m_history.isEmpty() || m_history.last() != window) {
        return;
    }
    // The window used before the closing one.
    QPointer<QMdiSubWindow> previous;
    for (auto it = m_history.crbegin(); it != m_history.crend(); ++it) {
        if (*it != window && (*it)->isVisible() && !(*it)->isMinimized()) {
            previous = *it;
            break;
        }
    }
    if (previous == nullptr) {
        return;
    }
    // Once the window has gone (a window may refuse to close), and again once it is deleted, when the
    // workspace makes its own choice a second time.
    const QPointer<QMdiSubWindow> closed(window);
    const auto giveBack = [this, previous, closed] {
        if (previous != nullptr && previous->isVisible() && (closed == nullptr || !closed->isVisible())) {
            m_area.setActiveSubWindow(previous);
            restoreFocus(*previous);
        }
    };
    QTimer::singleShot(0, this, giveBack);
    connect(window, &QObject::destroyed, this, [this, giveBack] { QTimer::singleShot(0, this, giveBack); });
}

} // namespace orvane::gui
