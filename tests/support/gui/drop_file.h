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

// Drags the files `paths` from the desktop onto `target`, entering at the first of `points` (in its
// coordinates), moving over the others, and drops them at the last, as the desktop's drag and drop
// delivers it: a move follows the enter at once, and the drop comes only when the target took the
// enter and the last move. True when the target took the drop.
inline bool dragFilesAcross(QWidget* target, const QList<QString>& paths, const QList<QPoint>& points) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls.push_back(QUrl::fromLocalFile(path));
    }
    data.setUrls(urls);
    QDragEnterEvent enter(points.front(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    // Each move starts out as the target last answered (a target without a move handler keeps the
    // answer of its enter).
    bool moveTaken = true;
    for (const QPoint& point : points) {
        QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        move.setAccepted(moveTaken);
        QApplication::sendEvent(target, &move);
        moveTaken = move.isAccepted();
    }
    if (!moveTaken) {
        return false;
    }
    QDropEvent drop(QPointF(points.back()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Drags the files onto `target` at `point` and drops them there.
inline bool dropFiles(QWidget* target, const QList<QString>& paths, QPoint point) {
    return dragFilesAcross(target, paths, {point});
}

inline bool dropFile(QWidget* target, const QString& path, QPoint point) {
    return dropFiles(target, {path}, point);
}

} // namespace orvane::test
