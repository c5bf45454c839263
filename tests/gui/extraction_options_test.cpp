/*
 * Tests the five reading options along three routes: their saving to and loading from an ini
 * settings file, the options dialog opened from the main frame's menu, and the extraction window
 * the frame opens. A fixture builds a MainFrame over a scripted prompter and a settings file in a
 * temporary folder. Each frame it builds reads that same file, so options confirmed in one frame
 * show up in the next. The checks cover ticking by mouse and keyboard, confirming or cancelling,
 * and an open window picking up options changed after it opened.
 */
#include "gui/app/extraction_options_dialog.h"
#include "gui/app/main_frame.h"
#include "gui/app/reading_options_store.h"
#include "gui/app/window_routes.h"
#include "gui/extract/extraction_window.h"
#include "support/gui/scripted_prompter.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace orvane {

// Defined in namespace orvane so EXPECT_EQ finds it by argument-dependent lookup; two option sets
// are equal when all five flags match.
bool operator==(const ReadingOptions& a, const ReadingOptions& b) {
    return a.includeSubfolders == b.includeSubfolders && a.readDocuments == b.readDocuments &&
           a.decodeText == b.decodeText && a.skipUnreadable == b.skipUnreadable &&
           a.strictCheck == b.strictCheck;
}

namespace test {
namespace {

// The options with only the one of index i on (i = 5: none).
ReadingOptions only(int i) {
    ReadingOptions options;
    // Index order: 0 includeSubfolders, 1 readDocuments, 2 decodeText, 3 skipUnreadable, 4
    // strictCheck; so only(1) turns on readDocuments alone.
    std::array<bool*, 5> members = {&options.includeSubfolders, &options.readDocuments, &options.decodeText,
                                    &options.skipUnreadable, &options.strictCheck};
    if (i < 5) {
        *members[static_cast<std::size_t>(i)] = true;
    }
    return options;
}

class ExtractionOptionsTest : public testing::Test {
protected:
    // Qt's test mode sends standard locations to test folders, away from the user's real ones.
    void SetUp() override { QStandardPaths::setTestModeEnabled(true); }

    std::unique_ptr<gui::MainFrame> makeFrame(gui::WindowOpeners windows = {}) {
        gui::FrameServices services;
        auto prompter = std::make_unique<ScriptedPrompter>();
        // Keeps a plain pointer for the tests before the frame takes ownership of the prompter.
        m_prompter = prompter.get();
        services.prompter = std::move(prompter);
        services.windows = std::move(windows);
        // Every frame made here reads and writes the same file, which is what lets options survive
        // between frames.
        services.settings = std::make_unique<QSettings>(m_settingsPath, QSettings::IniFormat);
        services.quit = [] {};
        services.programFolder = QString::fromStdString(m_folder.path());
        return std::make_unique<gui::MainFrame>(std::move(services));
    }

    gui::ExtractionOptionsDialog* openDialog(gui::MainFrame& frame) {
        frame.findChild<QAction*>(QStringLiteral("menuitem_extractionoptions"))->trigger();
        return frame.extractionOptionsDialog();
    }

    // Reads the check boxes in the same order as only(), so the results compare as bool lists.
    static std::vector<bool> ticks(const gui::ExtractionOptionsDialog& dialog) {
        std::vector<bool> ticked;
        for (const char* name :
             {"includesubfolders", "readdocuments", "decodetext", "skipunreadable", "wellformedonly"}) {
            ticked.push_back(dialog.findChild<QCheckBox*>(QString::fromLatin1(name))->isChecked());
        }
        return ticked;
    }

