#include "gui/common/qt_prompter.h"
#include "support/gui/qt_test_text.h"
#include "support/temp_folder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane::test {
namespace {

using gui::MessageIcon;
using gui::QtPrompter;

// The file names a converted filter lets through, read as Qt's file dialog reads a name filter: the
// patterns are inside the last pair of parentheses, separated by blanks.
std::vector<QString> shown(const QString& nameFilter, const std::vector<QString>& names) {
    static const QRegularExpression lastGroup(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QStringList patterns =
        lastGroup.match(nameFilter).captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<QString> kept;
    for (const QString& name : names) {
        if (QDir::match(patterns, name)) {
            kept.push_back(name);
        }
    }
    return kept;
}

TEST(QtPrompterFilter, WindowsStyleFiltersBecomeQtNameFiltersThatMatchTheSameNames) {
    const std::vector<QString> names = {
        QStringLiteral("news - Extracted.txt"),
        QStringLiteral("news - Extracted.txt_001.txt"),
        QStringLiteral("news.txt"),
        QStringLiteral("README"),
        QStringLiteral("list.csv"),
    };
    struct Case {
        QString filter;
        QString nameFilter;
        std::vector<QString> matched;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Orvane list files (*.txt*)|* - Extracted*.txt*"),
         QStringLiteral("Orvane list files (*.txt*) (*?-?Extracted*.txt*)"),
         {QStringLiteral("news - Extracted.txt"), QStringLiteral("news - Extracted.txt_001.txt")}},
        {QStringLiteral("All Files (*.*)|*.*"), QStringLiteral("All Files (*.*) (*)"), names},
        {QStringLiteral("Text|*.txt;*.csv|All|*.*"),
         QStringLiteral("Text (*.txt *.csv);;All (*)"),
         {QStringLiteral("news - Extracted.txt"), QStringLiteral("news - Extracted.txt_001.txt"),
          QStringLiteral("news.txt"), QStringLiteral("list.csv")}},
        {QStringLiteral("Already Qt (*.txt)"),
         QStringLiteral("Already Qt (*.txt)"),
         {QStringLiteral("news - Extracted.txt"), QStringLiteral("news - Extracted.txt_001.txt"),
          QStringLiteral("news.txt")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        const QString converted = QtPrompter::nameFilters(c.filter);
        EXPECT_EQ(converted, c.nameFilter);
        EXPECT_EQ(shown(converted.split(QStringLiteral(";;")).front(), names), c.matched);
    }
}

// Finds the message box that `ask` opens, hands it to `inspect` (which must close it), and returns
// what `ask` returned.
template <typename Ask> auto withOpenBox(Ask ask, std::function<void(QMessageBox&)> inspect) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box != nullptr && !seen) {
            seen = true;
            inspect(*box);
        }
    });
    poll.start();
    auto result = ask();
    EXPECT_TRUE(seen) << "no message box was shown";
    return result;
}

TEST(QtPrompterBoxes, MessagesAreTitledOrvaneWithTheirIconAndPlainText) {
    QtPrompter prompter;
    const std::vector<std::pair<MessageIcon, QMessageBox::Icon>> icons = {
        {MessageIcon::None, QMessageBox::NoIcon},
        {MessageIcon::Warning, QMessageBox::Warning},
        {MessageIcon::Information, QMessageBox::Information},
        {MessageIcon::Error, QMessageBox::Critical},
    };
    for (const auto& [icon, expected] : icons) {
        withOpenBox(
            [&] {
                prompter.message(QStringLiteral("Press <ESCAPE> to stop.\r\n\r\nSecond sentence."), icon);
                return 0;
            },
            [&](QMessageBox& box) {
                EXPECT_EQ(box.windowTitle(), QStringLiteral("Orvane"));
                EXPECT_EQ(box.icon(), expected);
                EXPECT_EQ(box.text(), QStringLiteral("Press <ESCAPE> to stop.\n\nSecond sentence."));
                EXPECT_EQ(box.textFormat(), Qt::PlainText);
                EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
                box.accept();
            });
    }
}

