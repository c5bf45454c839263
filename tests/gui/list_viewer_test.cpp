/*
 * Tests drive the List file viewer through its buttons, file drops and keys inside a
 * TestWorkspace, whose script queues file choices and Yes/No answers beforehand and records every
 * message and prompt shown. The ListViewerTest fixture opens viewers, clicks LabelButtons found by
 * object name and reads the labels and the QListView model back, so each test sees what a user
 * would. Cases cover the layout in twips, case-insensitive sorting, refusing a file already open
 * in another viewer, deleting items or the whole file, Escape during a load, refusing to rewrite a
 * file changed on disk, the entry limit, and openFilled as other windows use it. EscapeWhenBusy
 * presses Escape at the moment the frame is disabled for a job.
 */
#include "engine/common/file_io.h"
#include "gui/app/window_routes.h"
#include "gui/common/escape_watcher.h"
#include "gui/common/label_button.h"
#include "gui/common/twips.h"
#include "gui/lists/list_text.h"
#include "gui/lists/open_lists.h"
#include "gui/viewer/list_viewer_window.h"
#include "support/gui/drop_file.h"
#include "support/gui/fake_list_manager.h"
#include "support/gui/qt_test_text.h"
#include "support/gui/test_workspace.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

using gui::ListViewerWindow;

// kPlaceholder is the shownPath text while no file is held; kNoFile is the message each command
// that needs a file gives without one.
const QString kPlaceholder = QStringLiteral("Please select an Orvane list file.");
const QString kNoFile = QStringLiteral("There is no list file loaded.");

// Each test gets its own temporary folder and workspace; every viewer opened is a subwindow of
// that workspace's MDI area.
class ListViewerTest : public testing::Test {
protected:
    ListViewerWindow* openViewer() { return ListViewerWindow::open(workspace); }

    // A new viewer that loads `path` through "Select list file".
    ListViewerWindow* viewerShowing(const std::string& path) {
        // The file choice must be queued before the click, because the button's open dialog takes
        // its answer from the script.
        ListViewerWindow* viewer = openViewer();
        workspace.script().chooseFile(q(path));
        click(viewer, "selectButton");
        return viewer;
    }

    // The ASSERT returns only from this helper, so a missing button fails the test but the
    // caller's next lines still run.
    void click(ListViewerWindow* viewer, const char* label) {
        auto* button = viewer->findChild<gui::LabelButton*>(QLatin1String(label));
        ASSERT_NE(button, nullptr) << label;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // A missing label yields "<no label>", so the comparison fails with readable text instead of
    // dereferencing null.
    static QString text(ListViewerWindow* viewer, const char* label) {
        auto* widget = viewer->findChild<QLabel*>(QLatin1String(label));
        return widget != nullptr ? widget->text() : QStringLiteral("<no label>");
    }

    static QListView* listOf(ListViewerWindow* viewer) {
        return viewer->findChild<QListView*>(QStringLiteral("entryList"));
    }

    // Reads column 0 of the list's model row by row, which is the order the viewer displays,
    // sorted after a load.
    static std::vector<QString> shown(ListViewerWindow* viewer) {
        const QAbstractItemModel* model = listOf(viewer)->model();
        std::vector<QString> rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            rows.push_back(model->index(row, 0).data().toString());
        }
        return rows;
    }

    // Each row is added with Select, so earlier selections stay; this helper never clears a
    // selection.
    static void select(ListViewerWindow* viewer, std::initializer_list<int> rows) {
        QListView* view = listOf(viewer);
        for (const int row : rows) {
            view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::Select);
        }
    }

    std::vector<QString> messages() { return workspace.script().messages(); }
    // Returns an empty QString when no prompt was recorded, so comparisons fail instead of reading
    // past the end.
    QString lastPrompt() {
        const auto& prompts = workspace.script().prompts();
        return prompts.empty() ? QString() : prompts.back().text;
    }

    TempFolder folder;
    TestWorkspace workspace;
};

