/*
 * Tests that LabelButton can be used from the keyboard and by screen readers. Each test builds a
 * TwoButtons window, whose constructor lays out and shows both buttons before any key is sent. The
 * keyboard test moves focus with Tab and counts `clicked` signals through a QSignalSpy. The
 * accessibility test reads the button's role and name through QAccessible and presses it through
 * its action interface.
 */
#include "gui/common/label_button.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using gui::LabelButton;

// A window with two label-buttons, so that Tab has somewhere to go.
struct TwoButtons {
    // The window is the parent of both buttons, so it owns them and they are deleted with it.
    QWidget window;
    LabelButton* first = new LabelButton(QStringLiteral("Apply"), &window);
    LabelButton* second = new LabelButton(QStringLiteral("Close"), &window);

    TwoButtons() {
        first->setGeometry(0, 0, 80, 24);
        second->setGeometry(0, 30, 80, 24);
        window.show();
        window.activateWindow();
        // Either activation or mere exposure passes, so a window that is shown but not made active
        // does not fail the setup.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window) || QTest::qWaitForWindowExposed(&window));
    }
};

TEST(LabelButtonKeyboard, TabReachesItAndSpaceOrEnterClicks) {
    TwoButtons buttons;
    buttons.first->setFocus();
    QSignalSpy clicks(buttons.second, &LabelButton::clicked);

    // Tab goes to the window rather than to a button, so focus has to move from `first` to
    // `second`.
    QTest::keyClick(&buttons.window, Qt::Key_Tab);
    ASSERT_TRUE(buttons.second->hasFocus());
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(buttons.second, key);
    }
    // One click for each of Space, Return and Enter.
    EXPECT_EQ(clicks.count(), 3);

    // Other keys, a held key's repeats and a disabled button do nothing.
    QTest::keyClick(buttons.second, Qt::Key_A);
    // This lone press, sent without a release, brings the count to four, so the button acts on the
    // press; the letter key before it and the repeat after it add nothing.
    QTest::keyEvent(QTest::Press, buttons.second, Qt::Key_Space, Qt::NoModifier, -1);
    // The final `true` marks this press as an autorepeat.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(buttons.second, &repeat);
    EXPECT_EQ(clicks.count(), 4);
    buttons.second->setEnabled(false);
    QTest::keyClick(buttons.second, Qt::Key_Space);
    // The count stays at four once the button is disabled.
    EXPECT_EQ(clicks.count(), 4);
}

TEST(LabelButtonAccessibility, ScreenReadersSeeAButtonNamedByItsCaption) {
    TwoButtons buttons;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(buttons.first);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    // The accessible name is the caption passed to the constructor.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Apply"));

    QSignalSpy clicks(buttons.first, &LabelButton::clicked);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The press action has to emit `clicked` exactly once, the same as a mouse or key press.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace
} // namespace orvane::test
