/*
 * Drives a MainFrame through GoogleTest and Qt Test, checking the first-start agreement, the menu
 * layout, window commands, quitting and closing, the busy state, outside programs, help, keyboard
 * shortcuts, window placement, settings errors and MDI tiling. Every frame is built by
 * FrameTest::makeFrame from a ScriptedPrompter, a RecordingOpener, a QSettings file in a temporary
 * folder, a counting quit callback and a program folder with blanks in its name. The fixture
 * fields record what the frame did, and tests read them after sending menu triggers, clicks or key
 * presses. settle() must run after anything that closes a delete-on-close window, because only
 * then do pointers such as agreementWindow() become null.
 */
#include "gui/app/about_window.h"
#include "gui/app/agreement_window.h"
#include "gui/app/desktop_opener.h"
#include "gui/app/help_window.h"
#include "gui/app/main_frame.h"
#include "gui/app/settings_saver.h"
#include "gui/app/window_routes.h"
#include "gui/common/busy_scope.h"
#include "gui/common/label_button.h"
#include "gui/common/twips.h"
#include "support/gui/qt_test_text.h"
#include "support/gui/scripted_prompter.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace orvane::test {
namespace {

using gui::AboutWindow;
using gui::AgreementWindow;
using gui::MainFrame;
using gui::WindowOpeners;

// Desktop opener that records every URL it is asked to open and reports success or failure from a
// flag owned by the fixture, without starting any program.
class RecordingOpener final : public gui::DesktopOpener {
public:
    // Both members are references, so the vector and the flag must outlive the opener; a test can
    // change the flag between commands and the next open() sees it.
    explicit RecordingOpener(std::vector<QUrl>& opened, const bool& succeed)
        : m_opened(opened), m_succeed(succeed) {}
    // Records the URL before answering, so a failed open still appears in the list, as the "no
    // browser" cases expect.
    bool open(const QUrl& url) override {
        m_opened.push_back(url);
        return m_succeed;
    }

private:
    std::vector<QUrl>& m_opened;
    const bool& m_succeed;
};

// A child window that notes, when it closes, whether the Escape watcher was still installed.
class ProbeWindow final : public QWidget {
public:
    ProbeWindow(const MainFrame& frame, std::vector<bool>& watcherSeen, bool refuse = false)
        : m_frame(frame), m_watcherSeen(watcherSeen), m_refuse(refuse) {}

protected:
    // The watcher state is read on entry, before the event is accepted or ignored, so a refusing
    // probe also records an entry.
    void closeEvent(QCloseEvent* event) override {
        m_watcherSeen.push_back(m_frame.escapeWatcher().isInstalled());
        // Ignoring the event makes QWidget::close() fail, which stands for a child window that
        // will not close.
        if (m_refuse) {
            event->ignore();
        }
    }

private:
    const MainFrame& m_frame;
    std::vector<bool>& m_watcherSeen;
    bool m_refuse;
};

class FrameTest : public testing::Test {
protected:
    // A frame as the program builds it, with a scripted prompter, a recording desktop, the settings
    // store in a temporary file, a counted quit and the program folder in a folder with blanks.
    std::unique_ptr<MainFrame> makeFrame(WindowOpeners windows = {}) {
        // Each call builds a fresh prompter and stores its raw pointer in m_prompter, so
        // m_prompter always refers to the prompter of the most recently built frame.
        gui::FrameServices services;
        auto prompter = std::make_unique<ScriptedPrompter>();
        m_prompter = prompter.get();
        services.prompter = std::move(prompter);
        // The opener holds references to m_opened and m_openerSucceeds, so every frame built by
        // this fixture reports into the same list and follows the same flag.
        services.opener = std::make_unique<RecordingOpener>(m_opened, m_openerSucceeds);
        // Every frame opens the same settings file, which lets a later frame in the same test see
        // what an earlier one stored.
        services.settings = std::make_unique<QSettings>(m_settingsPath, QSettings::IniFormat);
        // Counts quit requests instead of ending the event loop, so a test can check that a
        // refusal or Quit asked to quit exactly once.
        services.quit = [this] { ++m_quits; };
        services.windows = std::move(windows);
        services.programFolder = m_programFolder;
        return std::make_unique<MainFrame>(std::move(services));
    }

    // Opens the settings file afresh and returns the stored "ex/Y" value; an absent key gives an
    // empty string, which the tests read as "no marker written".
    QString marker() const {
        return QSettings(m_settingsPath, QSettings::IniFormat).value(QStringLiteral("ex/Y")).toString();
    }

