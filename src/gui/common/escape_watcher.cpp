#include "gui/common/escape_watcher.h"

#include "gui/common/escape_flag.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace orvane::gui {

EscapeWatcher::EscapeWatcher(QObject* parent) : QObject(parent) {}

EscapeWatcher::~EscapeWatcher() {
    remove();
}

void EscapeWatcher::install() {
    if (m_installed || QCoreApplication::instance() == nullptr) {
        return;
    }
    QCoreApplication::instance()->installEventFilter(this);
    m_installed = true;
}

void EscapeWatcher::remove() {
    if (!m_installed) {
        return;
    }
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    m_installed = false;
    m_escapeHeld = false;
}

bool EscapeWatcher::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        // A key event travels up the widget chain and passes this filter once per step; setting
        // the flag again is harmless. ShortcutOverride counts too, because a shortcut that takes a
        // key swallows its KeyPress.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_escapeHeld = true;
        }
        if (m_escapeHeld) {
            escapePressed = true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
            m_escapeHeld = false;
        }
        break;
    }
    case QEvent::ApplicationStateChange:
        // Escape released while another program had the keyboard never reaches us: forget it.
        if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive) {
            m_escapeHeld = false;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvane::gui
