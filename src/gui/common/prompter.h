#pragma once

#include "engine/common/message_icon.h"

#include <QString>

#include <optional>

class QWidget;

namespace orvane::gui {

// The one seam through which windows talk to the user modally: message boxes, Yes/No questions, the
// file-open dialog and the folder browser. The program uses QtPrompter; tests install a scripted twin
// that answers from a queue, so no test ever waits on a real modal dialog. Chosen paths come written
// as the system shows them ("C:\mail" on Windows), as dropped ones do, so that a list is known by
// one name whichever way it came in.
class Prompter {
public:
    virtual ~Prompter() = default;

    // An OK box titled "Orvane" with the given icon. Two-sentence texts carry their own line breaks.
    virtual void message(const QString& text, MessageIcon icon) = 0;

    // A Yes/No box without icon, Yes being the default button. True only for Yes.
    virtual bool askYesNo(const QString& text) = 0;

    // An OK box like message() with one more button captioned `action` (for example "Save as
    // CSV..."). True when the user chose the action; OK and Escape give false. A prompter that offers
    // no such button shows the plain box.
    virtual bool messageWithAction(const QString& text, MessageIcon icon, const QString& action) {
        static_cast<void>(action);
        message(text, icon);
        return false;
    }

    // The file-save dialog, `filter` written as for openFile(), opening on `suggested` (a path). Returns
    // the chosen path, or nothing when the user cancels. It does not ask about replacing a file: the
    // caller asks that through askYesNo(), so that it is asked the same way everywhere.
    virtual std::optional<QString> saveFile(QWidget* parent, const QString& title, const QString& filter,
                                            const QString& suggested) {
        static_cast<void>(parent);
        static_cast<void>(title);
        static_cast<void>(filter);
        static_cast<void>(suggested);
        return std::nullopt;
    }

    // The file-open dialog. `filter` is written as "Shown text|pattern" (for example
    // "Orvane list files (*.txt*)|* - Extracted*.txt*"); an empty folder means the folder last used
    // for that kind of file (the filter's shown text names the kind), else the home folder, never the
    // working directory. Returns the chosen path, or nothing when the user cancels.
    virtual std::optional<QString> openFile(QWidget* parent, const QString& title, const QString& filter,
                                            const QString& folder) = 0;

    // The folder browser, opened in the folder last chosen, else the home folder. Returns the chosen
    // folder's path, or nothing when the user cancels.
    virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& title) = 0;

    // The next file-open dialog for the kind of file `filter` asks for opens in `folder` (a list
    // was just written there), unless its caller names a folder.
    virtual void rememberFolder(const QString& filter, const QString& folder) = 0;
};

} // namespace orvane::gui
