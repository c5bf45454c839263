// The working windows inside the real frame, as a keyboard or screen-reader user and a small screen
// meet them: where the focus goes after a dialog or a job, where new windows open, what a screen
// reader calls each control, and the help and About windows.
#include "gui/app/about_window.h"
#include "gui/app/agreement_window.h"
#include "gui/app/extraction_options_dialog.h"
#include "gui/app/help_window.h"
#include "gui/app/main_frame.h"
#include "gui/app/window_routes.h"
#include "gui/common/escape_watcher.h"
#include "gui/common/label_button.h"
#include "gui/common/twips.h"
#include "support/gui/drop_file.h"
#include "support/gui/qt_test_text.h"
#include "support/gui/scripted_prompter.h"
#include "support/temp_folder.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

using gui::MainFrame;

// Builds a real MainFrame on a temporary program folder, an INI settings file and a scripted
// prompter that stands in for every file dialog and question.
class WorkingWindowsTest : public testing::Test {
protected:
    WorkingWindowsTest() {
        // The program folder also gets a copy of orvane.html from the build's binary folder.
        program.write("domains.ini", "com\r\n");
        std::filesystem::copy_file(ORVANE_BIN_DIR "/orvane.html", program.file("orvane.html"));
        // Written before the frame opens the same file; the temporary QSettings writes its value
        // out when it is destroyed at the end of the statement.
        QSettings(settingsPath, QSettings::IniFormat)
            .setValue(QStringLiteral("ex/Y"), QStringLiteral("1/2/24"));
        gui::FrameServices services;
        auto prompter = std::make_unique<ScriptedPrompter>();
        // The frame owns the prompter; this pointer stays usable only while frame lives.
        script = prompter.get();
        services.prompter = std::move(prompter);
        services.settings = std::make_unique<QSettings>(settingsPath, QSettings::IniFormat);
        // A no-op, so a command that quits the program does not end the test process.
        services.quit = [] {};
        services.windows = gui::windowRoutes();
        services.programFolder = q(program.path());
        frame = std::make_unique<MainFrame>(std::move(services));
        frame->start();
        // Not maximised: the size of a 1024x768 screen's work area less the desktop's panel.
        frame->showNormal();
        frame->setGeometry(0, 0, 1024, 740);
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }

    // Triggers the action synchronously, as a menu click would.
    void command(const char* name) { frame->findChild<QAction*>(QString::fromLatin1(name))->trigger(); }

    // The working window of a kind (its object name), the first when there are several.
    QWidget* window(const char* name) {
        // Creation order makes "first" the window opened earliest.
        for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
            if (sub->widget()->objectName() == QLatin1String(name)) {
                return sub->widget();
            }
        }
        return nullptr;
    }
    template <typename Widget = QWidget> Widget* control(const char* windowName, const char* name) {
        QWidget* owner = window(windowName);
        // Null when the window is not open or has no such control, so callers check before use.
        return owner != nullptr ? owner->findChild<Widget*>(QLatin1String(name)) : nullptr;
    }

    // Gives "<window>/<control>" by object names, so a failure shows which top-level window holds
    // the focus.
    static QString focused() {
        QWidget* widget = QApplication::focusWidget();
        return widget == nullptr ? QStringLiteral("<none>")
                                 : widget->window()->objectName() + QLatin1Char('/') + widget->objectName();
    }

    // The window manager hands the activation back to the frame once a dialog has gone.
    void frameActiveAgain() {
        QApplication::setActiveWindow(frame.get());
        QCoreApplication::processEvents();
    }

    std::string list(const char* name, const std::string& bytes) {
        return folder.write(std::string(name) + " - Extracted.txt", bytes);
    }

    TempFolder program;
    TempFolder folder;
    // Member initialisers run in declaration order, so program already exists here and the
    // constructor body can use this path.
    QString settingsPath = q(program.file("cvn20.ini"));
    // Not owned; see the constructor.
    ScriptedPrompter* script = nullptr;
    // Declared last so it is destroyed first, before the temporary folders it reads from are
    // removed.
    std::unique_ptr<MainFrame> frame;
};

