/*
 * Tests how open lists are found and refused: gui::findOpenList counts the viewers holding a path
 * and which List Manager sides hold it, optionally bringing matching viewers to the front, and
 * gui::openListRefusal turns a requested ListChange plus those counts into a warning text or none.
 * The fixture opens real ListViewerWindow instances and FakeListManager subwindows in one
 * TestWorkspace MDI area over files written to a TempFolder. A parameterised table pins down which
 * rule wins for each change, and a final test drives the viewer's buttons to see those refusals
 * reach the user through the workspace script.
 */
#include "gui/common/label_button.h"
#include "gui/lists/list_holding_window.h"
#include "gui/lists/open_list_messages.h"
#include "gui/lists/open_lists.h"
#include "gui/viewer/list_viewer_window.h"
#include "support/gui/fake_list_manager.h"
#include "support/gui/qt_test_text.h"
#include "support/gui/test_workspace.h"
#include "support/temp_folder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

using gui::ListChange;
using gui::ListHolders;
using gui::ListHoldingWindow;
using gui::ListViewerWindow;

// Each test gets a fresh temporary folder and workspace, so open viewers and managers never leak
// between tests.
class OpenListsTest : public testing::Test {
protected:
    // The fake manager is added as a shown MDI subwindow, so findOpenList sees it alongside the
    // viewers; its action and reference paths are set directly by each test.
    FakeListManager* openManager() {
        auto* manager = new FakeListManager;
        workspace.mdiArea()->addSubWindow(manager)->show();
        return manager;
    }
    // Opens a viewer already loaded with the file at path, with the empty-list test applied; a
    // load that does not end Loaded is reported as a non-fatal failure and the returned viewer is
    // still handed back.
    ListViewerWindow* viewerOf(const std::string& path) {
        ListViewerWindow::FillResult filled = ListViewerWindow::openFilled(
            workspace, q(path), kViewerListCapacity, ListViewerWindow::EmptyListTest::Apply);
        EXPECT_EQ(filled.status, LoadStatus::Loaded);
        return filled.viewer;
    }
    // Buttons are looked up by object name; ASSERT_NE only ends this helper, not the calling test,
    // so a missing button shows its label in the failure while the test goes on.
    void click(ListViewerWindow* viewer, const char* label) {
        auto* button = viewer->findChild<gui::LabelButton*>(QLatin1String(label));
        ASSERT_NE(button, nullptr) << label;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Every viewer and manager sits directly inside a QMdiSubWindow, so its parent widget is the
    // subwindow the MDI area activates and closes.
    static QMdiSubWindow* windowOf(QWidget* widget) {
        return qobject_cast<QMdiSubWindow*>(widget->parentWidget());
    }

    TempFolder folder;
    TestWorkspace workspace;
};

// Two viewers of a, one of b and a file-less viewer, with the manager holding a as Action and b as
// Reference, must give exact per-path counts and sides.
TEST_F(OpenListsTest, CountsViewersAndManagerSidesExactly) {
    const std::string a = folder.write("a - Extracted.txt", "x@y.com\r\nz@y.com\r\n");
    const std::string b = folder.write("b - Extracted.txt", "x@y.com\r\n");
    viewerOf(a);
    ListViewerWindow* viewerOfB = viewerOf(b);
    viewerOf(a);
    ListViewerWindow::open(workspace); // a viewer without a file never matches
    FakeListManager* manager = openManager();
    manager->action = q(a);
    manager->reference = q(b);

    // Passing false only counts; it must not change which subwindow is active.
    const ListHolders ofA = gui::findOpenList(workspace, q(a), false);
    EXPECT_EQ(ofA.viewers, 2);
    EXPECT_TRUE(ofA.asAction);
    EXPECT_FALSE(ofA.asReference);

    const ListHolders ofB = gui::findOpenList(workspace, q(b), false);
    EXPECT_EQ(ofB.viewers, 1);
    EXPECT_FALSE(ofB.asAction);
    EXPECT_TRUE(ofB.asReference);

    // Letter case and other spellings of a path are other files to the check; so is the empty text.
    for (const QString& other : {q(a).toUpper(), q(folder.path() + "/./a - Extracted.txt"), QString()}) {
        const ListHolders none = gui::findOpenList(workspace, other, false);
        EXPECT_EQ(none.viewers, 0) << other.toStdString();
        EXPECT_FALSE(none.asAction || none.asReference) << other.toStdString();
    }

    // A viewer that loads another file, or closes, no longer holds the first.
    windowOf(viewerOfB)->close();
    // Closing the subwindow removes b's only viewer, so the count drops from 1 to 0.
    EXPECT_EQ(gui::findOpenList(workspace, q(b), false).viewers, 0);
}

// Checks that the raise flag alone decides whether matching viewers are activated.
TEST_F(OpenListsTest, BringsMatchingViewersToFrontOnlyWhenAsked) {
    const std::string a = folder.write("a - Extracted.txt", "x@y.com\r\n");
    const std::string b = folder.write("b - Extracted.txt", "x@y.com\r\n");
    ListViewerWindow* first = viewerOf(a);
    ListViewerWindow* second = viewerOf(a);
    ListViewerWindow* other = viewerOf(b);
    QMdiArea* area = workspace.mdiArea();
    // The viewer opened last starts as the active subwindow, which gives the no-raise check a
    // known baseline.
    ASSERT_EQ(area->activeSubWindow(), windowOf(other));

    EXPECT_EQ(gui::findOpenList(workspace, q(a), false).viewers, 2);
    // Still the b viewer: counting without raising left the focus where it was.
    EXPECT_EQ(area->activeSubWindow(), windowOf(other));

    // Each match is activated in creation order: the last one ends in front.
    area->setActiveSubWindow(windowOf(second));
    area->setActiveSubWindow(windowOf(other));
    EXPECT_EQ(gui::findOpenList(workspace, q(a), true).viewers, 2);
    // Although the b viewer was made active just before the call, the second a viewer ends in
    // front, showing both matches were activated in turn with the later one last.
    EXPECT_EQ(area->activeSubWindow(), windowOf(second));
    (void)first;
}

// One row of the refusal table: the change being asked for, what holds the file, and the exact
// text expected, or nullopt when the change is allowed.
struct RefusalCase {
    const char* name;
    ListChange change;
    ListHolders holders;
    std::optional<QString> refusal;
};

// Makes gtest print only the row name when a case fails, instead of dumping the struct's bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class Refusals : public testing::TestWithParam<RefusalCase> {};

// Several rows set more than one holder so that only the highest-ranked rule can produce the
// expected text; for example build_viewer_before_manager has one viewer and both manager sides set
// and must report the viewer.
TEST_P(Refusals, FirstMatchingRuleWins) {
    const RefusalCase& c = GetParam();
    EXPECT_EQ(gui::openListRefusal(c.change, c.holders), c.refusal);
}

// Joins a reason and its instruction with one blank line between them, the layout every two-part
// refusal text uses.
QString pair(const char* first, const char* second) {
    return QString::fromLatin1(first) + QStringLiteral("\n\n") + QString::fromLatin1(second);
}

// Shared second halves of the refusal texts: change requests say to request the changes again,
// while deletions say to close before deleting.
const char* const kCloseViewerToChange = "Close the ListViewer and request the changes again.";
const char* const kCloseManagerToChange = "Close the List Manager and request the changes again.";
const char* const kCloseViewerToDelete = "Close the ListViewer before deleting this file.";
const char* const kCloseManagerToDelete = "Close the List Manager before deleting this file.";

INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    testing::Values(
        RefusalCase{"build_free", ListChange::BuildList, {0, false, false, {}}, std::nullopt},
        RefusalCase{"build_viewer_before_manager",
                    ListChange::BuildList,
                    {1, true, true, {}},
                    pair("An Orvane list file that you are trying to build is already open in a List Viewer.",
                         kCloseViewerToChange)},
        RefusalCase{
            "build_action_before_reference",
            ListChange::BuildList,
            {0, true, true, {}},
            pair("An Orvane list file that you are trying to build is already open in the List Manager "
                 "as Action List.",
                 kCloseManagerToChange)},
        RefusalCase{
            "build_reference",
            ListChange::BuildList,
            {0, false, true, {}},
            pair("An Orvane list file that you are trying to build is already open in the List Manager "
                 "as Reference List.",
                 kCloseManagerToChange)},
        RefusalCase{"open_own_viewer_counts",
                    ListChange::OpenInViewer,
                    {1, false, false, {}},
                    QStringLiteral("The file that you have selected is already open in a List Viewer.")},
        RefusalCase{"open_ignores_manager", ListChange::OpenInViewer, {0, true, true, {}}, std::nullopt},
        RefusalCase{"modify_only_itself", ListChange::ModifyFromViewer, {1, false, false, {}}, std::nullopt},
        RefusalCase{
            "modify_other_viewer",
            ListChange::ModifyFromViewer,
            {2, true, true, {}},
            pair("The file that you are trying to modify is open in a List Viewer.", kCloseViewerToChange)},
        RefusalCase{"modify_action",
                    ListChange::ModifyFromViewer,
                    {1, true, true, {}},
                    pair("The file that you are trying to modify is open in the List Manager as Action List.",
                         kCloseManagerToChange)},
        RefusalCase{
            "modify_reference",
            ListChange::ModifyFromViewer,
            {1, false, true, {}},
            pair("The file that you are trying to modify is open in the List Manager as Reference List.",
                 kCloseManagerToChange)},
        RefusalCase{"delete_only_itself", ListChange::DeleteFromViewer, {1, false, false, {}}, std::nullopt},
        RefusalCase{"delete_other_viewer",
                    ListChange::DeleteFromViewer,
                    {2, true, false, {}},
                    pair("The file that you want to delete is open in a List Viewer.", kCloseViewerToDelete)},
        RefusalCase{"delete_action",
                    ListChange::DeleteFromViewer,
                    {1, true, true, {}},
                    pair("The file that you want to delete is open in the List Manager as Action List.",
                         kCloseManagerToDelete)},
        RefusalCase{"delete_reference",
                    ListChange::DeleteFromViewer,
                    {0, false, true, {}},
                    pair("The file that you want to delete is open in the List Manager as Reference List.",
                         kCloseManagerToDelete)},
        RefusalCase{
            "manager_modify_any_viewer",
            ListChange::ModifyActionList,
            {1, false, false, {}},
            pair("The file that you are trying to modify is open in a List Viewer.", kCloseViewerToChange)},
        RefusalCase{"manager_modify_ignores_own_lists",
                    ListChange::ModifyActionList,
                    {0, true, true, {}},
                    std::nullopt},
        RefusalCase{"manager_delete_any_viewer",
                    ListChange::DeleteFromManager,
                    {1, true, false, {}},
                    pair("The file that you want to delete is open in a List Viewer.", kCloseViewerToDelete)},
        RefusalCase{"manager_delete_ignores_own_lists",
                    ListChange::DeleteFromManager,
                    {0, true, true, {}},
                    std::nullopt}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The viewer's own commands against a List manager that holds the viewer's file.
TEST_F(OpenListsTest, ViewerCommandsRefuseWhatTheManagerHolds) {
    // The three addresses are written unsorted and compared byte for byte afterwards, so any
    // rewrite of the file would show.
    const std::string path = folder.write("a - Extracted.txt", "c@y.com\r\na@y.com\r\nb@y.com\r\n");
    // Kept to prove that no refused command touched the file on disk.
    const std::string original = readFile(path);
    ListViewerWindow* viewer = viewerOf(path);
    FakeListManager* manager = openManager();

    // Each step sets what the manager holds and the two texts the viewer's buttons must show for
    // it; the first step holds the path on both sides so the Action List text must win over the
    // Reference List text.
    struct Step {
        QString action;
        QString reference;
        QString modifyRefusal;
        QString deleteRefusal;
    };
    const std::vector<Step> steps = {
        {q(path), q(path),
         pair("The file that you are trying to modify is open in the List Manager as Action List.",
              kCloseManagerToChange),
         pair("The file that you want to delete is open in the List Manager as Action List.",
              kCloseManagerToDelete)},
        {QString(), q(path),
         pair("The file that you are trying to modify is open in the List Manager as Reference List.",
              kCloseManagerToChange),
         pair("The file that you want to delete is open in the List Manager as Reference List.",
              kCloseManagerToDelete)},
    };
    // The viewer's entry list is found by its object name so a row can be selected before the
    // delete-items command.
    auto* view = viewer->findChild<QAbstractItemView*>(QStringLiteral("entryList"));
    for (const Step& step : steps) {
        manager->action = step.action;
        manager->reference = step.reference;
        // Clears earlier prompts so the size check counts only this step's two clicks.
        workspace.script().clear();
        // An entry is selected so the delete-items command has something to remove; the first
        // prompt shows that removing entries is refused as a modification of the file.
        view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select);
        click(viewer, "deleteItemsButton");
        click(viewer, "deleteFileButton");
        const auto& prompts = workspace.script().prompts();
        // Exactly one warning per click: each refusal ends its command without any further
        // question.
        ASSERT_EQ(prompts.size(), 2u);
        EXPECT_EQ(prompts[0].text, step.modifyRefusal);
        EXPECT_EQ(prompts[0].icon, MessageIcon::Warning);
        EXPECT_EQ(prompts[1].text, step.deleteRefusal);
        EXPECT_EQ(prompts[1].icon, MessageIcon::Warning);
        EXPECT_EQ(readFile(path), original);
        // Both refused commands leave the status line back at its idle text.
        EXPECT_EQ(workspace.statusText(), QStringLiteral("Idle."));
    }

    // Another viewer of the same file is reported before the List manager.
    viewerOf(path);
    // A second viewer now holds the path and the manager still holds it as Reference, so the
    // viewer rule must come first for the delete.
    workspace.script().clear();
    click(viewer, "deleteFileButton");
    EXPECT_EQ(workspace.script().messages(),
              std::vector<QString>{
                  pair("The file that you want to delete is open in a List Viewer.", kCloseViewerToDelete)});

    // Loading a file the List manager holds is allowed.
    workspace.script().clear();
    // A new viewer starts without a file, so it does not count as a holder of either path.
    ListViewerWindow* third = ListViewerWindow::open(workspace);
    const std::string other = folder.write("b - Extracted.txt", "x@y.com\r\n");
    manager->action = q(other);
    // Queues the answer the scripted file dialog gives when the select button asks for a file.
    workspace.script().chooseFile(q(other));
    click(third, "selectButton");
    // No message at all: opening in a viewer ignores the manager's sides, even though the file is
    // its Action List.
    EXPECT_TRUE(workspace.script().messages().empty());
    // The viewer now holds the chosen file, so the load went through rather than being silently
    // dropped.
    EXPECT_EQ(third->heldPath(), q(other));
}

} // namespace
} // namespace orvane::test