TEST_F(ListViewerTest, OpensEmptyAtItsSizeAndPositions) {
    ListViewerWindow* viewer = openViewer();
    // The viewer is the widget inside a QMdiSubWindow; size and title belong to that subwindow.
    auto* window = qobject_cast<QMdiSubWindow*>(viewer->parentWidget());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(viewer->objectName(), QStringLiteral("listViewer"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("List file viewer"));
    EXPECT_EQ(window->size(), QSize(gui::twips(6810), gui::twips(4485)));
    EXPECT_EQ(window->minimumSize(), QSize(gui::twips(6810), gui::twips(4485)));
    EXPECT_EQ(text(viewer, "shownPath"), kPlaceholder);
    EXPECT_TRUE(viewer->heldPath().isEmpty());
    EXPECT_TRUE(text(viewer, "countLabel").isEmpty());
    EXPECT_TRUE(text(viewer, "separatorLabel").isEmpty());
    EXPECT_TRUE(viewer->findChild<QLabel*>(QStringLiteral("countLabel"))->font().underline());
    EXPECT_TRUE(viewer->findChild<QLabel*>(QStringLiteral("separatorLabel"))->font().underline());

    struct Place {
        const char* name;
        const char* caption;
        int left;
        int top;
    };
    // expectPlaces takes the window size in twips. Select and Done keep to the right edge, Delete
    // item(s) and Unselect to the left, Delete list file is centred, and the list takes the rest.
    // At 6810 by 4485: Select sits at 5040, 3390; Delete list file at left (6810 - 1530) / 2 =
    // 2640; the list is 6435 by 2010; the separator label starts at 3600.
    const auto expectPlaces = [&](int w, int h) {
        const Place places[] = {{"selectButton", "Select list file", w - 1770, h - 1095},
                                {"deleteItemsButton", "Delete item(s)", 120, h - 1125},
                                {"unselectButton", "Unselect item(s)", 120, h - 765},
                                {"deleteFileButton", "Delete list file", (w - 1530) / 2, h - 765},
                                {"doneButton", "Done", w - 1770, h - 765}};
        for (const Place& place : places) {
            auto* button = viewer->findChild<gui::LabelButton*>(QLatin1String(place.name));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), QLatin1String(place.caption));
            EXPECT_EQ(button->geometry(), gui::twipsRect(place.left, place.top, 1530, 255)) << place.name;
        }
        EXPECT_EQ(listOf(viewer)->geometry(), gui::twipsRect(120, 1110, w - 375, h - 2475));
        EXPECT_EQ(viewer->findChild<QLabel*>(QStringLiteral("separatorLabel"))->geometry().x(),
                  gui::twips(w - 3210));
    };
    expectPlaces(6810, 4485);
    // Grown, the list stretches and the commands follow the right and bottom edges.
    window->resize(gui::twips(9000), gui::twips(6000));
    // The real pixel size, which the window may round, is scaled by 15 so that expectPlaces gets
    // twips as it expects.
    expectPlaces(window->width() * 15, window->height() * 15);
}

TEST_F(ListViewerTest, TheFramesListViewerCommandOpensANewEmptyViewerEachTime) {
    // Each call of the route opens a new viewer; the second call does not reuse the first window.
    const gui::WindowOpeners routes = gui::windowRoutes();
    ASSERT_TRUE(routes.listViewer);
    routes.listViewer(workspace);
    routes.listViewer(workspace);
    const QList<QMdiSubWindow*> windows = workspace.mdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    for (QMdiSubWindow* window : windows) {
        auto* viewer = qobject_cast<ListViewerWindow*>(window->widget());
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->heldPath().isEmpty());
    }
}

TEST_F(ListViewerTest, SelectListFileShowsTheListSortedWithoutRegardToCase) {
    const std::string path =
        folder.write("a - Extracted.txt", "c@x.com\r\nB@x.com\r\na@x.com\r\nb@x.com\r\n\xC9t@x.com\r\n\xE9"
                                          "a@x.com\r\n\x80@x.com\r\n");
    ListViewerWindow* viewer = viewerShowing(path);

    // The one prompt recorded is the open-file dialog with its title and filter; the filter pairs
    // a description with a pattern, separated by "|".
    const auto& prompts = workspace.script().prompts();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].kind, Prompt::Kind::OpenFile);
    EXPECT_EQ(prompts[0].text, QStringLiteral("Open Orvane list file"));
    EXPECT_EQ(prompts[0].filter,
              QStringLiteral("Orvane list files (*.txt*)|* - Extracted*.txt*|All files (*)|*"));

    // Windows-1252 for display: 0x80 is the euro sign, 0xC9/0xE9 are E acute and fold together.
    const std::vector<QString> expected = {QStringLiteral("a@x.com"),    QStringLiteral("B@x.com"),
                                           QStringLiteral("b@x.com"),    QStringLiteral("c@x.com"),
                                           QString::fromUtf8("€@x.com"), QString::fromUtf8("éa@x.com"),
                                           QString::fromUtf8("Ét@x.com")};
    EXPECT_EQ(shown(viewer), expected);
    EXPECT_EQ(text(viewer, "countLabel"), QStringLiteral("7 entries in database:"));
    EXPECT_EQ(text(viewer, "separatorLabel"), QStringLiteral("List separator: one per line"));
    EXPECT_EQ(viewer->heldPath(), q(path));
    EXPECT_EQ(text(viewer, "shownPath"), q(path));
    // The status bar returns to "Idle." once the load ends.
    EXPECT_EQ(workspace.statusText(), QStringLiteral("Idle."));

    // Cancelling the dialog changes nothing.
    workspace.script().cancelFile();
    click(viewer, "selectButton");
    EXPECT_EQ(shown(viewer), expected);
    EXPECT_EQ(viewer->heldPath(), q(path));
}