TEST_F(WorkingWindowsTest, TheFocusComesBackToTheControlThatHadItAfterADialogOrAJob) {
    const std::string action = list("action", "b@x.com\r\na@x.com\r\n");
    const std::string reference = list("reference", "a@x.com\r\n");
    struct Case {
        const char* name;
        const char* window;  // where the command is given
        const char* control; // the control that has the focus when it is given
        std::function<void()> give;
    };
    // Space goes to whatever has the focus, as a keyboard user would press it.
    const auto press = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); };
    const std::vector<Case> cases = {
        {"load an action list", "listManager", "loadActionButton",
         [&] {
             script->chooseFile(q(action));
             press();
         }},
        {"load a reference list", "listManager", "loadReferenceButton",
         [&] {
             script->chooseFile(q(reference));
             press();
         }},
        {"purge", "listManager", "applyButton",
         [&] {
             // The purge asks for confirmation before it runs; the queued Yes answers it.
             script->answerYes();
             press();
         }},
        {"a list dropped on the manager", "listManager", "purgeOption",
         [&] {
             // ASSERT works here because the lambda returns void; the drop point is the centre of
             // a rectangle given in twips.
             ASSERT_TRUE(
                 dropFile(window("listManager"), q(action), gui::twipsRect(240, 840, 3615, 1815).center()));
         }},
        {"a viewer's Select list file", "listViewer", "selectButton",
         [&] {
             script->chooseFile(q(reference));
             press();
         }},
    };
    // Each round runs every case twice over, once with the extraction window among the open
    // windows and once without.
    for (const bool extractionOpen : {true, false}) {
        SCOPED_TRACE(extractionOpen ? "with the extraction window open" : "without the extraction window");
        if (extractionOpen) {
            command("menuitem_orvane");
        }
        command("menuitem_listviewer2");
        command("menuitem_listmanagerstart");
        // From here prompts behave like modal dialogs, so the focus leaves the frame and has to be
        // handed back after each one.
        script->actLikeModalDialogs();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            QWidget* target = control(c.window, c.control);
            ASSERT_NE(target, nullptr);
            // The ASSERT below confirms the control could take the focus at all (shown and
            // enabled), or the later check would mean nothing.
            target->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), target);
            c.give();
            frameActiveAgain();
            EXPECT_EQ(QApplication::focusWidget(), target) << focused().toStdString();
            // Two parents up from a control placed directly on its window is that window's
            // QMdiSubWindow.
            EXPECT_EQ(frame->mdiArea()->activeSubWindow(), target->parentWidget()->parentWidget())
                << "the window that was given the command stays in front";
        }
        EXPECT_TRUE(script->allAnswersUsed());
        // The deferred deletes are run so the closed windows are really gone and the next round's
        // lookups by name find only the new ones.
        frame->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A fresh script for the next round: the frame keeps the prompter.
        script->clear();
    }
}

TEST_F(WorkingWindowsTest, NewWindowsOpenWhollyInsideASmallScreensWorkArea) {
    const QRect area = frame->mdiArea()->viewport()->rect();
    // Confirms the frame is at the small size set up in the constructor, not maximised.
    ASSERT_LE(area.height(), 740);
    // The extraction window, a viewer and the manager, as a user opens them; then more viewers, and
    // the list cleaner.
    for (const char* name : {"menuitem_orvane", "menuitem_listviewer2", "menuitem_listmanagerstart",
                             "menuitem_listviewer2", "menuitem_listviewer2", "menuitem_listcleaner"}) {
        command(name);
        // The last in creation order is the window the command just opened.
        const QMdiSubWindow* opened = frame->mdiArea()->subWindowList(QMdiArea::CreationOrder).back();
        // The sub-window's geometry includes its title bar, so the whole window, not just its
        // contents, must be inside.
        EXPECT_TRUE(area.contains(opened->geometry()))
            << name << ": " << opened->widget()->objectName().toStdString() << " at " << opened->x() << ","
            << opened->y() << " " << opened->width() << "x" << opened->height() << " in " << area.width()
            << "x" << area.height();
    }
}

