// What a screen reader finds in every window of the program and in each state of a job: every object
// it can reach has a role (no unnamed "filler") and a name, and the end of a job and its question are
// announced. The walk goes through Qt's accessibility interfaces, as the desktop's bridge does.

#include "desktop_frame_fixture.h"

#include "gui/app/about_window.h"
#include "gui/app/agreement_window.h"
#include "gui/app/extraction_options_dialog.h"
#include "gui/app/help_window.h"
#include "gui/extract/extraction_window.h"
#include "gui/manager/list_manager_window.h"
#include "gui/viewer/list_viewer_window.h"
#include "support/gui/qt_test_text.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

// The events the program sends to assistive technology while it is installed (Qt takes a plain
// function, so the record lives beside it, for one test at a time).
std::vector<std::pair<QAccessible::Event, QString>>& recorded() {
    static std::vector<std::pair<QAccessible::Event, QString>> events;
    return events;
}

void record(QAccessibleEvent* event) {
    QAccessibleInterface* source = event->accessibleInterface();
    recorded().emplace_back(event->type(), source != nullptr ? source->text(QAccessible::Name) : QString());
}

class AccessibilityTest : public DesktopFrameFixture {
protected:
    AccessibilityTest() {
        recorded().clear();
        m_previous = QAccessible::installUpdateHandler(record);
        setBridgeActive(true);
    }
    ~AccessibilityTest() override {
        setBridgeActive(false);
        QAccessible::installUpdateHandler(m_previous);
    }

    // Switches Qt's accessibility on as a screen reader's arrival does on the desktop. The offscreen
    // platform of the window tests has no bridge of its own, but its generic one passes every event
    // to the installed handler once it is active.
    static void setBridgeActive(bool active) {
        QPlatformAccessibility* bridge = QGuiApplicationPrivate::platformIntegration()->accessibility();
        ASSERT_NE(bridge, nullptr) << "this platform has no accessibility";
        bridge->setActive(active);
    }

    // "path: fault" for every object reachable from `root` that a screen reader could not present:
    // no role, the unnamed "filler" role, or no name. Hidden objects are out of reach.
    static std::vector<std::string> faults(QObject* root) {
        std::vector<std::string> found;
        walk(QAccessible::queryAccessibleInterface(root), QString(), found);
        return found;
    }

    static void walk(QAccessibleInterface* object, const QString& path, std::vector<std::string>& found) {
        if (object == nullptr || !object->isValid() || object->state().invisible) {
            return;
        }
        const QString name = object->text(QAccessible::Name);
        // A label that shows nothing at the moment (a count before a list is loaded) has nothing to
        // read: screen readers pass over it.
        if (object->role() == QAccessible::StaticText && object->childCount() == 0 &&
            object->text(QAccessible::Value).isEmpty() && name.isEmpty()) {
            return;
        }
        QString here = path + QLatin1Char('/');
        if (QObject* source = object->object()) {
            here += source->objectName().isEmpty() ? QLatin1String(source->metaObject()->className())
                                                   : source->objectName();
        } else {
            here += name;
        }
        const QAccessible::Role role = object->role();
        if (role == QAccessible::NoRole || role == QAccessible::Client) {
            found.push_back(here.toStdString() + ": no role");
        }
        if (name.trimmed().isEmpty()) {
            found.push_back(here.toStdString() + ": no name");
        }
        for (int i = 0; i < object->childCount(); ++i) {
            walk(object->child(i), here, found);
        }
    }

    static bool announced(const QString& text) {
        for (const auto& [type, name] : recorded()) {
            if (type == QAccessible::Alert && name == text) {
                return true;
            }
        }
        return false;
    }

private:
    QAccessible::UpdateHandler m_previous = nullptr;
};

TEST_F(AccessibilityTest, EveryWindowIsAFrameOrDialogWithNamedParts) {
    openTheThreeWindows();
    EXPECT_EQ(faults(frame.get()), std::vector<std::string>{});

    std::filesystem::copy_file(ORVANE_BIN_DIR "/orvane.html", folder.file("orvane.html"));
    run("menuitem_help");
    ASSERT_NE(frame->helpWindow(), nullptr);
    EXPECT_EQ(faults(frame->helpWindow()), std::vector<std::string>{});
    EXPECT_EQ(QAccessible::queryAccessibleInterface(frame->helpWindow())->role(), QAccessible::Window);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(frame->helpWindow()->browser())->text(QAccessible::Name),
              QStringLiteral("User guide"));
    frame->helpWindow()->close();

    run("menuitem_about");
    gui::AboutWindow* about = frame->aboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(faults(about), std::vector<std::string>{});
    EXPECT_EQ(QAccessible::queryAccessibleInterface(about)->role(), QAccessible::Dialog);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(about)->text(QAccessible::Name),
              QStringLiteral("About Orvane"));
    // Both addresses are reached with Tab, before the Close button.
    EXPECT_TRUE(QTest::qWaitForWindowActive(about));
    QStringList reached;
    QWidget* control = about->findChild<QWidget*>(QStringLiteral("supportaddress"));
    ASSERT_NE(control, nullptr);
    for (int i = 0; i < 3 && control != nullptr; ++i) {
        reached << control->objectName();
        control = control->nextInFocusChain();
        while (control != nullptr && control->focusPolicy() == Qt::NoFocus) {
            control = control->nextInFocusChain();
        }
    }
    EXPECT_EQ(reached, (QStringList{QStringLiteral("supportaddress"), QStringLiteral("homepage"),
                                    QStringLiteral("Close")}));
    about->close();

    // The extraction window's mode list is named by its caption.
    auto* modes = frame->findChild<QComboBox*>(QStringLiteral("modeList"));
    QAccessibleInterface* modeList = QAccessible::queryAccessibleInterface(modes);
    const auto labels = modeList->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first->text(QAccessible::Name), QStringLiteral("Extraction mode:"));
}

