#pragma once

#include "gui/common/dialog_folders.h"
#include "gui/common/prompter.h"

class QSettings;

namespace orvane::gui {

// The program's prompter: QMessageBox titled "Orvane" with the icon asked for (Yes/No questions
// without icon, Yes the default, Escape answers No), QFileDialog for opening a file and for
// choosing a folder. Texts are shown as plain text, so "<ESCAPE>" or an address in angle brackets
// appears as written. Boxes belong to the active window (they stay usable while a job has disabled
// the frame), and while a box is open the pointer is the arrow even when a command shows the
// hourglass. A file dialog asked to open in no particular folder, and the folder browser, open in the
// folder last used for that kind of file (DialogFolders, kept in `settings`), else in the home folder.
class QtPrompter final : public Prompter {
public:
    // `settings` (may be null: nothing is remembered) must outlive the prompter.
    explicit QtPrompter(QSettings* settings = nullptr);

    void message(const QString& text, MessageIcon icon) override;
    bool askYesNo(const QString& text) override;
    bool messageWithAction(const QString& text, MessageIcon icon, const QString& action) override;
    std::optional<QString> saveFile(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& suggested) override;
    std::optional<QString> openFile(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& folder) override;
    std::optional<QString> chooseFolder(QWidget* parent, const QString& title) override;
    void rememberFolder(const QString& filter, const QString& folder) override;

    // Turns a filter written as "Shown text|pattern" (pairs may repeat: "A|a|B|b"; patterns within
    // a pair are separated by ";") into Qt name filters joined by ";;". Qt splits patterns at blanks,
    // so each blank inside a pattern becomes "?" ("* - Extracted*.txt*" -> "*?-?Extracted*.txt*"),
    // and "*.*" becomes "*" so that names without a dot are offered as well. A text without "|" is
    // taken as a Qt filter already.
    static QString nameFilters(const QString& filter);

private:
    DialogFolders m_folders;
};

} // namespace orvane::gui
