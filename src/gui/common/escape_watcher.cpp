#include "gui/common/escape_watcher.h"

#include "gui/common/job_scope.h"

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
}

bool EscapeWatcher::eventFilter(QObject* watched, QEvent* event) {
    // A key event travels up the widget chain and passes this filter once per step; reporting it
    // again is harmless. ShortcutOverride counts too, because a shortcut that takes a key swallows
    // its KeyPress.
    const bool keyDown = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (keyDown && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (JobScope* job = JobScope::active()) {
            job->escapeKeyDown();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvane::gui
