#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QPoint>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace orvane::test {

// Drags the files `paths` from the desktop onto `target` at `point` (in its coordinates) and drops
// them there, as the desktop's drag and drop delivers it. True when the target took the drop;
// nothing is dropped when it refuses the drag.
inline bool dropFiles(QWidget* target, const QList<QString>& paths, QPoint point) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls.push_back(QUrl::fromLocalFile(path));
    }
    data.setUrls(urls);
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

inline bool dropFile(QWidget* target, const QString& path, QPoint point) {
    return dropFiles(target, {path}, point);
}

} // namespace orvane::test