TEST_F(ListViewerTest, AListFileDroppedOnTheViewerOpensWithTheButtonsChecks) {
    const std::string first = folder.write("a - Extracted.txt", "b@x.com\r\na@x.com\r\n");
    const std::string second = folder.write("b - Extracted.txt", "z@x.com\r\n");
    ListViewerWindow* viewer = openViewer();
    // The drop point lies over the list, in viewer coordinates, and is reused for the other viewer
    // of the same size.
    const QPoint overList = listOf(viewer)->geometry().center();

    // dropFile reports whether the viewer accepted the drop; an accepted drop loads like "Select
    // list file" without the dialog.
    ASSERT_TRUE(dropFile(viewer, q(first), overList));
    EXPECT_EQ(viewer->heldPath(), q(first));
    EXPECT_EQ(shown(viewer), (std::vector<QString>{QStringLiteral("a@x.com"), QStringLiteral("b@x.com")}));
    EXPECT_EQ(text(viewer, "countLabel"), QStringLiteral("2 entries in database:"));
    EXPECT_TRUE(messages().empty());

    // The open-list check of "Select list file": a file shown in a viewer is refused.
    ListViewerWindow* other = openViewer();
    // The second viewer is refused with the warning text of the button, keeps no file, and the
    // viewer that holds the file becomes the active subwindow.
    ASSERT_TRUE(dropFile(other, q(first), overList));
    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral(
                              "The file that you have selected is already open in a List Viewer.")});
    EXPECT_TRUE(other->heldPath().isEmpty());
    EXPECT_EQ(workspace.mdiArea()->activeSubWindow()->widget(), viewer);

    // Several files, or a folder, are no list to open.
    EXPECT_FALSE(dropFiles(other, {q(first), q(second)}, overList));
    EXPECT_FALSE(dropFile(other, q(folder.path()), overList));
    EXPECT_TRUE(other->heldPath().isEmpty());
}

// Presses Escape, as the keyboard delivers it, when the frame is disabled: inside a job.
class EscapeWhenBusy final : public QObject {
public:
    // The watcher is installed and the filter placed on the frame before any click, so the first
    // disable of the frame is seen.
    explicit EscapeWhenBusy(QWidget& frame) : m_frame(frame) {
        m_watcher.install();
        frame.installEventFilter(this);
    }
    // The filter is removed when the scope ends, because the frame outlives this object.
    ~EscapeWhenBusy() override { m_frame.removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(EscapeWhenBusy)

    bool pressed = false;

    // Sends the key release that matches the press; the tests call it after the job has returned.
    void release() {
        QTest::sendKeyEvent(QTest::Release, m_frame.windowHandle(), Qt::Key_Escape, QString(),
                            Qt::NoModifier);
    }

protected:
    // On the frame's first change to disabled, which the job causes, it sends one Escape press;
    // pressed blocks a second one. It returns false, so the frame still receives the event.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange && !m_frame.isEnabled() && !pressed) {
            pressed = true;
            QTest::sendKeyEvent(QTest::Press, m_frame.windowHandle(), Qt::Key_Escape, QString(),
                                Qt::NoModifier);
        }
        return false;
    }

private:
    QWidget& m_frame;
    gui::EscapeWatcher m_watcher;
};

TEST_F(ListViewerTest, EscapeStopsALoadAndTheViewerKeepsItsList) {
    const std::string kept = folder.write("kept - Extracted.txt", "b@x.com\r\na@x.com\r\n");
    const std::string other = folder.write("other - Extracted.txt", "c@x.com\r\n");
    ListViewerWindow* viewer = viewerShowing(kept);
    // Key events go to the frame's window handle, so the window must be exposed before any Escape
    // is sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&workspace.window()));
    // Clearing the script leaves only what the stopped load records.
    workspace.script().clear();

    // "Select list file": the load is a job that Escape stops.
    {
        EscapeWhenBusy escape(workspace.window());
        workspace.script().chooseFile(q(other));
        click(viewer, "selectButton");
        escape.release();
        ASSERT_TRUE(escape.pressed);
    }
    // A stopped "Select list file" shows "Canceled by user." as a warning, and the viewer keeps
    // its earlier file and rows.
    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral("Canceled by user.")});
    EXPECT_EQ(workspace.script().prompts().back().icon, MessageIcon::Warning);
    EXPECT_EQ(viewer->heldPath(), q(kept));
    EXPECT_EQ(shown(viewer), (std::vector<QString>{QStringLiteral("a@x.com"), QStringLiteral("b@x.com")}));
    EXPECT_TRUE(workspace.window().isEnabled());

    // A viewer filled by another window: stopped, the caller gets Cancelled and shows no file.
    workspace.script().clear();
    {
        EscapeWhenBusy escape(workspace.window());
        // openFilled reports Cancelled to its caller and shows no message itself; the new viewer
        // exists but holds no file.
        const ListViewerWindow::FillResult filled = ListViewerWindow::openFilled(
            workspace, q(other), kViewerListCapacity, ListViewerWindow::EmptyListTest::Apply);
        escape.release();
        EXPECT_EQ(filled.status, LoadStatus::Cancelled);
        EXPECT_TRUE(filled.viewer->heldPath().isEmpty());
    }
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(workspace.window().isEnabled());
}

