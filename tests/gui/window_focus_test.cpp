// Where the keyboard is as the user goes between the frame's windows: back to a question a window
// still asks, back to the control that asked after a refusal, back to the window used before one
// that closes, and back to the control last used in a window opened again.

#include "desktop_frame_fixture.h"

#include "gui/common/label_button.h"
#include "gui/extract/extraction_window.h"
#include "gui/manager/list_manager_window.h"
#include "gui/viewer/list_viewer_window.h"
#include "support/gui/qt_test_text.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>

#include <string>

namespace orvane::test {
namespace {

// Helpers shared by the cases below: windows open through the frame's menu commands via run,
// controls are found by object name, and where the keyboard is comes from
// QApplication::focusWidget.
class WindowFocusTest : public DesktopFrameFixture {
protected:
    // qobject_cast yields null if the active manager sub-window holds some other widget.
    gui::ListManagerWindow* openManager() {
        run("menuitem_listmanagerstart");
        return qobject_cast<gui::ListManagerWindow*>(windowOf<gui::ListManagerWindow>()->widget());
    }

    // Searches every descendant by object name; a missing control records a non-fatal failure
    // naming it and returns null.
    template <typename T = QWidget> static T* child(QWidget* window, const char* name) {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The focus is set first so the Space lands on this control, and processEvents lets queued
    // slots run before the test looks.
    static void press(QWidget* control) {
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control, Qt::Key_Space);
        QApplication::processEvents();
    }

    // Ctrl+Tab with Ctrl let go: the window used before comes to the front.
    static void switchWindow() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QApplication::processEvents();
    }

    // The file is named as an extraction writes it, so "list" becomes "list - Extracted.txt" in
    // the temporary folder; the full path comes back.
    std::string list(const std::string& name, std::string_view bytes) {
        return folder.write(name + " - Extracted.txt", bytes);
    }

    static QString focusName() {
        const QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus->objectName() : QStringLiteral("<none>");
    }
};

TEST_F(WindowFocusTest, BackFromASplitPartTheKeyboardIsOnTheQuestionsYes) {
    gui::ListManagerWindow* manager = openManager();
    const std::string action = list("list", "a@x.org\r\nb@x.org\r\nc@x.org\r\nd@x.org\r\n");
    script().chooseFile(q(action));
    // The file choice is queued before the press, so the load dialog takes it without a real
    // dialog.
    press(child(manager, "loadActionButton"));
    // A point just inside the option's top-left corner, where the radio button starts.
    QTest::mouseClick(child(manager, "splitOption"), Qt::LeftButton, {}, QPoint(6, 6));
    child<QLineEdit>(manager, "maximumField")->setText(QStringLiteral("2"));
    // Queued ahead of Apply, this answers the confirmation that Apply asks; four entries with a
    // maximum of 2 make the split.
    script().answerYes();
    press(child(manager, "applyButton"));
    QWidget* yes = child(manager, "seeSplitYesButton");
    ASSERT_TRUE(yes->isVisible());
    EXPECT_EQ(focusName(), QStringLiteral("seeSplitYesButton")) << "the question waits on the keyboard";

    // Space on whatever has the focus: the question's Yes, which opens a part of the split.
    script().chooseFile(q(folder.file("list - Extracted_2.txt")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QApplication::processEvents();
    // The switch below only means something if the part opened in a viewer that became the active
    // window.
    ASSERT_NE(qobject_cast<gui::ListViewerWindow*>(frame->mdiArea()->activeSubWindow()->widget()), nullptr);
    switchWindow();
    EXPECT_EQ(frame->mdiArea()->activeSubWindow()->widget(), manager);
    EXPECT_EQ(focusName(), QStringLiteral("seeSplitYesButton"));
    // Every queued file choice and answer was taken, so no step fell through to a different
    // prompt.
    EXPECT_TRUE(script().allAnswersUsed());
}

TEST_F(WindowFocusTest, ARefusalGivesTheKeyboardBackToTheControlThatAsked) {
    gui::ListManagerWindow* manager = openManager();
    const std::string action = list("list", "a@x.org\r\nb@x.org\r\nc@x.org\r\n");
    script().chooseFile(q(action));
    press(child(manager, "loadActionButton"));
    // The same file now open in a viewer is what makes the delete below refused.
    gui::ListViewerWindow::openFilled(*frame, q(action), kViewerListCapacity,
                                      gui::ListViewerWindow::EmptyListTest::Apply);
    // Opening the viewer made it active; the manager must be in front again before its list is
    // used.
    frame->mdiArea()->setActiveSubWindow(windowOf<gui::ListManagerWindow>());
    auto* entries = child<QListView>(manager, "actionList");
    entries->selectionModel()->select(entries->model()->index(0, 0), QItemSelectionModel::Select);

    // Earlier prompts are dropped so messages() holds only what the delete says.
    script().clear();
    press(child(manager, "deleteItemsButton"));
    ASSERT_EQ(script().messages().size(), 1u);
    EXPECT_TRUE(script().messages().front().contains(QStringLiteral("open in a List Viewer")));
    EXPECT_EQ(frame->mdiArea()->activeSubWindow()->widget(), manager);
    EXPECT_EQ(focusName(), QStringLiteral("deleteItemsButton"));
}

TEST_F(WindowFocusTest, ClosingHandsBackToTheWindowUsedBeforeAndReopeningKeepsTheLastControl) {
    // The extraction window opens first, so going back to the manager proves the order of use
    // counts, not the order of opening.
    run("menuitem_orvane");
    gui::ListManagerWindow* manager = openManager();
    // Only the focus moves; the option is not pressed, so nothing in the manager changes.
    child(manager, "backupOption")->setFocus(Qt::OtherFocusReason);
    run("menuitem_listviewer2");
    QMdiSubWindow* viewer = frame->mdiArea()->activeSubWindow();
    ASSERT_NE(qobject_cast<gui::ListViewerWindow*>(viewer->widget()), nullptr);

    press(child(viewer->widget(), "doneButton"));
    QApplication::processEvents();
    EXPECT_EQ(frame->mdiArea()->activeSubWindow()->widget(), manager) << "not the first window opened";
    EXPECT_EQ(focusName(), QStringLiteral("backupOption"));

    // Away to the extraction window, then Tools > List Manager on the open manager.
    frame->mdiArea()->setActiveSubWindow(windowOf<gui::ExtractionWindow>());
    QApplication::processEvents();
    EXPECT_NE(focusName(), QStringLiteral("backupOption"));
    // With a manager already open, the command brings that one forward rather than making a
    // second.
    run("menuitem_listmanagerstart");
    EXPECT_EQ(frame->mdiArea()->activeSubWindow()->widget(), manager);
    EXPECT_EQ(focusName(), QStringLiteral("backupOption"));
}

} // namespace
} // namespace orvane::test