    TempFolder m_folder;
    ScriptedPrompter* m_prompter = nullptr;
    // Declared after m_folder, which must already be built when this path is taken from it.
    QString m_settingsPath = QString::fromStdString(m_folder.file("cvn20.ini"));
};

TEST_F(ExtractionOptionsTest, TheStoreKeepsEachOptionOnItsOwnAndStartsWithAllOff) {
    // With no options saved yet, loading gives all five off.
    EXPECT_EQ(gui::loadReadingOptions(QSettings(m_settingsPath, QSettings::IniFormat)), ReadingOptions{});
    for (int i = 0; i <= 5; ++i) {
        SCOPED_TRACE(i);
        {
            QSettings settings(m_settingsPath, QSettings::IniFormat);
            gui::saveReadingOptions(settings, only(i));
        }
        EXPECT_EQ(gui::loadReadingOptions(QSettings(m_settingsPath, QSettings::IniFormat)), only(i));
    }
}

TEST_F(ExtractionOptionsTest, TheDialogShowsTheOptionsAndKeepsThemOnlyWhenConfirmed) {
    auto frame = makeFrame();
    gui::ExtractionOptionsDialog* dialog = openDialog(*frame);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(ticks(*dialog), (std::vector<bool>{false, false, false, false, false}));
    const std::vector<std::pair<const char*, const char*>> captions = {
        {"includesubfolders", "Include subfolders"},
        {"readdocuments", "Read inside documents and archives"},
        {"decodetext", "Decode encoded text"},
        {"skipunreadable", "Skip files that cannot be read"},
        {"wellformedonly", "Keep only well-formed addresses"},
    };
    for (const auto& [name, caption] : captions) {
        EXPECT_EQ(dialog->findChild<QCheckBox*>(QString::fromLatin1(name))->text(),
                  QString::fromLatin1(caption));
    }

    // From the keyboard: the first box has the focus, Space ticks, Tab moves on, Enter confirms.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    // The first box gets the focus: Space, Tab, Tab, Space ticks the first and third boxes,
    // includeSubfolders and decodeText.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(ticks(*dialog), (std::vector<bool>{true, false, true, false, false}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Delivers pending deferred deletions so the closed dialog is gone and the frame no longer
    // holds it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame->extractionOptionsDialog(), nullptr);
    ReadingOptions expected;
    expected.includeSubfolders = true;
    expected.decodeText = true;
    EXPECT_EQ(frame->readingOptions(), expected);

    // Cancel forgets the changes.
    dialog = openDialog(*frame);
    EXPECT_EQ(ticks(*dialog), (std::vector<bool>{true, false, true, false, false}));
    // Ticks skipunreadable and then cancels; the frame must keep the options confirmed before.
    dialog->findChild<QCheckBox*>(QStringLiteral("skipunreadable"))->click();
    dialog->findChild<QPushButton*>(QStringLiteral("cancelbutton"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame->readingOptions(), expected);

    // Remembered between runs.
    frame.reset();
    auto next = makeFrame();
    EXPECT_EQ(next->readingOptions(), expected);
    EXPECT_EQ(ticks(*openDialog(*next)), (std::vector<bool>{true, false, true, false, false}));
}

TEST_F(ExtractionOptionsTest, EveryExtractionWindowTheFrameOpensGetsTheOptions) {
    QSettings(m_settingsPath, QSettings::IniFormat)
        .setValue(QStringLiteral("ex/Y"), QStringLiteral("1/2/24"));
    {
        QSettings settings(m_settingsPath, QSettings::IniFormat);
        gui::saveReadingOptions(settings, only(1));
    }
    auto frame = makeFrame(gui::windowRoutes());
    // cancelFile scripts the answer to the file question, so the window opens with no file chosen.
    frame->start();
    m_prompter->cancelFile();
    frame->findChild<QAction*>(QStringLiteral("menuitem_extractfile"))->trigger();
    gui::ExtractionWindow* window = gui::ExtractionWindow::find(*frame);
    ASSERT_NE(window, nullptr);
    // The window starts with the saved options, which have readDocuments alone on.
    EXPECT_EQ(window->readingOptions(), only(1));

    // Changed while the window is open: it follows.
    gui::ExtractionOptionsDialog* dialog = openDialog(*frame);
    dialog->findChild<QCheckBox*>(QStringLiteral("readdocuments"))->click();
    dialog->findChild<QCheckBox*>(QStringLiteral("skipunreadable"))->click();
    dialog->findChild<QPushButton*>(QStringLiteral("okbutton"))->click();
    // Unticking readdocuments and ticking skipunreadable leaves skipUnreadable alone on, which is
    // only(3).
    EXPECT_EQ(window->readingOptions(), only(3));
    frame->findChild<QAction*>(QStringLiteral("menuitem_orvane"))->trigger();
    // Opening the window from the other menu item brings back the same window rather than a new
    // one.
    EXPECT_EQ(gui::ExtractionWindow::find(*frame), window);
    EXPECT_EQ(window->readingOptions(), only(3));
    // Every scripted answer must have been used up.
    EXPECT_TRUE(m_prompter->allAnswersUsed());
}

} // namespace
} // namespace test
} // namespace orvane