TEST_F(ListViewerTest, RefusesAFileAlreadyShownInAViewerAndBringsThatViewerForward) {
    const std::string first = folder.write("a - Extracted.txt", "b@x.com\r\na@x.com\r\n");
    const std::string second = folder.write("b - Extracted.txt", "z@x.com\r\n");
    ListViewerWindow* viewer = viewerShowing(first);
    const QString refusal =
        QStringLiteral("The file that you have selected is already open in a List Viewer.");

    // Its own file: refused, the list stays.
    workspace.script().clear();
    workspace.script().chooseFile(q(first));
    click(viewer, "selectButton");
    ASSERT_EQ(messages(), std::vector<QString>{refusal});
    EXPECT_EQ(workspace.script().prompts().back().icon, MessageIcon::Warning);
    EXPECT_EQ(shown(viewer), (std::vector<QString>{QStringLiteral("a@x.com"), QStringLiteral("b@x.com")}));
    EXPECT_EQ(text(viewer, "countLabel"), QStringLiteral("2 entries in database:"));

    // Another viewer asking for it: refused, and the viewer showing it comes to the front.
    ListViewerWindow* other = viewerShowing(second);
    // The new viewer must be active first, so that the refusal is seen to bring the other viewer
    // forward.
    ASSERT_EQ(workspace.mdiArea()->activeSubWindow()->widget(), other);
    workspace.script().clear();
    workspace.script().chooseFile(q(first));
    click(other, "selectButton");
    EXPECT_EQ(messages(), std::vector<QString>{refusal});
    EXPECT_EQ(workspace.mdiArea()->activeSubWindow()->widget(), viewer);
    // The refused viewer keeps its own file.
    EXPECT_EQ(other->heldPath(), q(second));
}

