/*
 * Shows the program's questions, messages and file dialogs with Qt. Each public method first makes
 * an ArrowWhileOpen, so the arrow pointer replaces a busy command's override cursor for as long as
 * the dialog is open. It then parents the dialog through dialogParent. Message texts pass through
 * displayText and are set as plain text. File dialogs take their filter through nameFilters.
 * openFile and chooseFolder read their start folder from the DialogFolders member and store the
 * chosen folder there, keyed by the kind of file, while saveFile does neither; an empty choice
 * becomes nullopt and any other path gets native separators.
 */
#include "gui/common/qt_prompter.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace orvane::gui {

namespace {

const QString kTitle = QStringLiteral("Orvane");

// The window a dialog belongs to, so that it stays in front of it: the asked-for window, or the
// active one. A dialog stays usable when that window is disabled (a job disables the frame while
// it shows "Canceled by user."), since disabling does not reach child windows.
QWidget* dialogParent(QWidget* wanted) {
    // With no window asked for, the active one is used; a hidden or missing window gives null, and
    // the dialog then opens as a top-level window.
    QWidget* window = wanted != nullptr ? wanted->window() : QApplication::activeWindow();
    if (window != nullptr && window->isVisible()) {
        return window;
    }
    return nullptr;
}

// The arrow pointer over a dialog that a busy command opens; the command's hourglass comes back
// when the dialog closes.
class ArrowWhileOpen final {
public:
    // The arrow is pushed only when an override cursor is already set, so the destructor pops
    // exactly what was pushed and the cursor beneath comes back. With no override in place, the
    // pointer is left alone.
    ArrowWhileOpen() : m_active(QApplication::overrideCursor() != nullptr) {
        if (m_active) {
            QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        }
    }
    ~ArrowWhileOpen() {
        if (m_active) {
            QApplication::restoreOverrideCursor();
        }
    }
    // A copy would restore the cursor a second time.
    Q_DISABLE_COPY_MOVE(ArrowWhileOpen)

private:
    bool m_active;
};

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    // None, and any value outside the four cases, shows a box with no icon.
    return QMessageBox::NoIcon;
}

// Messages break lines with LF; a CR LF or a lone CR that reaches a box is shown as a line break too.
QString displayText(const QString& text) {
    QString shown = text;
    // CR LF must be replaced before the lone CR; otherwise "a\r\nb" would first become "a\n\nb"
    // and show an empty line.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QString qtPattern(const QString& pattern) {
    const QString trimmed = pattern.trimmed();
    // Only the exact text "*.*" is widened, after trimming. "*.txt" stays as it is, and a
    // blank-only pattern becomes empty, which the caller then drops.
    if (trimmed == QLatin1String("*.*")) {
        return QStringLiteral("*");
    }
    QString converted = trimmed;
    converted.replace(QLatin1Char(' '), QLatin1Char('?'));
    return converted;
}

} // namespace

QtPrompter::QtPrompter(QSettings* settings) : m_folders(settings) {}

void QtPrompter::message(const QString& text, MessageIcon icon) {
    const ArrowWhileOpen arrow;
    QMessageBox box(boxIcon(icon), kTitle, displayText(text), QMessageBox::Ok, dialogParent(nullptr));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtPrompter::askYesNo(const QString& text) {
    const ArrowWhileOpen arrow;
    QMessageBox box(QMessageBox::NoIcon, kTitle, displayText(text), QMessageBox::Yes | QMessageBox::No,
                    dialogParent(nullptr));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    // Escape and the title bar's close both answer No, so only the Yes button returns true.
    return box.exec() == QMessageBox::Yes;
}

bool QtPrompter::messageWithAction(const QString& text, MessageIcon icon, const QString& action) {
    const ArrowWhileOpen arrow;
    QMessageBox box(boxIcon(icon), kTitle, displayText(text), QMessageBox::Ok, dialogParent(nullptr));
    box.setTextFormat(Qt::PlainText);
    // The extra button closes the box like Ok. Only a click on it returns true, while Ok or Escape
    // returns false.
    QPushButton* chosen = box.addButton(action, QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == chosen;
}

std::optional<QString> QtPrompter::saveFile(QWidget* parent, const QString& title, const QString& filter,
                                            const QString& suggested) {
    const ArrowWhileOpen arrow;
    const QString chosen =
        QFileDialog::getSaveFileName(dialogParent(parent), title, suggested, nameFilters(filter), nullptr,
                                     QFileDialog::HideNameFilterDetails | QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return QDir::toNativeSeparators(chosen);
}

std::optional<QString> QtPrompter::openFile(QWidget* parent, const QString& title, const QString& filter,
                                            const QString& folder) {
    const ArrowWhileOpen arrow;
    const QString kind = DialogFolders::fileKind(filter);
    // A folder passed in wins over the remembered one. The chosen file's folder is stored
    // afterwards either way.
    const QString start = folder.isEmpty() ? m_folders.startFolder(kind) : folder;
    const QString chosen = QFileDialog::getOpenFileName(
        dialogParent(parent), title, start, nameFilters(filter), nullptr, QFileDialog::HideNameFilterDetails);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    m_folders.remember(kind, QFileInfo(chosen).absolutePath());
    return QDir::toNativeSeparators(chosen);
}

std::optional<QString> QtPrompter::chooseFolder(QWidget* parent, const QString& title) {
    const ArrowWhileOpen arrow;
    const QString chosen = QFileDialog::getExistingDirectory(
        dialogParent(parent), title, m_folders.startFolder(DialogFolders::folderKind()),
        QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    m_folders.remember(DialogFolders::folderKind(), chosen);
    return QDir::toNativeSeparators(chosen);
}

void QtPrompter::rememberFolder(const QString& filter, const QString& folder) {
    m_folders.remember(DialogFolders::fileKind(filter), folder);
}

QString QtPrompter::nameFilters(const QString& filter) {
    // Example: "Text|*.txt;*.csv|All|*.*" becomes "Text (*.txt *.csv);;All (*)".
    if (!filter.contains(QLatin1Char('|'))) {
        return filter;
    }
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString shown = parts.at(i).trimmed();
        // A final shown text with no pattern after it gets an empty pattern list, and then "*".
        const QString patternText = i + 1 < parts.size() ? parts.at(i + 1) : QString();
        QStringList patterns;
        for (const QString& pattern : patternText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString converted = qtPattern(pattern);
            if (!converted.isEmpty()) {
                patterns.append(converted);
            }
        }
        // Pairs with neither text nor patterns are dropped. For example, "A|a|" splits into "A",
        // "a" and "", and the empty third part adds no filter.
        if (shown.isEmpty() && patterns.isEmpty()) {
            continue;
        }
        if (patterns.isEmpty()) {
            patterns.append(QStringLiteral("*"));
        }
        filters.append(shown + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace orvane::gui