    // Ticks the agreement box and then clicks Start; Start stays disabled until the box is ticked,
    // so the clicks only work in this order.
    void acceptAgreement(MainFrame& frame) {
        AgreementWindow* agreement = frame.agreementWindow();
        // A fatal assertion here returns only from this helper, so the calling test continues and
        // fails on its own later checks.
        ASSERT_NE(agreement, nullptr);
        agreement->findChild<QCheckBox*>(QStringLiteral("agreecheck"))->click();
        agreement->findChild<QPushButton*>(QStringLiteral("startbutton"))->click();
    }

    // Both look up by object name anywhere below the frame and return null when no object of that
    // type has the name.
    static QMenu* menu(MainFrame& frame, const char* name) {
        return frame.findChild<QMenu*>(QString::fromLatin1(name));
    }
    static QAction* item(MainFrame& frame, const char* name) {
        return frame.findChild<QAction*>(QString::fromLatin1(name));
    }

    // Lets deferred deletions (windows closed with delete-on-close) happen.
    static void settle() {
        // Objects removed with deleteLater are only destroyed when DeferredDelete events are
        // delivered, so this runs before the general event pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Members are initialised in declaration order, and the two paths below call m_folder, so
    // m_folder must stay declared first.
    TempFolder m_folder;
    QString m_settingsPath = QString::fromStdString(m_folder.file("cvn20.ini"));
    // The blank in the folder name checks that paths containing spaces reach the desktop and the
    // messages whole, as one argument.
    QString m_programFolder = QString::fromStdString(m_folder.folder("Program Files with blanks"));
    ScriptedPrompter* m_prompter = nullptr;
    std::vector<QUrl> m_opened;
    // Read by reference through every RecordingOpener, so setting it to false makes the next
    // open() report failure.
    bool m_openerSucceeds = true;
    int m_quits = 0;
};

// The keyboard alone: Space ticks the box, which has the focus first; Tab reaches Start and Enter
// presses it.
TEST_F(FrameTest, TheAgreementIsAcceptedWithTheKeyboardAlone) {
    auto frame = makeFrame();
    frame->start();
    AgreementWindow* agreement = frame->agreementWindow();
    ASSERT_NE(agreement, nullptr);
    auto* box = agreement->findChild<QCheckBox*>(QStringLiteral("agreecheck"));
    auto* start = agreement->findChild<QPushButton*>(QStringLiteral("startbutton"));
    // The key goes straight to the box; Start must become enabled by the toggle alone before
    // Return can press it.
    QTest::keyClick(box, Qt::Key_Space);
    ASSERT_TRUE(start->isEnabled());
    QTest::keyClick(start, Qt::Key_Return);
    // Accepting closes the agreement window, and its pointer is only cleared once the deferred
    // deletion has run.
    settle();
    EXPECT_EQ(frame->agreementWindow(), nullptr);
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(FrameTest, FirstStartShowsOnlyTheAgreementAndStartFollowsTheBox) {
    auto frame = makeFrame();
    frame->start();
    EXPECT_TRUE(frame->escapeWatcher().isInstalled());
    EXPECT_FALSE(frame->isVisible());
    AgreementWindow* agreement = frame->agreementWindow();
    ASSERT_NE(agreement, nullptr);
    EXPECT_TRUE(agreement->isVisible());
    EXPECT_EQ(agreement->windowTitle(), QStringLiteral("Orvane"));
    // The expected size is given in twips and converted by gui::twips, so the check holds at any
    // screen resolution.
    EXPECT_EQ(agreement->size(), QSize(gui::twips(5775), gui::twips(3195)));

    auto* box = agreement->findChild<QCheckBox*>(QStringLiteral("agreecheck"));
    auto* start = agreement->findChild<QPushButton*>(QStringLiteral("startbutton"));
    // Start follows the box both ways: tick enables, untick disables, and a third click ticks it
    // again before Start is pressed.
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(start->isEnabled());
    box->click();
    EXPECT_TRUE(start->isEnabled());
    box->click();
    EXPECT_FALSE(start->isEnabled());
    box->click();

    // Reading the date both before and after the click covers a run that crosses midnight; the
    // marker must match the short locale date of one of the two days.
    const QDate before = QDate::currentDate();
    start->click();
    const QDate after = QDate::currentDate();
    settle();
    EXPECT_EQ(frame->agreementWindow(), nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(m_quits, 0);
    const QString written = marker();
    EXPECT_TRUE(written == QLocale().toString(before, QLocale::ShortFormat) ||
                written == QLocale().toString(after, QLocale::ShortFormat))
        << written.toStdString();

    // Later starts go straight to the frame.
    frame.reset();
    auto next = makeFrame();
    next->start();
    EXPECT_EQ(next->agreementWindow(), nullptr);
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(next->statusText(), QStringLiteral("Idle."));
    EXPECT_EQ(next->windowTitle(), QStringLiteral("Orvane ver 2.2"));
}

TEST_F(FrameTest, RefusingTheAgreementEndsTheProgramAndWritesNoMarker) {
    struct Case {
        const char* name;
        // Each case turns the agreement down in a different way; both must lead to the same
        // outcome.
        std::function<void(AgreementWindow&)> refuse;
    };
    const std::vector<Case> cases = {
        {"close box after ticking the box",
         [](AgreementWindow& window) {
             window.findChild<QCheckBox*>(QStringLiteral("agreecheck"))->click();
             window.close();
         }},
        {"Exit",
         [](AgreementWindow& window) {
             window.findChild<QPushButton*>(QStringLiteral("exitbutton"))->click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so the check below counts exactly one quit for this refusal.
        m_quits = 0;
        auto frame = makeFrame();
        frame->start();
        c.refuse(*frame->agreementWindow());
        settle();
        EXPECT_EQ(m_quits, 1);
        EXPECT_FALSE(frame->isVisible());
        // No marker means the agreement was never recorded as accepted, which is why the next
        // frame shows the agreement again.
        EXPECT_TRUE(marker().isEmpty());
        frame.reset();

        // The next start asks again.
        auto next = makeFrame();
        next->start();
        EXPECT_NE(next->agreementWindow(), nullptr);
        EXPECT_FALSE(next->isVisible());
    }
}

TEST_F(FrameTest, TheMenusHoldEveryCommandInOrder) {
    auto frame = makeFrame();
    struct Menu {
        const char* name;
        const char* title;
        // A separator is marked by empty text and also checked by isSeparator, so the two must
        // agree for every entry.
        std::vector<std::pair<const char*, const char*>> items; // object name, text ("" for a separator)
    };
    const std::vector<Menu> menus = {
        {"menuitem_file",
         "&File",
         {{"menuitem_extractfile", "Extract &File"},
          {"menuitem_extractdirectory", "Extract &Directory"},
          {"l1", ""},
          {"menuitem_quit", "&Quit"}}},
        {"menuitem_tools",
         "&Tools",
         {{"menuitem_orvane", "&Orvane"},
          {"l55", ""},
          {"menuitem_listmanagerstart", "List &Manager"},
          {"menuitem_listviewer2", "List &Viewer"},
          {"menuitem_listcleaner", "List &cleaner..."}}},
        {"menuitem_configure",
         "&Configure",
         {{"Menuitem_domainsconfigure", "&Domains"},
          {"menuitem_extractionoptions", "&Extraction options..."}}},
        {"menuitem_viw",
         "&View",
         {{"menuitem_cascade", "&Cascade"},
          {"menuitem_tilehorizontal", "Tile &horizontal"},
          {"menuitem_tilevertical", "Tile &vertical"},
          {"menuitem_arrangeicons", "&Arrange icons"}}},
        {"menuitemhelp",
         "&?",
         {{"menuitem_help", "&Help"},
          {"l2", ""},
          {"menuitem_website", "Web &site"},
          {"menuitem_about", "&About"}}},
    };
    const QList<QAction*> bar = frame->menuBar()->actions();
    // The menu bar's top-level actions must match the table one for one and in order: five menus,
    // File through "&?".
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(menus.size()));
    for (std::size_t m = 0; m < menus.size(); ++m) {
        SCOPED_TRACE(menus[m].name);
        QMenu* shown = bar[static_cast<qsizetype>(m)]->menu();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->objectName(), QString::fromLatin1(menus[m].name));
        EXPECT_EQ(shown->title(), QString::fromLatin1(menus[m].title));
        const QList<QAction*> items = shown->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(menus[m].items.size()));
        for (qsizetype i = 0; i < items.size(); ++i) {
            const auto& [name, text] = menus[m].items[static_cast<std::size_t>(i)];
            EXPECT_EQ(items[i]->objectName(), QString::fromLatin1(name));
            // True only when the expected text is the empty string, so a separator and empty text
            // must go together.
            EXPECT_EQ(items[i]->isSeparator(), *text == '\0');
            EXPECT_EQ(items[i]->text(), QString::fromLatin1(text));
        }
    }
    // The status bar must have some object name, and searching for "sbStatusBar" must return this
    // exact status bar.
    EXPECT_NE(frame->statusBar()->objectName(), QString());
    EXPECT_EQ(frame->findChild<QStatusBar*>(QStringLiteral("sbStatusBar")), frame->statusBar());
    EXPECT_EQ(frame->objectName(), QStringLiteral("Integrator"));
    EXPECT_FALSE(frame->windowIcon().isNull());
}

TEST_F(FrameTest, WindowCommandsGoToTheirOpeners) {
    std::vector<QString> calls;
    // Builds one opener per label; each checks that the frame hands over a workspace that has an
    // MDI area, then appends its label to calls.
    auto record = [&calls](const char* what) {
        return [&calls, what](gui::Workspace& workspace) {
            EXPECT_NE(workspace.mdiArea(), nullptr);
            calls.push_back(QString::fromLatin1(what));
        };
    };
    WindowOpeners windows;
    windows.extractFile = record("file");
    windows.extractDirectory = record("directory");
    windows.extraction = record("extraction");
    windows.listManager = record("manager");
    windows.listViewer = record("viewer");
    windows.listCleaner = record("cleaner");
    auto frame = makeFrame(std::move(windows));
    // The list viewer is triggered twice, so its label must appear twice in the expected order,
    // while each other command appears once.
    for (const char* name :
         {"menuitem_extractfile", "menuitem_extractdirectory", "menuitem_orvane", "menuitem_listmanagerstart",
          "menuitem_listviewer2", "menuitem_listviewer2", "menuitem_listcleaner"}) {
        item(*frame, name)->trigger();
    }
    // "menuitem_orvane" goes to the extraction opener, so the third expected label is
    // "extraction".
    const std::vector<QString> expected = {QStringLiteral("file"),       QStringLiteral("directory"),
                                           QStringLiteral("extraction"), QStringLiteral("manager"),
                                           QStringLiteral("viewer"),     QStringLiteral("viewer"),
                                           QStringLiteral("cleaner")};
    EXPECT_EQ(calls, expected);

    // Commands whose window is not wired yet do nothing.
    auto bare = makeFrame();
    for (const char* name : {"menuitem_extractfile", "menuitem_extractdirectory", "menuitem_orvane",
                             "menuitem_listmanagerstart", "menuitem_listviewer2", "menuitem_listcleaner"}) {
        item(*bare, name)->trigger();
    }
    EXPECT_TRUE(bare->mdiArea()->subWindowList().isEmpty());
}

TEST_F(FrameTest, TheProgramsWindowsOpenFromTheMenusAndCloseOnQuit) {
    // A stored marker makes start() skip the agreement and show the frame at once; the same setup
    // appears in the later tests.
    QSettings(m_settingsPath, QSettings::IniFormat)
        .setValue(QStringLiteral("ex/Y"), QStringLiteral("1/2/24"));
    // Uses the program's own routes, so the real windows open in the workspace.
    auto frame = makeFrame(gui::windowRoutes());
    frame->start();
    // Counts only visible children, so a window that has been closed but not yet deleted is left
    // out.
    const auto openWindows = [&frame] {
        QList<QWidget*> widgets;
        for (QMdiSubWindow* child : frame->mdiArea()->subWindowList()) {
            if (child->isVisible()) {
                widgets.append(child->widget());
            }
        }
        return widgets;
    };
    for (int i = 0; i < 3; ++i) {
        item(*frame, "menuitem_listviewer2")->trigger();
    }
    // Three triggers give three viewers, since each trigger opens a new one.
    EXPECT_EQ(openWindows().size(), 3) << "a new viewer every time";
    item(*frame, "menuitem_listmanagerstart")->trigger();
    item(*frame, "menuitem_listmanagerstart")->trigger();
    item(*frame, "menuitem_orvane")->trigger();
    item(*frame, "menuitem_orvane")->trigger();
    item(*frame, "menuitem_listcleaner")->trigger();
    item(*frame, "menuitem_listcleaner")->trigger();
    // Each of the other three commands is triggered twice but opens one window, so 3 viewers plus
    // 1 manager plus 1 extraction window plus 1 cleaner makes 6.
    EXPECT_EQ(openWindows().size(), 6) << "one List manager, one extraction window, one list cleaner";
    // The two extraction commands ask for their source at once.
    m_prompter->cancelFile().cancelFolder();
    item(*frame, "menuitem_extractfile")->trigger();
    item(*frame, "menuitem_extractdirectory")->trigger();
    // Both scripted answers were used, so each command asked for its source straight away.
    EXPECT_TRUE(m_prompter->allAnswersUsed());
    EXPECT_EQ(openWindows().size(), 6);

    // Quit must close every child, remove the Escape watcher and call quit exactly once.
    item(*frame, "menuitem_quit")->trigger();
    settle();
    EXPECT_TRUE(openWindows().isEmpty());
    EXPECT_FALSE(frame->escapeWatcher().isInstalled());
    EXPECT_EQ(m_quits, 1);
}

TEST_F(FrameTest, AboutDisablesTheCommandMenusUntilItCloses) {
    QSettings(m_settingsPath, QSettings::IniFormat)
        .setValue(QStringLiteral("ex/Y"), QStringLiteral("1/2/24"));
    auto frame = makeFrame();
    frame->start();
    // Reads the enabled state of the five top-level menus in menu bar order, which is the order of
    // the two patterns below.
    const auto menusEnabled = [&frame] {
        std::vector<bool> enabled;
        for (const char* name :
             {"menuitem_file", "menuitem_tools", "menuitem_configure", "menuitem_viw", "menuitemhelp"}) {
            enabled.push_back(menu(*frame, name)->menuAction()->isEnabled());
        }
        return enabled;
    };
    const std::vector<bool> allEnabled = {true, true, true, true, true};
    // While About is open only View, the fourth menu, stays enabled.
    const std::vector<bool> onlyView = {false, false, false, true, false};

    item(*frame, "menuitem_about")->trigger();
    AboutWindow* about = frame->aboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Orvane"));
    EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("version"))->text(), QStringLiteral("Version 2.2"));
    EXPECT_EQ(menusEnabled(), onlyView);

