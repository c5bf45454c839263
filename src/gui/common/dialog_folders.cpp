/*
 * Keeps the last folder per dialog kind in QSettings under "dialogs/<kind>" and turns file filters
 * into kind names by slugging their shown text; without settings the home folder is always used.
 */
#include "gui/common/dialog_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace orvane::gui {

namespace {

QString key(const QString& kind) {
    return QStringLiteral("dialogs/") + kind;
}

} // namespace

DialogFolders::DialogFolders(QSettings* settings) : m_settings(settings) {}

QString DialogFolders::startFolder(const QString& kind) const {
    if (m_settings != nullptr) {
        const QString remembered = m_settings->value(key(kind)).toString();
        // A stale entry (relative, deleted or now a file) is ignored, not erased, so home is used
        // until a new folder is remembered.
        if (!remembered.isEmpty() && QDir::isAbsolutePath(remembered) && QFileInfo(remembered).isDir()) {
            return remembered;
        }
    }
    return QDir::homePath();
}

void DialogFolders::remember(const QString& kind, const QString& folder) {
    if (m_settings == nullptr || folder.isEmpty()) {
        return;
    }
    // Stored as an absolute path, so a relative folder still passes the absolute-path check in
    // startFolder.
    m_settings->setValue(key(kind), QFileInfo(folder).absoluteFilePath());
}

QString DialogFolders::fileKind(const QString& filter) {
    // The shown text without its own pattern in brackets: "All Files (*.*)" -> "all_files".
    QString shown = filter.section(QLatin1Char('|'), 0, 0);
    shown = shown.left(shown.indexOf(QLatin1Char('('))).trimmed().toLower();
    QString kind;
    for (const QChar c : shown) {
        // Only ASCII lowercase letters and digits survive. Each run of other characters, spaces
        // and accented letters among them, collapses into one underscore.
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (plain) {
            kind.append(c);
        } else if (!kind.endsWith(QLatin1Char('_'))) {
            kind.append(QLatin1Char('_'));
        }
    }
    while (kind.endsWith(QLatin1Char('_'))) {
        kind.chop(1);
    }
    // A shown text with no letters or digits before its bracket gives "files".
    return kind.isEmpty() ? QStringLiteral("files") : kind;
}

QString DialogFolders::folderKind() {
    return QStringLiteral("folders");
}

} // namespace orvane::gui
