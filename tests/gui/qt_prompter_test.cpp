/*
 * Tests the Qt side of prompting: QtPrompter::nameFilters converts bar-separated filters into Qt
 * name filters, and its message and yes/no boxes are checked while they are open by polling for
 * the active modal widget. Another test checks that a box opened while the main frame is disabled
 * under a wait cursor is still usable. DialogFolders is tested on its own for the start folder
 * each kind of file dialog opens in, with folders remembered in an INI file between instances and
 * home used whenever nothing usable is remembered.
 */
#include "gui/common/dialog_folders.h"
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

using gui::QtPrompter;

// The file names a converted filter lets through, read as Qt's file dialog reads a name filter: the
// patterns are inside the last pair of parentheses, separated by blanks.
std::vector<QString> shown(const QString& nameFilter, const std::vector<QString>& names) {
    // Captures the text inside the final parenthesised group at the end of the filter; "Text
    // (*.txt *.csv)" gives the patterns *.txt and *.csv, and a filter with no such group gives no
    // patterns and matches nothing.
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

// The names cover a plain list file, a suffixed copy, other text and CSV files, and a name without
// a dot, so each filter's matches differ.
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
    // Blanks inside a pattern become ? because Qt splits patterns on blanks, "*.*" becomes "*" so
    // a name with no dot such as README still matches, several pairs are joined with ";;", and a
    // filter already in Qt form passes through unchanged.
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
        // Only the first Qt filter is matched against the names, so the Text row expects the .txt
        // and .csv files but not README.
        EXPECT_EQ(shown(converted.split(QStringLiteral(";;")).front(), names), c.matched);
    }
}

// Finds the message box that `ask` opens, hands it to `inspect` (which must close it), and returns
// what `ask` returned.
template <typename Ask> auto withOpenBox(Ask ask, std::function<void(QMessageBox&)> inspect) {
    // Guards against calling inspect twice if the timer fires again before the closed box stops
    // being the active modal widget.
    bool seen = false;
    // The message box runs its own modal event loop inside ask, and the timer fires within that
    // loop, which is what lets the test reach a box that blocks its caller.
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
    // Fails the test if ask returned without a message box ever becoming the active modal widget.
    EXPECT_TRUE(seen) << "no message box was shown";
    return result;
}

// Error maps to Critical; CRLF line ends become plain newlines; plain text format keeps "<ESCAPE>"
// visible instead of being read as a tag.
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

// Return answers Yes, the default button, and Escape answers No, so a dismissed question never
// counts as agreement.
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
    // Reproduces a running job: the frame cannot take input and the application shows the wait
    // cursor.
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
            // While the box is open the pointer is an arrow even though the wait cursor was set
            // before the box appeared.
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
            QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
        });
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    // After the box closes the arrow is gone and the test's wait cursor is current again, so the
    // prompter restored only what it pushed.
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Pops the override this test pushed, leaving no override cursor for later tests.
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The folders QtPrompter opens its dialogs in. (Driving the real file dialog from a test hung now and
// then under load: the start folder is checked on DialogFolders, which QtPrompter asks.)
TEST(QtPrompterFolders, DialogsOpenInTheFolderLastUsedForTheirKindElseHomeNeverTheWorkingDirectory) {
    // Test mode makes QStandardPaths use test locations instead of the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    TempFolder folder;
    folder.folder("mail");
    folder.folder("lists");
    const QString base = QString::fromStdString(folder.path());
    const QString home = QDir::homePath();
    const QString settingsPath = base + QStringLiteral("/cvn20.ini");
    // The kind comes from the description part of the filter: "All Files" gives all_files and
    // "Orvane list files" gives orvane_list_files, so each kind has its own remembered folder.
    const QString anyFile = gui::DialogFolders::fileKind(QStringLiteral("All Files (*.*)|*.*"));
    const QString listFile =
        gui::DialogFolders::fileKind(QStringLiteral("Orvane list files (*.txt*)|* - Extracted*.txt*"));
    EXPECT_EQ(anyFile, QStringLiteral("all_files"));
    EXPECT_EQ(listFile, QStringLiteral("orvane_list_files"));
    {
        QSettings settings(settingsPath, QSettings::IniFormat);
        gui::DialogFolders folders(&settings);
        EXPECT_EQ(folders.startFolder(anyFile), home)
            << "nothing remembered: home, not the working directory";
        folders.remember(anyFile, base + QStringLiteral("/mail"));
        EXPECT_EQ(folders.startFolder(anyFile), base + QStringLiteral("/mail"));
        EXPECT_EQ(folders.startFolder(listFile), home) << "another kind of file";
        folders.remember(listFile, base + QStringLiteral("/lists"));
        // Folder pickers have their own kind, kept apart from every file kind.
        folders.remember(gui::DialogFolders::folderKind(), base);
    }
    {
        // Remembered between runs; a remembered folder that is gone gives home again.
        QSettings settings(settingsPath, QSettings::IniFormat);
        gui::DialogFolders folders(&settings);
        EXPECT_EQ(folders.startFolder(listFile), base + QStringLiteral("/lists"));
        EXPECT_EQ(folders.startFolder(gui::DialogFolders::folderKind()), base);
        QDir(base + QStringLiteral("/lists")).removeRecursively();
        // The lists folder was removed from disk, so the remembered value is no longer used and
        // home is returned.
        EXPECT_EQ(folders.startFolder(listFile), home);
    }
    // With no settings store nothing can be remembered, so home is the start folder.
    EXPECT_EQ(gui::DialogFolders(nullptr).startFolder(anyFile), home) << "without a store";
}

} // namespace
} // namespace orvane::test