    // A second "&About" finds its menu disabled; used anyway, it keeps the one window.
    item(*frame, "menuitem_about")->trigger();
    EXPECT_EQ(frame->aboutWindow(), about);

    // The About window stays in front: activating the frame hands the focus back to it.
    frame->activateWindow();
    // Waits up to 1000 ms for the window system to hand activation back to About.
    EXPECT_TRUE(QTest::qWaitFor([about] { return QApplication::activeWindow() == about; }, 1000));

    auto* close = about->findChild<gui::LabelButton*>(QStringLiteral("Close"));
    ASSERT_NE(close, nullptr);
    // The Close control is a LabelButton, so it is clicked with the mouse rather than through a
    // QPushButton signal.
    QTest::mouseClick(close, Qt::LeftButton);
    settle();
    EXPECT_EQ(frame->aboutWindow(), nullptr);
    EXPECT_EQ(menusEnabled(), allEnabled);

    // Built afresh the next time; its close box works like "Close".
    item(*frame, "menuitem_about")->trigger();
    ASSERT_NE(frame->aboutWindow(), nullptr);
    EXPECT_EQ(menusEnabled(), onlyView);
    // Closing the window directly must also clear the pointer and enable the menus again, once the
    // deferred deletion has run.
    frame->aboutWindow()->close();
    settle();
    EXPECT_EQ(frame->aboutWindow(), nullptr);
    EXPECT_EQ(menusEnabled(), allEnabled);
}

TEST_F(FrameTest, QuitClosesTheChildrenBeforeRemovingTheEscapeWatcher) {
    QSettings(m_settingsPath, QSettings::IniFormat)
        .setValue(QStringLiteral("ex/Y"), QStringLiteral("1/2/24"));
    auto frame = makeFrame();
    frame->start();
    std::vector<bool> watcherSeen;
    for (int i = 0; i < 2; ++i) {
        // The MDI area takes ownership of each probe through its subwindow; both probes record the
        // watcher state when they are closed.
        frame->mdiArea()->addSubWindow(new ProbeWindow(*frame, watcherSeen))->show();
    }
    // An open About window must also be closed by Quit, as the null pointer checked below shows.
    item(*frame, "menuitem_about")->trigger();

    item(*frame, "menuitem_quit")->trigger();
    settle();
    // Two true entries mean both children were closed while the Escape watcher was still
    // installed, so it is removed only afterwards.
    EXPECT_EQ(watcherSeen, (std::vector<bool>{true, true}));
    EXPECT_FALSE(frame->escapeWatcher().isInstalled());
    EXPECT_EQ(frame->aboutWindow(), nullptr);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(m_quits, 1);
}

TEST_F(FrameTest, TheFrameStaysWhileAChildRefusesToCloseOrAJobRuns) {
    QSettings(m_settingsPath, QSettings::IniFormat)
        .setValue(QStringLiteral("ex/Y"), QStringLiteral("1/2/24"));
    auto frame = makeFrame();
    frame->start();
    std::vector<bool> watcherSeen;
    // This probe ignores its close event, so closing the frame has to stop while the probe
    // remains.
    QMdiSubWindow* refusing = frame->mdiArea()->addSubWindow(new ProbeWindow(*frame, watcherSeen, true));
    refusing->show();
    frame->close();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->escapeWatcher().isInstalled());
    EXPECT_EQ(m_quits, 0);
    // Deleting the subwindow takes the refusing child away, so the later close can go ahead.
    delete refusing;

