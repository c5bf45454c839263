/*
 * Turns a drag-and-drop payload into the native path of a single dropped local file, and returns
 * nothing for any other kind of drop.
 */
#include "gui/lists/dropped_list_file.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMimeData>
#include <QUrl>

namespace orvane::gui {

std::optional<QString> droppedListFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return std::nullopt;
    }
    const QList<QUrl> urls = data->urls();
    // Two or more files, or a URL that is not a local file, end here before any path is built.
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return std::nullopt;
    }
    const QString path = urls.front().toLocalFile();
    // QFileInfo reports a path that does not exist as not a folder, so such a path passes this
    // check.
    if (path.isEmpty() || QFileInfo(path).isDir()) {
        return std::nullopt;
    }
    // The path is returned with the platform's own separators.
    return QDir::toNativeSeparators(path);
}

} // namespace orvane::gui