TEST_F(ListViewerTest, DeleteItemsRewritesTheRemainderSorted) {
    const std::string path = folder.write("a - Extracted.txt", "C\r\nA\r\nE\r\nB\r\nD\r\n");
    ListViewerWindow* viewer = viewerShowing(path);
    select(viewer, {1, 3}); // B and D

    // No leaves the file byte for byte, still in its unsorted order.
    workspace.script().answerNo();
    click(viewer, "deleteItemsButton");
    EXPECT_EQ(lastPrompt(), QStringLiteral("Are you sure to delete the selected 2 item(s) of the list?"));
    EXPECT_EQ(readFile(path), "C\r\nA\r\nE\r\nB\r\nD\r\n");

    workspace.script().answerYes();
    click(viewer, "deleteItemsButton");
    // After Yes the remainder is written in the sorted display order, A C E, not in the file's
    // order C A E.
    EXPECT_EQ(readFile(path), "A\r\nC\r\nE\r\n");
    EXPECT_EQ(shown(viewer),
              (std::vector<QString>{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("E")}));
    EXPECT_EQ(text(viewer, "countLabel"), QStringLiteral("3 entries in database:"));
    // The deleted rows take their selection with them; no selection remains.
    EXPECT_TRUE(listOf(viewer)->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(workspace.statusText(), QStringLiteral("Idle."));
}

TEST_F(ListViewerTest, DeleteItemsKeepsTheLayoutOfTheSeparatorLabel) {
    struct Case {
        std::string before;
        std::string after;
        QString label;
    };
    const Case cases[] = {
        {"c@x.com; A@x.com; b@x.com; \r\n", "A@x.com; c@x.com; \r\n",
         QStringLiteral("List separator: semicolon")},
        {"c@x.com, A@x.com, b@x.com, \r\n", "A@x.com, c@x.com, \r\n",
         QStringLiteral("List separator: comma")},
        {"c@x.com\r\nA@x.com\r\nb@x.com\r\n", "A@x.com\r\nc@x.com\r\n",
         QStringLiteral("List separator: one per line")},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = folder.write("list" + std::to_string(++n) + " - Extracted.txt", c.before);
        ListViewerWindow* viewer = viewerShowing(path);
        EXPECT_EQ(text(viewer, "separatorLabel"), c.label);
        select(viewer, {1}); // b@x.com
        workspace.script().answerYes();
        click(viewer, "deleteItemsButton");
        EXPECT_EQ(readFile(path), c.after) << c.before;
        EXPECT_EQ(text(viewer, "separatorLabel"), c.label);
    }
}

TEST_F(ListViewerTest, CommandsCheckTheirPreconditionsInOrder) {
    // A viewer without a file answers each command with its message before any question; all three
    // carry no icon.
    ListViewerWindow* viewer = openViewer();
    click(viewer, "deleteItemsButton");
    click(viewer, "unselectButton");
    click(viewer, "deleteFileButton");
    EXPECT_EQ(messages(),
              (std::vector<QString>{kNoFile, kNoFile,
                                    QStringLiteral("There is no selected list file to delete.")}));
    for (const Prompt& prompt : workspace.script().prompts()) {
        EXPECT_EQ(prompt.icon, MessageIcon::None);
    }

    const std::string path = folder.write("a - Extracted.txt", "b\r\na\r\nc\r\n");
    viewer = viewerShowing(path);
    workspace.script().clear();
    // An empty selection and a full selection are both refused before any question, and the file
    // is not touched.
    click(viewer, "deleteItemsButton"); // nothing selected
    listOf(viewer)->selectAll();
    click(viewer, "deleteItemsButton"); // everything selected
    EXPECT_EQ(messages(),
              (std::vector<QString>{
                  QStringLiteral("You need to select at least 1 item before proceeding."),
                  QStringLiteral("You have selected all items in the list.\n\nUnselect at least 1 "
                                 "item, or delete the entire list using the appropriate button.")}));
    EXPECT_EQ(readFile(path), "b\r\na\r\nc\r\n");

    // "Unselect item(s)": No keeps the selection, Yes clears it.
    workspace.script().answerNo().answerYes();
    click(viewer, "unselectButton");
    EXPECT_EQ(listOf(viewer)->selectionModel()->selectedIndexes().size(), 3);
    EXPECT_EQ(lastPrompt(), QStringLiteral("Are you sure to unselect all item(s) of the list?"));
    click(viewer, "unselectButton");
    EXPECT_TRUE(listOf(viewer)->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(ListViewerTest, TwoViewersOfOneFileBlockRewriteAndDeleteUntilOneCloses) {
    const std::string path = folder.write("a - Extracted.txt", "b\r\na\r\nc\r\n");
    ListViewerWindow* first = viewerShowing(path);
    // The windows that show a new list open a viewer without the check.
    ListViewerWindow* second = ListViewerWindow::openFilled(workspace, q(path), kExtractionViewCapacity,
                                                            ListViewerWindow::EmptyListTest::Skip)
                                   .viewer;
    select(first, {0});
    select(second, {0});
    workspace.script().clear();
    // Each viewer in turn is refused both the rewrite and the delete while the other holds the
    // file, giving modify, remove, modify, remove.
    for (ListViewerWindow* viewer : {first, second}) {
        click(viewer, "deleteItemsButton");
        click(viewer, "deleteFileButton");
    }
    const QString modify =
        QStringLiteral("The file that you are trying to modify is open in a List Viewer.\n\n"
                       "Close the ListViewer and request the changes again.");
    const QString remove = QStringLiteral("The file that you want to delete is open in a List Viewer.\n\n"
                                          "Close the ListViewer before deleting this file.");
    EXPECT_EQ(messages(), (std::vector<QString>{modify, remove, modify, remove}));
    EXPECT_EQ(readFile(path), "b\r\na\r\nc\r\n");

    click(second, "doneButton"); // "Done"
    // processEvents lets the close take effect before the subwindows are counted.
    QApplication::processEvents();
    EXPECT_EQ(workspace.mdiArea()->subWindowList().size(), 1);
    workspace.script().clear();
    workspace.script().answerYes();
    click(first, "deleteItemsButton");
    EXPECT_TRUE(messages().empty());
    // With one viewer left the rewrite goes through: row 0 of the sorted a, b, c is a, leaving b
    // and c.
    EXPECT_EQ(readFile(path), "b\r\nc\r\n");
}

TEST_F(ListViewerTest, ShownPathIsShortenedPastSeventyCharacters) {
    const std::string base = folder.path() + "/";
    // The base must stay short enough that the padding counts below are positive.
    ASSERT_LT(base.size(), 60u);
    // The padding makes the total exact: with a 30-character base, 36 'p' plus ".txt" gives 70.
    const std::string seventy = base + std::string(70 - base.size() - 4, 'p') + ".txt";
    const std::string seventyOne = base + std::string(71 - base.size() - 4, 'q') + ".txt";
    ASSERT_EQ(seventy.size(), 70u);
    ASSERT_EQ(seventyOne.size(), 71u);
    folder.write(seventy.substr(base.size()), "a\r\n");
    folder.write(seventyOne.substr(base.size()), "a\r\n");

    EXPECT_EQ(text(viewerShowing(seventy), "shownPath"), q(seventy));
    ListViewerWindow* shortened = viewerShowing(seventyOne);
    // A 71-character path becomes "..." and its last 69 characters, 72 in all, while heldPath
    // keeps the full path.
    EXPECT_EQ(text(shortened, "shownPath"), QStringLiteral("...") + q(seventyOne.substr(2)));
    EXPECT_EQ(text(shortened, "shownPath").size(), 72);
    EXPECT_EQ(shortened->heldPath(), q(seventyOne));
    // Shortening text that was already shortened leaves it unchanged.
    EXPECT_EQ(gui::shortenedShownPath(text(shortened, "shownPath")), text(shortened, "shownPath"));
}

TEST_F(ListViewerTest, DeleteListFileLeavesTheNoFileState) {
    const std::string path = folder.write("a - Extracted.txt", "b\r\na\r\n");
    ListViewerWindow* viewer = viewerShowing(path);

    workspace.script().answerNo();
    click(viewer, "deleteFileButton");
    EXPECT_EQ(lastPrompt(),
              QStringLiteral("Are you sure you want to permanently delete this file:\n\n") + q(path));
    // No keeps the file on disk.
    EXPECT_TRUE(fileExists(path));

    workspace.script().answerYes();
    click(viewer, "deleteFileButton");
    EXPECT_FALSE(fileExists(path));
    EXPECT_EQ(text(viewer, "shownPath"), kPlaceholder);
    EXPECT_TRUE(viewer->heldPath().isEmpty());
    EXPECT_TRUE(text(viewer, "countLabel").isEmpty());
    EXPECT_TRUE(text(viewer, "separatorLabel").isEmpty());
    EXPECT_TRUE(shown(viewer).empty());
    // After the delete no viewer counts as holding the path, so other windows no longer see it as
    // open.
    EXPECT_EQ(gui::findOpenList(workspace, q(path), false).viewers, 0);

    // The viewer is back in the no-file state, so each command gives the same messages as a new
    // viewer.
    workspace.script().clear();
    click(viewer, "deleteItemsButton");
    click(viewer, "unselectButton");
    click(viewer, "deleteFileButton");
    EXPECT_EQ(messages(),
              (std::vector<QString>{kNoFile, kNoFile,
                                    QStringLiteral("There is no selected list file to delete.")}));
}

TEST_F(ListViewerTest, AnEmptyFileLeavesTheNoFileState) {
    const std::string full = folder.write("a - Extracted.txt", "b\r\na\r\n");
    // A file of one empty line counts as empty for "Select list file".
    const std::string empty = folder.write("e - Extracted.txt", "\r\n");
    ListViewerWindow* viewer = viewerShowing(full);
    workspace.script().clear();
    workspace.script().chooseFile(q(empty));
    click(viewer, "selectButton");
    ASSERT_EQ(messages(),
              std::vector<QString>{QStringLiteral(
                  "The database selected is empty. This file has not been generated by the Orvane")});
    EXPECT_EQ(workspace.script().prompts().back().icon, MessageIcon::Warning);
    // The refused empty file also clears the list held before, yet the separator label still shows
    // one per line.
    EXPECT_EQ(text(viewer, "shownPath"), kPlaceholder);
    EXPECT_TRUE(viewer->heldPath().isEmpty());
    EXPECT_TRUE(shown(viewer).empty());
    EXPECT_EQ(text(viewer, "separatorLabel"), QStringLiteral("List separator: one per line"));
    // The earlier file is released, so no viewer counts as holding it.
    EXPECT_EQ(gui::findOpenList(workspace, q(full), false).viewers, 0);
}

TEST_F(ListViewerTest, ThreeViewersAreIndependent) {
    // The third file is laid out with semicolons, the first two one per line.
    const std::string paths[] = {folder.write("1 - Extracted.txt", "a1\r\nb1\r\nc1\r\n"),
                                 folder.write("2 - Extracted.txt", "a2\r\nb2\r\nc2\r\n"),
                                 folder.write("3 - Extracted.txt", "a3; b3; c3; \r\n")};
    std::vector<ListViewerWindow*> viewers;
    for (const std::string& path : paths) {
        viewers.push_back(viewerShowing(path));
    }
    // Click and Ctrl-click in the second viewer select two entries there only.
    QListView* view = listOf(viewers[1]);
    // Real mouse clicks, the second with Ctrl, on the centres of rows 0 and 2 select two rows in
    // that viewer; the first viewer stays unselected.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(0, 0)).center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->visualRect(view->model()->index(2, 0)).center());
    EXPECT_EQ(view->selectionModel()->selectedIndexes().size(), 2);
    EXPECT_TRUE(listOf(viewers[0])->selectionModel()->selectedIndexes().isEmpty());
    select(viewers[2], {1});

    // Two Yes answers are queued, one for each viewer's delete.
    workspace.script().answerYes().answerYes();
    click(viewers[1], "deleteItemsButton");
    click(viewers[2], "deleteItemsButton");
    EXPECT_EQ(readFile(paths[0]), "a1\r\nb1\r\nc1\r\n");
    // The second viewer loses rows 0 and 2, a2 and c2; the third loses b3 and keeps its semicolon
    // layout.
    EXPECT_EQ(readFile(paths[1]), "b2\r\n");
    EXPECT_EQ(readFile(paths[2]), "a3; c3; \r\n");
    EXPECT_EQ(text(viewers[0], "countLabel"), QStringLiteral("3 entries in database:"));
    // The count label has no singular form: one entry reads "1 entries".
    EXPECT_EQ(text(viewers[1], "countLabel"), QStringLiteral("1 entries in database:"));
    EXPECT_EQ(text(viewers[2], "countLabel"), QStringLiteral("2 entries in database:"));
}

TEST_F(ListViewerTest, FileFailuresNameThePathAndLeaveTheViewerAsItWas) {
    const std::string path = folder.write("a - Extracted.txt", "b\r\na\r\nc\r\n");
    ListViewerWindow* viewer = viewerShowing(path);
    const std::vector<QString> before = shown(viewer);

    // Gone before "Delete item(s)": not written anew, the list stays.
    std::filesystem::rename(path, path + ".moved");
    select(viewer, {0});
    workspace.script().clear();
    workspace.script().answerYes();
    click(viewer, "deleteItemsButton");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].contains(q(path))) << messages()[0].toStdString();
    EXPECT_FALSE(fileExists(path));
    EXPECT_EQ(shown(viewer), before);

    // Gone before "Delete list file": the viewer keeps its file and list.
    workspace.script().clear();
    workspace.script().answerYes();
    // Deleting the missing file also fails with the path named, and the viewer keeps its file and
    // rows.
    click(viewer, "deleteFileButton");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].contains(q(path)));
    EXPECT_EQ(viewer->heldPath(), q(path));
    EXPECT_EQ(shown(viewer), before);

    // A path that cannot be read as a list file (a folder, a missing file).
    for (const std::string& unreadable :
         {folder.folder("d - Extracted.txt"), folder.file("none - Extracted.txt")}) {
        workspace.script().clear();
        workspace.script().chooseFile(q(unreadable));
        click(viewer, "selectButton");
        ASSERT_EQ(messages().size(), 1u);
        // Each unreadable choice gives one message starting with "Cannot read " and the path, and
        // the viewer keeps its earlier file.
        EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Cannot read ") + q(unreadable)))
            << messages()[0].toStdString();
        EXPECT_EQ(viewer->heldPath(), q(path));
        EXPECT_EQ(shown(viewer), before);
    }
    // After all these failures the status bar shows "Idle." again.
    EXPECT_EQ(workspace.statusText(), QStringLiteral("Idle."));
}