    // A job disables the frame; closing it then is refused.
    frame->setEnabled(false);
    frame->close();
    EXPECT_TRUE(frame->isVisible());
    frame->setEnabled(true);
    frame->close();
    EXPECT_FALSE(frame->isVisible());
    // Only the last close succeeds, so quit was called once, not once for each attempt.
    EXPECT_EQ(m_quits, 1);
}

TEST_F(FrameTest, TheStatusPanelFollowsTheBusyScope) {
    auto frame = makeFrame();
    EXPECT_EQ(frame->statusText(), QStringLiteral("Idle."));
    try {
        // The scope changes the status text and sets the wait cursor for as long as it lives.
        const gui::BusyScope busy(*frame);
        EXPECT_EQ(frame->statusText(), QStringLiteral("Working..."));
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The exception leaves the scope through stack unwinding; the checks after the catch show
        // that the idle text and the cursor are restored even when a command fails.
        throw std::runtime_error("failed command");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(frame->statusText(), QStringLiteral("Idle."));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FrameTest, OutsideProgramsGetTheFileOrAddressAsOneArgument) {
    const QString domains = m_programFolder + QStringLiteral("/domains.ini");
    const QString guide = m_programFolder + QStringLiteral("/orvane.html");
    const QString home = QStringLiteral("https://orvane.example/");
    struct Case {
        const char* name;
        const char* command; // a menu item, or an About link
        bool filesPresent;
        bool openerSucceeds;
        // Compared with the single URL recorded by the opener: as a local path for file URLs,
        // otherwise as the full URL text.
        QString opened;     // what reaches the desktop (empty: nothing)
        QString message;    // the start of the message shown (empty: none)
        // Checking the start and the end separately leaves the wording between them free while
        // still requiring the path or address to come last.
        QString messageEnd; // and its end: the file's path or the address
    };
    // The file cases need domains.ini or orvane.html in the program folder; the opener flag
    // decides whether the desktop call fails and a message is expected.
    const std::vector<Case> cases = {
        {"domain table", "Menuitem_domainsconfigure", true, true, domains, {}, {}},
        {"domain table, no editor", "Menuitem_domainsconfigure", true, false, domains,
         QStringLiteral("No text editor could be started for the domain table.\n\n"), domains},
        {"domain table missing",
         "Menuitem_domainsconfigure",
         false,
         true,
         {},
         QStringLiteral("The domain table was not found.\n\n"),
         domains},
        {"user guide missing",
         "menuitem_help",
         false,
         true,
         {},
         QStringLiteral("The user guide was not found.\n\n"),
         guide},
        {"web site", "menuitem_website", false, true, home, {}, {}},
        {"web site, no browser", "menuitem_website", false, false, home,
         QStringLiteral("No web browser could be started for this address.\n\n"), home},
        {"About: home page", "homepage", false, true, home, {}, {}},
        {"About: home page, no browser", "homepage", false, false, home,
         QStringLiteral("No web browser could be started for this address.\n\n"), home},
        {"About: support",
         "supportaddress",
         false,
         true,
         QStringLiteral("mailto:support@orvane.example"),
         {},
         {}},
        {"About: support, no mail program", "supportaddress", false, false,
         QStringLiteral("mailto:support@orvane.example"),
         QStringLiteral("No mail program could be started.\n\n"),
         QStringLiteral("Write to: support@orvane.example")},
    };
    auto frame = makeFrame();
    // One frame serves every case, so each pass first resets the files, the recorded URLs, the
    // prompter and the opener flag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(domains);
        QFile::remove(guide);
        if (c.filesPresent) {
            // Written only for cases that need the files present; they were removed just above, so
            // an absent-file case always sees none.
            m_folder.write("Program Files with blanks/domains.ini", "com\r\n");
            m_folder.write("Program Files with blanks/orvane.html", "<html></html>");
        }
        m_opened.clear();
        m_prompter->clear();
        m_openerSucceeds = c.openerSucceeds;
        // Names such as "homepage" and "supportaddress" belong to labels in the About window
        // rather than to actions, so the lookup returns null and the else branch opens About and
        // clicks the label.
        if (QAction* action = item(*frame, c.command)) {
            action->trigger();
        } else {
            item(*frame, "menuitem_about")->trigger();
            auto* link = frame->aboutWindow()->findChild<QLabel*>(QString::fromLatin1(c.command));
            ASSERT_NE(link, nullptr);
            QTest::mouseClick(link, Qt::LeftButton);
            // About is closed after each link so the next case finds the menus enabled again.
            frame->aboutWindow()->close();
            settle();
        }
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(m_opened.empty());
        } else {
            // Exactly one open call per command: an absent file must not reach the desktop, and a
            // failing opener must not be retried.
            ASSERT_EQ(m_opened.size(), 1u);
            const QUrl& url = m_opened.front();
            if (url.isLocalFile()) {
                EXPECT_EQ(url.toLocalFile(), c.opened);
            } else {
                EXPECT_EQ(url.toString(), c.opened);
            }
        }
        const std::vector<QString> messages = m_prompter->messages();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages.front().startsWith(c.message)) << messages.front().toStdString();
            EXPECT_TRUE(messages.front().endsWith(c.messageEnd)) << messages.front().toStdString();
        }
    }
}

