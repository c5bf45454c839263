// The List manager without the mouse's buttons: list files dropped on its sides, and the keyboard
// alone walking its controls and running an operation.

#include "gui/common/twips.h"
#include "list_manager_fixture.h"
#include "support/gui/drop_file.h"

#include <QDir>

namespace orvane::test {
namespace {

using gui::twipsRect;

class ListManagerInputTest : public ListManagerFixture {
protected:
    // Points over the two lists, where a dropped file loads on that side.
    static QPoint overActionList() { return twipsRect(240, 840, 3615, 1815).center(); }
    static QPoint overReferenceList() { return twipsRect(4200, 840, 3615, 1815).center(); }

    static QString focused() {
        QWidget* widget = QApplication::focusWidget();
        return widget != nullptr ? widget->objectName() : QStringLiteral("<none>");
    }
    static void press(Qt::Key key) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key);
    }
    // Tabs until the control named `name` has the focus (at most once round the window).
    static void tabTo(const char* name) {
        for (int step = 0; step < 40 && focused() != QLatin1String(name); ++step) {
            press(Qt::Key_Tab);
        }
        ASSERT_EQ(focused(), QLatin1String(name));
    }
};

TEST_F(ListManagerInputTest, AListFileDroppedOnASideLoadsThereWithTheButtonsChecks) {
    const std::string action = list("action", "b@x.com\r\na@x.com\r\n");
    const std::string reference = list("reference", "a@x.com\r\n");

    ASSERT_TRUE(dropFile(manager, q(action), overActionList()));
    EXPECT_EQ(text("actionPath"), q(action));
    EXPECT_EQ(shown("actionList"),
              (std::vector<QString>{QStringLiteral("a@x.com"), QStringLiteral("b@x.com")}));
    ASSERT_TRUE(dropFile(manager, q(reference), overReferenceList()));
    EXPECT_EQ(text("referencePath"), q(reference));
    EXPECT_EQ(shown("referenceList"), std::vector<QString>{QStringLiteral("a@x.com")});
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(text("statusLine"), QStringLiteral("Idle."));

    // The open-list check between the sides: the action list dropped on the reference side.
    ASSERT_TRUE(dropFile(manager, q(action), overReferenceList()));
    EXPECT_EQ(messages(),
              std::vector<QString>{QStringLiteral(
                  "The selected file is already open as Action List.\n\nPlease select another file.")});
    EXPECT_EQ(lastPrompt().icon, MessageIcon::Warning);
    EXPECT_EQ(text("referencePath"), q(reference));

    // A file that cannot be read is named, the side keeps its list.
    script().clear();
    const std::string missing = folder.file("gone - Extracted.txt");
    ASSERT_TRUE(dropFile(manager, q(missing), overActionList()));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Cannot read ") + q(missing)))
        << messages()[0].toStdString();
    EXPECT_EQ(text("actionPath"), q(action));
}

TEST_F(ListManagerInputTest, ADragMayEnterAnywhereAndDropsWhereItIsReleased) {
    const std::string action = list("action", "a@x.com\r\n");
    const std::string reference = list("reference", "b@x.com\r\n");
    // In through the options and the status line, released over a list.
    const QPoint options = twipsRect(360, 6120, 100, 100).center();
    const QPoint status = twipsRect(240, 7320, 100, 100).center();
    ASSERT_TRUE(dragFilesAcross(manager, {q(action)}, {options, status, overActionList()}));
    EXPECT_EQ(text("actionPath"), q(action));
    ASSERT_TRUE(dragFilesAcross(manager, {q(reference)}, {status, overReferenceList()}));
    EXPECT_EQ(text("referencePath"), q(reference));
    // Over a list and out again: released below the lists, it does nothing.
    EXPECT_FALSE(dragFilesAcross(manager, {q(reference)}, {overActionList(), options}));
    EXPECT_EQ(text("actionPath"), q(action));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ListManagerInputTest, DropsThatAreNoListForASideAreRefused) {
    const std::string action = list("action", "a@x.com\r\n");
    const std::string other = list("other", "b@x.com\r\n");
    struct Case {
        const char* name;
        QList<QString> paths;
        QPoint point;
    };
    const Case cases[] = {
        {"two files", {q(action), q(other)}, overActionList()},
        {"a folder", {q(folder.path())}, overActionList()},
        {"below the lists", {q(action)}, twipsRect(240, 6120, 100, 100).center()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(dropFiles(manager, c.paths, c.point));
    }
    // The reference side takes nothing while the chosen operation needs no reference list.
    choose("splitOption");
    EXPECT_FALSE(dropFile(manager, q(other), overReferenceList()));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(text("actionPath"), QStringLiteral("None selected."));
    EXPECT_EQ(text("referencePath"), QStringLiteral("None selected."));
}

TEST_F(ListManagerInputTest, TheKeyboardAloneWalksTheWindowAndRunsAPurge) {
    const std::string action = list("action", "c@x.com\r\nb@x.com\r\na@x.com\r\n");
    const std::string reference = list("reference", "b@x.com\r\n");
    workspace.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&workspace.window()));
    child("actionList")->setFocus();

    // Each side from its list down to its commands, then the operation, its options and the commands
    // of the status line; hidden controls (split's maximum, the split's question) are passed over.
    std::vector<QString> walk;
    for (int step = 0; step < 16; ++step) {
        walk.push_back(focused());
        if (walk.back() == QLatin1String("doneButton")) {
            break;
        }
        press(Qt::Key_Tab);
    }
    const std::vector<QString> expected = {
        QStringLiteral("actionList"),          QStringLiteral("deleteItemsButton"),
        QStringLiteral("unselectButton"),      QStringLiteral("deleteActionButton"),
        QStringLiteral("loadActionButton"),    QStringLiteral("referenceList"),
        QStringLiteral("loadReferenceButton"), QStringLiteral("deleteReferenceButton"),
        QStringLiteral("purgeOption"),         QStringLiteral("backupOption"),
        QStringLiteral("onePerLineOption"),    QStringLiteral("separatorList"),
        QStringLiteral("applyButton"),         QStringLiteral("doneButton")};
    EXPECT_EQ(walk, expected);

    // Load both lists and purge, with Tab and Space only.
    tabTo("loadActionButton");
    script().chooseFile(q(action));
    press(Qt::Key_Space);
    tabTo("loadReferenceButton");
    script().chooseFile(q(reference));
    press(Qt::Key_Space);
    EXPECT_EQ(text("referencePath"), q(reference));
    tabTo("applyButton");
    script().answerYes();
    press(Qt::Key_Space);

    EXPECT_EQ(readFile(action), "c@x.com\r\na@x.com\r\n");
    EXPECT_EQ(shown("actionList"),
              (std::vector<QString>{QStringLiteral("a@x.com"), QStringLiteral("c@x.com")}));
    EXPECT_EQ(readFile(reference), "b@x.com\r\n");
    EXPECT_TRUE(workspace.window().isEnabled());
    EXPECT_EQ(focused(), QStringLiteral("applyButton"));
}

} // namespace
} // namespace orvane::test
