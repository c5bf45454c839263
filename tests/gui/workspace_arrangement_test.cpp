// The View menu on a 1024x768 screen with the extraction window, a list viewer and the List manager
// open: tiling and cascading keep every window within reach (the workspace scrolls to what does not
// fit) and uncovered, and the menu lists the open windows.

#include "desktop_frame_fixture.h"

#include "gui/extract/extraction_window.h"
#include "gui/manager/list_manager_window.h"
#include "gui/viewer/list_viewer_window.h"

#include <QMenu>
#include <QScrollBar>

#include <string>
#include <vector>

namespace orvane::test {
namespace {

class ArrangementTest : public DesktopFrameFixture {
protected:
    // What scrolling the workspace can bring into sight, in the coordinates of its visible part.
    QRect reachable() const {
        QMdiArea* area = frame->mdiArea();
        const QScrollBar* across = area->horizontalScrollBar();
        const QScrollBar* down = area->verticalScrollBar();
        QRect extent = area->viewport()->rect();
        extent.setLeft(extent.left() - (across->value() - across->minimum()));
        extent.setRight(extent.right() + (across->maximum() - across->value()));
        extent.setTop(extent.top() - (down->value() - down->minimum()));
        extent.setBottom(extent.bottom() + (down->maximum() - down->value()));
        return extent;
    }

    // "window: fault" for every window out of reach and every pair where one covers the other.
    std::vector<std::string> faults(bool overlapsAllowed) const {
        std::vector<std::string> found;
        const QList<QMdiSubWindow*> windows = frame->mdiArea()->subWindowList(QMdiArea::CreationOrder);
        const QRect extent = reachable();
        for (qsizetype i = 0; i < windows.size(); ++i) {
            const QRect place = windows[i]->geometry();
            const std::string name = windows[i]->windowTitle().toStdString();
            if (!extent.contains(place)) {
                found.push_back(name + ": out of reach");
            }
            for (qsizetype j = i + 1; j < windows.size() && !overlapsAllowed; ++j) {
                if (place.intersects(windows[j]->geometry())) {
                    found.push_back(name + ": covered by " + windows[j]->windowTitle().toStdString());
                }
            }
        }
        return found;
    }
};

TEST_F(ArrangementTest, TilesAndCascadeKeepEveryWindowReachableAndUncovered) {
    openTheThreeWindows();
    ASSERT_EQ(frame->mdiArea()->subWindowList().size(), 3);
    const QSize managerSize = windowOf<gui::ListManagerWindow>()->size();
    const QSize extractionSize = windowOf<gui::ExtractionWindow>()->size();

    for (const char* command : {"menuitem_tilevertical", "menuitem_tilehorizontal"}) {
        SCOPED_TRACE(command);
        run(command);
        EXPECT_EQ(faults(false), std::vector<std::string>{});
        // The fixed-size windows keep their size; the viewer takes the room that is left.
        EXPECT_EQ(windowOf<gui::ListManagerWindow>()->size(), managerSize);
        EXPECT_EQ(windowOf<gui::ExtractionWindow>()->size(), extractionSize);
    }
    // Side by side at 1024 pixels the three are wider than the workspace: it scrolls across, and
    // only across (the windows end above the scroll bar); one above the other, only up and down.
    run("menuitem_tilevertical");
    EXPECT_TRUE(frame->mdiArea()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(frame->mdiArea()->verticalScrollBar()->isVisible());
    run("menuitem_tilehorizontal");
    EXPECT_TRUE(frame->mdiArea()->verticalScrollBar()->isVisible());
    EXPECT_FALSE(frame->mdiArea()->horizontalScrollBar()->isVisible());

    run("menuitem_cascade");
    EXPECT_EQ(faults(true), std::vector<std::string>{});
    // Each one fits the workspace on its own: cascading puts it wholly in sight, title bars in order.
    const QRect visible = frame->mdiArea()->viewport()->rect();
    int top = -1;
    for (QMdiSubWindow* window : frame->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        EXPECT_TRUE(visible.contains(window->geometry()));
        EXPECT_GT(window->y(), top);
        top = window->y();
    }
}

TEST_F(ArrangementTest, TheViewMenuListsTheOpenWindowsAndBringsTheChosenOneForward) {
    QMenu* view = frame->findChild<QMenu*>(QStringLiteral("menuitem_viw"));
    ASSERT_NE(view, nullptr);
    const qsizetype commands = view->actions().size();
    Q_EMIT view->aboutToShow();
    EXPECT_EQ(view->actions().size(), commands) << "no windows, no list";

    openTheThreeWindows();
    Q_EMIT view->aboutToShow();
    const QList<QAction*> items = view->actions().mid(commands);
    ASSERT_EQ(items.size(), 4);
    EXPECT_TRUE(items[0]->isSeparator());
    const QStringList texts = {QStringLiteral("&1 Orvane"), QStringLiteral("&2 List file viewer"),
                               QStringLiteral("&3 List manager")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i + 1]->text(), texts[i]);
        EXPECT_EQ(items[i + 1]->isChecked(), i == 2) << "the active window is ticked";
    }

    // A minimised window comes back when it is chosen.
    QMdiSubWindow* extraction = windowOf<gui::ExtractionWindow>();
    extraction->showMinimized();
    items[1]->trigger();
    QApplication::processEvents();
    EXPECT_EQ(frame->mdiArea()->activeSubWindow(), extraction)
        << frame->mdiArea()->activeSubWindow()->windowTitle().toStdString();
    EXPECT_FALSE(extraction->isMinimized());

    // Made afresh: a closed window leaves the list.
    windowOf<gui::ListViewerWindow>()->close();
    QApplication::processEvents();
    Q_EMIT view->aboutToShow();
    ASSERT_EQ(view->actions().size(), commands + 3);
    EXPECT_EQ(view->actions().last()->text(), QStringLiteral("&2 List manager"));
}

} // namespace
} // namespace orvane::test