// Another program (orvane-cli merge, an editor) changed the file after the viewer loaded it: "Delete
// item(s)" writes nothing over the other program's change and asks to load the file again; loaded
// again, it works on the new entries.
TEST_F(ListViewerTest, DeleteItemsLeavesAFileChangedSinceItWasLoaded) {
    const std::string path = folder.write("a - Extracted.txt", "b\r\na\r\nc\r\n");
    ListViewerWindow* viewer = viewerShowing(path);
    const std::vector<QString> before = shown(viewer);
    // writeFileAtomically returns no error on success; the file on disk now has five entries while
    // the viewer still holds three.
    ASSERT_FALSE(writeFileAtomically(path, "b\r\na\r\nc\r\nd\r\ne\r\n").has_value());

    select(viewer, {0});
    workspace.script().clear();
    workspace.script().answerYes();
    click(viewer, "deleteItemsButton");
    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral("Cannot rewrite ") + q(path) +
                                               QStringLiteral(": the file changed since it was opened; load "
                                                              "it again and repeat the change")});
    // The other program's five entries stay on disk and the viewer's rows are unchanged.
    EXPECT_EQ(readFile(path), "b\r\na\r\nc\r\nd\r\ne\r\n");
    EXPECT_EQ(shown(viewer), before);

    // Loaded again (a viewer shows a file once: this one closes first), the file is the new one.
    viewer->done();
    QApplication::processEvents();
    workspace.script().clear();
    ListViewerWindow* again = viewerShowing(path);
    select(again, {0});
    workspace.script().answerYes();
    click(again, "deleteItemsButton");
    EXPECT_TRUE(messages().empty());
    // Reloaded, the sorted rows are a to e; row 0 is a, so b, c, d, e are written.
    EXPECT_EQ(readFile(path), "b\r\nc\r\nd\r\ne\r\n");

    // Its own save is what it holds now: a second deletion goes through.
    select(again, {0});
    workspace.script().answerYes();
    click(again, "deleteItemsButton");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(readFile(path), "c\r\nd\r\ne\r\n");
}