TEST_F(FrameTest, HelpShowsTheGuideInsideAndSendsOutsideLinksToTheDesktop) {
    // The large top margin puts the "cli" anchor well below the first screen, so following the
    // in-page link has somewhere to move to.
    m_folder.write("Program Files with blanks/orvane.html",
                   "<html><head><title>Orvane 2.2 user guide</title></head><body>"
                   "<a href=\"#cli\">orvane-cli</a><p style=\"margin-top:3000px\">"
                   "<a name=\"cli\"></a><a href=\"https://orvane.example/\">home</a></p></body></html>");
    auto frame = makeFrame();
    item(*frame, "menuitem_help")->trigger();
    gui::HelpWindow* help = frame->helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    // The title shows the guide was loaded into the help window's own browser, and no URL was sent
    // to the desktop for it.
    EXPECT_EQ(help->browser()->documentTitle(), QStringLiteral("Orvane 2.2 user guide"));
    EXPECT_TRUE(m_opened.empty()) << "no browser needed";

    // A link within the guide moves inside the window.
    Q_EMIT help->browser()->anchorClicked(QUrl(QStringLiteral("#cli")));
    EXPECT_EQ(help->browser()->source().fragment(), QStringLiteral("cli"));
    EXPECT_TRUE(m_opened.empty());

    // A web link goes to the desktop; when nothing opens it the address is shown.
    m_openerSucceeds = false;
    Q_EMIT help->browser()->anchorClicked(QUrl(QStringLiteral("https://orvane.example/")));
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened.front(), QUrl(QStringLiteral("https://orvane.example/")));
    ASSERT_EQ(m_prompter->messages().size(), 1u);
    EXPECT_TRUE(m_prompter->messages().front().endsWith(QStringLiteral("https://orvane.example/")));

    // Asked again, the one window comes to the front.
    item(*frame, "menuitem_help")->trigger();
    EXPECT_EQ(frame->helpWindow(), help);
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    QTest::keyClick(help->browser(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(frame->helpWindow(), nullptr);
}

TEST_F(FrameTest, CtrlQQuitsAndF1OpensTheUserGuideFromTheKeyboard) {
    QSettings(m_settingsPath, QSettings::IniFormat)
        .setValue(QStringLiteral("ex/Y"), QStringLiteral("1/2/24"));
    m_folder.write("Program Files with blanks/orvane.html", "<html><body>Guide</body></html>");
    auto frame = makeFrame();
    frame->start();
    // Keyboard shortcuts reach only the active window, so the frame is activated and the test
    // waits until it is.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));

    QTest::keyClick(frame.get(), Qt::Key_F1);
    EXPECT_TRUE(m_prompter->messages().empty());
    EXPECT_NE(frame->helpWindow(), nullptr);
    // Opening help can take the activation away, so the frame is activated again before Ctrl+Q is
    // sent.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));

    QTest::keyClick(frame.get(), Qt::Key_Q, Qt::ControlModifier);
    settle();
    EXPECT_EQ(m_quits, 1);
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(FrameTest, TheFrameOpensWhereItWasLeft) {
    QSettings(m_settingsPath, QSettings::IniFormat)
        .setValue(QStringLiteral("ex/Y"), QStringLiteral("1/2/24"));
    // Never placed before: maximised.
    auto first = makeFrame();
    first->start();
    EXPECT_TRUE(first->isMaximized());
    // Where no window manager maximises it, the frame still covers the screen.
    first->showNormal();
    // Restored from maximised, the normal size is the screen's available area.
    EXPECT_EQ(first->size(), first->screen()->availableGeometry().size());

    first->showNormal();
    // A place at 60,80 with size 640 by 420 is stored on close, and the next frame must open at
    // exactly that rectangle, not maximised.
    const QRect place(60, 80, 640, 420);
    first->setGeometry(place);
    QApplication::processEvents();
    first->close();
    first.reset();
    auto second = makeFrame();
    second->start();
    EXPECT_FALSE(second->isMaximized());
    EXPECT_EQ(second->geometry(), place);

    // Closed while maximised, the third frame opens maximised, yet showNormal still returns to the
    // stored 640 by 420 place.
    second->showMaximized();
    second->close();
    second.reset();
    auto third = makeFrame();
    third->start();
    EXPECT_TRUE(third->isMaximized());
    third->showNormal();
    EXPECT_EQ(third->geometry(), place) << "the place to come back to from maximised";
}

TEST_F(FrameTest, SettingsThatCannotBeSavedAreReportedOnceWithThePathAndTheReason) {
    // The settings folder would have to be made where a file is.
    m_folder.write("config", "not a folder");
    m_settingsPath = QString::fromStdString(m_folder.file("config/cvn20.ini"));
    auto frame = makeFrame();
    frame->start();
    acceptAgreement(*frame);
    settle();
    // Accepting writes the marker; the failed save must produce one warning that names the
    // settings file and the file in the way.
    ASSERT_EQ(m_prompter->messages().size(), 1u);
    const QString shown = m_prompter->messages().front();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Orvane cannot save its settings.\n\n")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Settings file: ") + m_settingsPath)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Reason: ") + QString::fromStdString(m_folder.file("config")) +
                               QStringLiteral(" is a file")))
        << shown.toStdString();
    EXPECT_EQ(m_prompter->prompts().front().icon, MessageIcon::Warning);

    // Saving the frame's place on the way out fails again: no second message.
    frame->close();
    EXPECT_EQ(m_prompter->messages().size(), 1u);
    EXPECT_EQ(m_quits, 1);
}