TEST_F(AccessibilityTest, TheAgreementWindowIsAFrameWithNamedParts) {
    // A first run: the agreement is shown instead of the frame.
    QSettings settings(QString::fromStdString(folder.file("first.ini")), QSettings::IniFormat);
    gui::FrameServices services;
    services.prompter = std::make_unique<ScriptedPrompter>();
    services.settings = std::make_unique<QSettings>(settings.fileName(), QSettings::IniFormat);
    services.quit = [] {};
    gui::MainFrame first(std::move(services));
    first.start();
    ASSERT_NE(first.agreementWindow(), nullptr);
    EXPECT_EQ(faults(first.agreementWindow()), std::vector<std::string>{});
    EXPECT_EQ(QAccessible::queryAccessibleInterface(first.agreementWindow())->role(), QAccessible::Window);
}

TEST_F(AccessibilityTest, AJobIsReachableWhileBusyAndItsEndAndQuestionAreAnnounced) {
    run("menuitem_orvane");
    auto* window = qobject_cast<gui::ExtractionWindow*>(windowOf<gui::ExtractionWindow>()->widget());
    const std::string source = folder.write("a.txt", "ann@example.com bob@mail.org");
    std::vector<std::string> busyFaults;
    window->setStepListener([&](const StageInfo&, std::uint64_t) {
        if (busyFaults.empty()) {
            busyFaults = faults(frame.get());
            busyFaults.push_back("(walked)");
        }
    });
    script().chooseFile(q(source));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("chooseSourceButton")), Qt::LeftButton);
    script().answerYes();
    recorded().clear();
    window->createOutputFile();
    window->setStepListener({});
    EXPECT_EQ(busyFaults, std::vector<std::string>{"(walked)"});

    // The end: the result said out loud, the keyboard on the question's "Yes", which carries it.
    const QString result = window->findChild<QLabel*>(QStringLiteral("resultLabel"))->text();
    EXPECT_EQ(result, QStringLiteral("2 e-mail addresses found. Output file is:"));
    ASSERT_TRUE(QAccessible::isActive());
    EXPECT_TRUE(announced(result)) << "no alert for the result";
    QWidget* yes = QApplication::focusWidget();
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->objectName(), QStringLiteral("seeOutputYesButton"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(yes)->text(QAccessible::Description),
              window->findChild<QLabel*>(QStringLiteral("seeOutputQuestion"))->text());
    EXPECT_EQ(faults(frame.get()), std::vector<std::string>{});
}

TEST_F(AccessibilityTest, AListOperationsEndAndItsQuestionAreAnnounced) {
    run("menuitem_listmanagerstart");
    QWidget* manager = windowOf<gui::ListManagerWindow>()->widget();
    const std::string action =
        folder.write("list - Extracted.txt", "d@x.org\r\nc@x.org\r\nb@x.org\r\na@x.org\r\n");
    script().chooseFile(q(action));
    QTest::mouseClick(manager->findChild<QWidget*>(QStringLiteral("loadActionButton")), Qt::LeftButton);
    QTest::mouseClick(manager->findChild<QRadioButton*>(QStringLiteral("splitOption")), Qt::LeftButton, {},
                      QPoint(6, 6));
    manager->findChild<QLineEdit*>(QStringLiteral("maximumField"))->setText(QStringLiteral("2"));
    script().answerYes();
    recorded().clear();
    QTest::mouseClick(manager->findChild<QWidget*>(QStringLiteral("applyButton")), Qt::LeftButton);
    const QString question = manager->findChild<QLabel*>(QStringLiteral("statusLine"))->text();
    EXPECT_EQ(question, QStringLiteral("Do you wish to see the splitted output files?"));
    EXPECT_TRUE(announced(question)) << "no alert for the question";
    // The keyboard on the question's Yes, which a screen reader reads with the question.
    QWidget* yes = QApplication::focusWidget();
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->objectName(), QStringLiteral("seeSplitYesButton"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(yes)->text(QAccessible::Description), question);
    EXPECT_EQ(faults(frame.get()), std::vector<std::string>{});
    EXPECT_TRUE(script().allAnswersUsed());
}

TEST_F(AccessibilityTest, TheOptionsDialogAndALoadedViewerHaveNamedParts) {
    run("menuitem_extractionoptions");
    ASSERT_NE(frame->extractionOptionsDialog(), nullptr);
    EXPECT_EQ(faults(frame->extractionOptionsDialog()), std::vector<std::string>{});
    frame->extractionOptionsDialog()->reject();

    const std::string list = folder.write("list - Extracted.txt", "b@x.org\r\na@x.org\r\n");
    gui::ListViewerWindow::openFilled(*frame, q(list), kViewerListCapacity,
                                      gui::ListViewerWindow::EmptyListTest::Apply);
    EXPECT_EQ(faults(frame.get()), std::vector<std::string>{});
}

} // namespace
} // namespace orvane::test
