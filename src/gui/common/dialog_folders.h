#pragma once

#include <QString>

class QSettings;

namespace orvane::gui {

// Where the file dialogs and the folder browser open: in the folder last used for that kind of file,
// kept in the settings store under "dialogs/<kind>", else in the home folder; never in the process's
// working directory (the install folder when Orvane is started from the desktop's menu).
class DialogFolders final {
public:
    // Without a store nothing is remembered and every dialog opens in the home folder.
    explicit DialogFolders(QSettings* settings);

    // The folder a dialog for `kind` opens in: the remembered one while it still exists, else home.
    QString startFolder(const QString& kind) const;
    void remember(const QString& kind, const QString& folder);

    // The kind of file a file-open filter ("Shown text|pattern") asks for, named after its shown text:
    // "Orvane list files (*.txt*)|* - Extracted*.txt*" -> "orvane_list_files".
    static QString fileKind(const QString& filter);
    // The kind of the folder browser.
    static QString folderKind();

private:
    QSettings* m_settings;
};

} // namespace orvane::gui