TEST(SettingsSaverTest, TheReasonNamesWhatIsInTheWay) {
    TempFolder folder;
    folder.write("file", "x");
    folder.folder("folder");
    folder.write("folder/readonly.ini", "[ex]\n");
    const QString base = QString::fromStdString(folder.path());
    // Only the owner read bit is left, so the file cannot be written unless the process ignores
    // permissions.
    QFile(base + QStringLiteral("/folder/readonly.ini")).setPermissions(QFileDevice::ReadOwner);
    struct Case {
        QString path;
        bool formatError;
        QString reason;
    };
    // Cases: a format error, a path below a plain file, whose reason names that file, and a
    // read-only file.
    const std::vector<Case> cases = {
        {base + QStringLiteral("/x.ini"), true,
         QStringLiteral("the file is not a settings file that Orvane can read.")},
        {base + QStringLiteral("/file/deeper/x.ini"), false,
         base + QStringLiteral("/file is a file, so the settings folder cannot be made there.")},
        {base + QStringLiteral("/folder/readonly.ini"), false, QStringLiteral("the file is read-only.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // When permissions are not enforced the read-only file stays writable and that case cannot
        // be produced, so it is skipped.
        if (c.reason == QStringLiteral("the file is read-only.") && QFileInfo(c.path).isWritable()) {
            continue; // run as root: permissions do not bind
        }
        EXPECT_EQ(gui::SettingsSaver::failureReason(c.path, c.formatError), c.reason);
    }
}

TEST_F(FrameTest, TilingAndIconsUseTheWholeWorkspaceWithoutOverlap) {
    QSettings(m_settingsPath, QSettings::IniFormat)
        .setValue(QStringLiteral("ex/Y"), QStringLiteral("1/2/24"));
    auto frame = makeFrame();
    frame->start();
    QMdiArea* area = frame->mdiArea();
    std::vector<QMdiSubWindow*> open;
    for (int i = 0; i < 3; ++i) {
        QMdiSubWindow* child = area->addSubWindow(new QWidget);
        child->resize(200, 150);
        child->show();
        open.push_back(child);
    }
    // A fourth child is minimised, so it becomes an icon that the tiling commands must leave
    // uncovered.
    QMdiSubWindow* icon = area->addSubWindow(new QWidget);
    icon->show();
    icon->showMinimized();
    QApplication::processEvents();
    // Every placement below is measured against the area's viewport rectangle.
    const QRect workspace = area->viewport()->rect();

    item(*frame, "menuitem_arrangeicons")->trigger();
    // Arranging the icons puts the minimised child in the bottom-left corner of the workspace.
    EXPECT_EQ(icon->geometry().bottom(), workspace.bottom());
    EXPECT_EQ(icon->geometry().left(), workspace.left());

    item(*frame, "menuitem_tilehorizontal")->trigger();
    for (std::size_t i = 0; i < open.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(open[i]->geometry().width(), workspace.width());
        if (i > 0) {
            // QRect::bottom() is top plus height minus one, so a child filling y 0 to 99 ends at
            // 99 and the next must start at 100, leaving neither a gap nor an overlap.
            EXPECT_EQ(open[i]->geometry().top(), open[i - 1]->geometry().bottom() + 1)
                << "one above the other";
        }
    }
    // The tiled children stop above the icon row rather than using the full height.
    EXPECT_LT(open.back()->geometry().bottom(), icon->geometry().top()) << "the icons stay uncovered";

    item(*frame, "menuitem_tilevertical")->trigger();
    for (std::size_t i = 0; i < open.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(open[i]->geometry().top(), workspace.top());
        if (i > 0) {
            // Side by side in the same way: the next child's left edge is one past the previous
            // right edge, and the last child reaches the workspace's right edge.
            EXPECT_EQ(open[i]->geometry().left(), open[i - 1]->geometry().right() + 1) << "side by side";
        }
    }
    EXPECT_EQ(open.back()->geometry().right(), workspace.right());
    EXPECT_LT(open.back()->geometry().bottom(), icon->geometry().top());
}

} // namespace
} // namespace orvane::test
