/*
 * Flushes the settings store and, on the first failure in the life of this saver, warns the user
 * with the file's path and a reason. The warning is skipped when the store has no file behind it.
 * failureReason finds the reason by walking up from the file's folder to the nearest existing part
 * of the path. It then tests what it finds in a fixed order: a format error, a file in the way, a
 * missing folder, a read-only file, an unwritable folder, and finally a general write failure.
 */
#include "gui/app/settings_saver.h"

#include "gui/common/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace orvane::gui {

SettingsSaver::SettingsSaver(QSettings& settings, Prompter& prompter)
    : m_settings(settings), m_prompter(prompter) {}

bool SettingsSaver::save() {
    // sync writes pending changes and updates the status, so the status read next belongs to this
    // write.
    m_settings.sync();
    const QSettings::Status status = m_settings.status();
    if (status == QSettings::NoError) {
        return true;
    }
    // An in-memory store (no file) has nothing to report.
    const QString path = m_settings.fileName();
    // After one warning, later failures return false silently. The flag is per SettingsSaver
    // object, never reset.
    if (m_reported || path.isEmpty()) {
        return false;
    }
    m_reported = true;
    m_prompter.message(QStringLiteral("Orvane cannot save its settings.") + QStringLiteral("\n\n") +
                           QStringLiteral("Settings file: ") + QDir::toNativeSeparators(path) +
                           QLatin1Char('\n') + QStringLiteral("Reason: ") +
                           failureReason(path, status == QSettings::FormatError) + QStringLiteral("\n\n") +
                           QStringLiteral("Until this is put right, the agreement, the window places and "
                                          "the options are forgotten when Orvane ends."),
                       MessageIcon::Warning);
    return false;
}

QString SettingsSaver::failureReason(const QString& path, bool formatError) {
    if (formatError) {
        return QStringLiteral("the file is not a settings file that Orvane can read.");
    }
    const QFileInfo file(path);
    // The nearest part of the path that exists tells what is in the way.
    QFileInfo existing(file.absolutePath());
    // Climbs until it reaches an existing part, the root, or a path whose parent is itself. For
    // example, with s.ini at /a/b/c/s.ini and only /a existing, it tries /a/b/c, then /a/b, then
    // stops at /a.
    while (!existing.exists() && !existing.isRoot() &&
           existing.absoluteFilePath() != existing.absolutePath()) {
        existing = QFileInfo(existing.absolutePath());
    }
    // The nearest existing part may be an ordinary file sitting where a folder of the path should
    // be.
    if (!existing.isDir()) {
        return QDir::toNativeSeparators(existing.absoluteFilePath()) +
               QStringLiteral(" is a file, so the settings folder cannot be made there.");
    }
    // The settings folder itself is missing when the walk had to climb above it.
    if (existing.absoluteFilePath() != file.absolutePath()) {
        return QStringLiteral("the settings folder does not exist and cannot be made in ") +
               QDir::toNativeSeparators(existing.absoluteFilePath()) + QLatin1Char('.');
    }
    // Reached only when the settings folder exists, so the file and the folder are tested for
    // write access directly.
    if (file.exists() && !file.isWritable()) {
        return QStringLiteral("the file is read-only.");
    }
    if (!existing.isWritable()) {
        return QStringLiteral("the folder ") + QDir::toNativeSeparators(existing.absoluteFilePath()) +
               QStringLiteral(" is not writable.");
    }
    // Used when every test above passes, yet the write still failed.
    return QStringLiteral("the file could not be written (the disk may be full).");
}

} // namespace orvane::gui