TEST_F(WorkingWindowsTest, EveryControlAUserCanReachHasANameForScreenReaders) {
    command("menuitem_orvane");
    command("menuitem_listviewer2");
    command("menuitem_listmanagerstart");
    command("menuitem_listcleaner");
    command("menuitem_extractionoptions");
    command("menuitem_about");
    std::vector<QWidget*> windows;
    for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList()) {
        windows.push_back(sub->widget());
    }
    // These two are top-level windows, not sub-windows, so the workspace list does not hold them.
    windows.push_back(frame->extractionOptionsDialog());
    windows.push_back(frame->aboutWindow());

    const auto nameOf = [](QWidget* widget) {
        // The name is trimmed, so a name of only spaces counts as none.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face != nullptr ? face->text(QAccessible::Name).trimmed() : QString();
    };
    std::vector<std::string> unnamed;
    for (QWidget* window : windows) {
        ASSERT_NE(window, nullptr);
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            // Hidden ones too: a control shows with the option that needs it (split's maximum).
            const bool reachable = (widget->focusPolicy() & Qt::TabFocus) != 0 &&
                                   widget->window() == window->window() &&
                                   qobject_cast<QAbstractScrollArea*>(widget->parentWidget()) == nullptr;
            // What shows progress or a state without taking the focus is read out too.
            const bool told = qobject_cast<QProgressBar*>(widget) != nullptr ||
                              widget->objectName() == QLatin1String("busyLight");
            // The same-window test leaves out popups that live in their own top-level window, and
            // the scroll-area test leaves out viewports, whose scroll area carries the name.
            if ((reachable || told) && nameOf(widget).isEmpty()) {
                unnamed.push_back(window->objectName().toStdString() + "/" +
                                  widget->objectName().toStdString());
            }
        }
    }
    // Comparing whole vectors makes a failure list every unnamed control at once.
    EXPECT_EQ(unnamed, std::vector<std::string>{});
    // The light tells by its colour alone whether a job runs: its description says it.
    EXPECT_EQ(nameOf(control("extractionWindow", "busyLight")), QStringLiteral("Job light"));
    QAccessibleInterface* light =
        QAccessible::queryAccessibleInterface(control("extractionWindow", "busyLight"));
    // No job runs at this point, so the description gives the idle state.
    EXPECT_EQ(light->text(QAccessible::Description), QStringLiteral("Idle"));

    // The agreement text, shown before the frame on a first run.
    gui::AgreementWindow agreement;
    QWidget* text = agreement.findChild<QWidget*>(QStringLiteral("agreementtext"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(nameOf(text), QStringLiteral("Licence agreement"));
}

TEST_F(WorkingWindowsTest, AfterAnExtractionTheListFileDialogOpensWhereTheListWasWritten) {
    const std::string source = folder.write("mail.txt", "ann@example.com");
    command("menuitem_orvane");
    script->chooseFile(q(source));
    // The queued choice answers the source file dialog this button opens.
    QTest::mouseClick(control<QPushButton>("extractionWindow", "chooseSourceButton"), Qt::LeftButton);
    script->answerYes();
    QTest::mouseClick(control<gui::LabelButton>("extractionWindow", "createButton"), Qt::LeftButton);
    // The list is written beside the source, named after it with " - Extracted".
    ASSERT_TRUE(std::filesystem::exists(folder.file("mail - Extracted.txt")));

    command("menuitem_listviewer2");
    // The dialog is cancelled, but the prompter still records where it was asked to open.
    script->cancelFile();
    QTest::mouseClick(control<gui::LabelButton>("listViewer", "selectButton"), Qt::LeftButton);
    // Compared as an absolute path so a relative or differently spelled folder does not pass.
    EXPECT_EQ(script->prompts().back().opensIn, QFileInfo(q(folder.path())).absoluteFilePath());
}

TEST_F(WorkingWindowsTest, AboutClosesOnEscapeAndHelpOpensOverTheFrameWithoutASidewaysScrollBar) {
    command("menuitem_about");
    ASSERT_NE(frame->aboutWindow(), nullptr);
    frame->aboutWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame->aboutWindow()));
    QTest::keyClick(frame->aboutWindow(), Qt::Key_Escape);
    // The frame's pointer to the About window reads null only once the deferred delete has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame->aboutWindow(), nullptr);
    EXPECT_TRUE(frame->findChild<QAction*>(QStringLiteral("menuitem_about"))->isEnabled());

    command("menuitem_help");
    gui::HelpWindow* help = frame->helpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    // The available geometry leaves out the desktop's panels, so the help window must fit the
    // usable part of the screen.
    const QRect screen = help->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(help->frameGeometry()));
    EXPECT_NE(help->frameGeometry().topLeft(), screen.topLeft()) << "placed, not left in the corner";
    // Lets the browser finish laying out the guide before the scroll bar's range is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(help->browser()->horizontalScrollBar()->maximum(), 0) << "the guide fits the window's width";
}

} // namespace
} // namespace orvane::test