TEST(QtPrompterBoxes, QuestionsDefaultToYesAndEscapeAnswersNo) {
    QtPrompter prompter;
    const bool enter = withOpenBox([&] { return prompter.askYesNo(QStringLiteral("Proceed?")); },
                                   [](QMessageBox& box) {
                                       EXPECT_EQ(box.windowTitle(), QStringLiteral("Orvane"));
                                       EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
                                       EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
                                       QTest::keyClick(&box, Qt::Key_Return);
                                   });
    EXPECT_TRUE(enter);
    const bool escape = withOpenBox([&] { return prompter.askYesNo(QStringLiteral("Proceed?")); },
                                    [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_FALSE(escape);
}

TEST(QtPrompterBoxes, ABoxShownDuringAJobCanBeAnsweredWithTheArrowPointer) {
    // A job disables the frame and shows the hourglass; its "Canceled by user." box must still work.
    QMainWindow frame;
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    frame.setEnabled(false);
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));

    QtPrompter prompter;
    withOpenBox(
        [&] {
            prompter.message(QStringLiteral("Canceled by user."), MessageIcon::Warning);
            return 0;
        },
        [&](QMessageBox& box) {
            EXPECT_TRUE(box.isEnabled());
            EXPECT_TRUE(box.button(QMessageBox::Ok)->isEnabled());
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
            QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
        });
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Finds the file dialog or folder browser that `ask` opens, notes the folder it opened in, lets
// `answer` choose (select a path and accept, or reject) and returns what `ask` returned. The answer is
// given again while the dialog stays open: one given while the dialog is still being shown is lost.
template <typename Ask>
auto withOpenDialog(Ask ask, QString& openedIn, std::function<void(QFileDialog&)> answer) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        if (!seen) {
            seen = true;
            openedIn = dialog->directory().absolutePath();
        }
        answer(*dialog);
    });
    poll.start();
    auto result = ask();
    EXPECT_TRUE(seen) << "no dialog was shown";
    return result;
}

TEST(QtPrompterFolders, DialogsOpenInTheFolderLastUsedForTheirKindElseHomeNeverTheWorkingDirectory) {
    QStandardPaths::setTestModeEnabled(true);
    TempFolder folder;
    folder.folder("mail");
    folder.folder("lists");
    folder.folder("cwd");
    folder.write("mail/inbox.mbox", "a@b.com");
    folder.write("lists/news - Extracted.txt", "a@b.com\r\n");
    const QString base = QString::fromStdString(folder.path());
    const QString home = QDir::homePath();
    const QString settingsPath = base + QStringLiteral("/cvn20.ini");
    const QString previousCwd = QDir::currentPath();
    QDir::setCurrent(base + QStringLiteral("/cwd"));

    const QString anyFile = QStringLiteral("All Files (*.*)|*.*");
    const QString listFile = QStringLiteral("Orvane list files (*.txt*)|* - Extracted*.txt*");
    const auto choose = [](const QString& path) {
        return [path](QFileDialog& dialog) {
            dialog.selectFile(path);
            static_cast<QDialog&>(dialog).accept(); // QFileDialog::accept() is protected
        };
    };
    const auto cancel = [](QFileDialog& dialog) { dialog.reject(); };
    QString openedIn;
    {
        QSettings settings(settingsPath, QSettings::IniFormat);
        QtPrompter prompter(&settings);
        // Nothing remembered yet: home, not the working directory.
        const auto file = withOpenDialog(
            [&] { return prompter.openFile(nullptr, QStringLiteral("Open source file"), anyFile, {}); },
            openedIn, choose(base + QStringLiteral("/mail/inbox.mbox")));
        EXPECT_EQ(openedIn, home);
        EXPECT_EQ(file, std::optional<QString>(base + QStringLiteral("/mail/inbox.mbox")));
        withOpenDialog(
            [&] { return prompter.openFile(nullptr, QStringLiteral("Open source file"), anyFile, {}); },
            openedIn, cancel);
        EXPECT_EQ(openedIn, base + QStringLiteral("/mail")) << "the same kind: where the last file was";
        withOpenDialog([&] { return prompter.openFile(nullptr, QStringLiteral("Open list"), listFile, {}); },
                       openedIn, choose(base + QStringLiteral("/lists/news - Extracted.txt")));
        EXPECT_EQ(openedIn, home) << "another kind of file";
        withOpenDialog(
            [&] { return prompter.openFile(nullptr, QStringLiteral("Open list"), listFile, base); }, openedIn,
            cancel);
        EXPECT_EQ(openedIn, base) << "a folder asked for by the window wins";

        const auto chosen =
            withOpenDialog([&] { return prompter.chooseFolder(nullptr, QStringLiteral("Folder")); }, openedIn,
                           choose(base + QStringLiteral("/mail")));
        EXPECT_EQ(openedIn, home);
        EXPECT_EQ(chosen, std::optional<QString>(base + QStringLiteral("/mail")));
    }
    {
        // Remembered between runs.
        QSettings settings(settingsPath, QSettings::IniFormat);
        QtPrompter prompter(&settings);
        withOpenDialog([&] { return prompter.openFile(nullptr, QStringLiteral("Open list"), listFile, {}); },
                       openedIn, cancel);
        EXPECT_EQ(openedIn, base + QStringLiteral("/lists"));
        withOpenDialog([&] { return prompter.chooseFolder(nullptr, QStringLiteral("Folder")); }, openedIn,
                       cancel);
        EXPECT_EQ(openedIn, base + QStringLiteral("/mail"));

        // A remembered folder that is gone: home again.
        QDir(base + QStringLiteral("/lists")).removeRecursively();
        withOpenDialog([&] { return prompter.openFile(nullptr, QStringLiteral("Open list"), listFile, {}); },
                       openedIn, cancel);
        EXPECT_EQ(openedIn, home);
    }
    QDir::setCurrent(previousCwd);
}

} // namespace
} // namespace orvane::test