TEST_F(ListViewerTest, RefusesListsPastTheLoaderCapacity) {
    std::string bytes;
    // The loop runs capacity + 1 times, one entry past the limit.
    for (std::size_t i = 0; i <= kViewerListCapacity; ++i) {
        bytes += "a\r\n";
    }
    const std::string path = folder.write("big - Extracted.txt", bytes);
    ListViewerWindow* viewer = viewerShowing(path);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0],
              QStringLiteral("The list file ") + q(path) +
                  QStringLiteral(" holds more than 1,000,000 entries.\n\nA list viewer shows at "
                                 "most 1,000,000 entries; nothing was loaded."));
    // Nothing is loaded: no held path and no rows.
    EXPECT_TRUE(viewer->heldPath().isEmpty());
    EXPECT_TRUE(shown(viewer).empty());
}

TEST_F(ListViewerTest, ListsPastSixteenBitPositionsWorkFully) {
    std::string bytes;
    const int count = 40'000;
    // Entries are written in descending order, u140000 down to u100001; 40,000 rows is more than a
    // signed 16-bit index holds.
    for (int i = count; i > 0; --i) {
        bytes += "u" + std::to_string(100000 + i) + "@x.com\r\n";
    }
    const std::string path = folder.write("big - Extracted.txt", bytes);
    ListViewerWindow* viewer = viewerShowing(path);
    EXPECT_EQ(text(viewer, "countLabel"), QStringLiteral("40000 entries in database:"));
    // Sorted ascending, row 0 is u100001 and row 39,998 is u139999.
    select(viewer, {0, 39'998});
    workspace.script().answerYes();
    click(viewer, "deleteItemsButton");
    const std::string written = readFile(path);
    // After those two go, the file starts with u100002 and ends with u139998 and u140000, skipping
    // u139999.
    EXPECT_EQ(written.substr(0, 14), "u100002@x.com\r");
    EXPECT_EQ(written.substr(written.size() - 30), "u139998@x.com\r\nu140000@x.com\r\n");
    // 40,000 minus the two deleted rows leaves 39,998.
    EXPECT_EQ(text(viewer, "countLabel"), QStringLiteral("39998 entries in database:"));
}

TEST_F(ListViewerTest, FilledByAnotherWindow) {
    const std::string path = folder.write("a - Extracted.txt", "b; a; \r\n");
    // A file of zero bytes, unlike the one empty line refused in the test above.
    const std::string empty = folder.write("e - Extracted.txt", "");

    // The extraction window's variant: no empty-list test.
    ListViewerWindow::FillResult filled = ListViewerWindow::openFilled(
        workspace, q(path), kExtractionViewCapacity, ListViewerWindow::EmptyListTest::Skip);
    ASSERT_EQ(filled.status, LoadStatus::Loaded);
    EXPECT_FALSE(filled.emptyList);
    EXPECT_EQ(shown(filled.viewer), (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(text(filled.viewer, "countLabel"), QStringLiteral("2 entries in database:"));
    EXPECT_EQ(text(filled.viewer, "separatorLabel"), QStringLiteral("List separator: semicolon"));
    EXPECT_EQ(filled.viewer->heldPath(), q(path));
    EXPECT_EQ(workspace.mdiArea()->activeSubWindow()->widget(), filled.viewer);

    // The List manager's variant on an empty file: no entries, empty count, file and separator labels set.
    filled = ListViewerWindow::openFilled(workspace, q(empty), kViewerListCapacity,
                                          ListViewerWindow::EmptyListTest::Apply);
    ASSERT_EQ(filled.status, LoadStatus::Loaded);
    EXPECT_TRUE(filled.emptyList);
    EXPECT_TRUE(shown(filled.viewer).empty());
    EXPECT_TRUE(text(filled.viewer, "countLabel").isEmpty());
    EXPECT_EQ(text(filled.viewer, "separatorLabel"), QStringLiteral("List separator: one per line"));
    EXPECT_EQ(filled.viewer->heldPath(), q(empty));

    // A file deleted meanwhile: the viewer stays open and empty, the caller gets the reason.
    std::filesystem::remove(path);
    filled = ListViewerWindow::openFilled(workspace, q(path), kExtractionViewCapacity,
                                          ListViewerWindow::EmptyListTest::Skip);
    EXPECT_EQ(filled.status, LoadStatus::CannotRead);
    ASSERT_TRUE(filled.error.has_value());
    EXPECT_EQ(text(filled.viewer, "shownPath"), kPlaceholder);
    EXPECT_TRUE(filled.viewer->heldPath().isEmpty());
    EXPECT_EQ(workspace.mdiArea()->subWindowList().size(), 3);
    EXPECT_TRUE(messages().empty());
}

} // namespace
} // namespace orvane::test
