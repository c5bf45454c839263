// The runner of a list operation against a fake view: what it asks the window to show, in order,
// without any of the List manager's widgets; and the guard that turns a load's failures into a
// message.

#include "gui/common/job_scope.h"
#include "gui/lists/guarded_load.h"
#include "gui/manager/list_operation_run.h"
#include "gui/manager/list_operation_view.h"
#include "support/gui/qt_test_text.h"
#include "support/gui/test_workspace.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

using gui::ListOperationRun;
using gui::OperationRequest;

// Records every request of the runner as a line of text.
class FakeView final : public gui::ListOperationView {
public:
    std::vector<std::string> shown;
    std::size_t reloadedEntries = 0;

    void showStatus(const QString& text) override { shown.push_back("status " + text.toStdString()); }
    void startProgress(std::uint64_t maximum) override {
        shown.push_back("progress 0 of " + std::to_string(maximum));
    }
    void setProgress(std::uint64_t value) override { shown.push_back("progress " + std::to_string(value)); }
    void hideProgress() override { shown.push_back("progress hidden"); }
    void showEscapeHint(bool hint) override {
        if (hint) {
            shown.push_back("busy");
        }
    }
    void showSplitPrompt() override { shown.push_back("split question"); }
    void announceEnd() override {}
    void showActionList(const QString& path, ListContents list, std::vector<std::uint32_t> order) override {
        shown.push_back("action list " + path.toStdString());
        reloadedEntries = order.size();
        (void)list;
    }
};

TEST(ListOperationRun, ReformatShowsItsStagesAndTheReloadedListThroughTheView) {
    TempFolder folder;
    TestWorkspace workspace;
    const std::string action = folder.write("a - Extracted.txt", "b@x.com\r\na@x.com\r\nb@x.com\r\n");
    FakeView view;
    OperationRequest request;
    request.operation = ListOperation::Reformat;
    request.actionPath = q(action);
    request.options.separator = ListSeparator::Semicolon;
    request.options.deleteDoubles = true;
    request.options.backup = false;
    workspace.script().answerYes();

    ListOperationRun(workspace, view).run(request);

    EXPECT_EQ(readFile(action), "b@x.com; a@x.com; \r\n");
    ASSERT_FALSE(view.shown.empty());
    EXPECT_EQ(view.shown.front(), "busy");
    EXPECT_EQ(view.shown.back(), "progress hidden");
    EXPECT_EQ(view.shown[view.shown.size() - 2], "status Finished.");
    EXPECT_EQ(view.shown[view.shown.size() - 3], "action list " + action);
    EXPECT_EQ(view.reloadedEntries, 2u);
    EXPECT_TRUE(workspace.window().isEnabled());
}

TEST(GuardedLoad, OutOfMemoryAndOtherFailuresBecomeAFileThatCannotBeRead) {
    const LoadOutcome memory =
        gui::guardedLoad("/lists/a.txt", []() -> LoadOutcome { throw std::bad_alloc(); });
    EXPECT_EQ(memory.status, LoadStatus::CannotRead);
    ASSERT_TRUE(memory.error.has_value());
    EXPECT_EQ(memory.error->describe("Cannot read"),
              "Cannot read /lists/a.txt: Not enough memory to hold the file");

    const LoadOutcome other =
        gui::guardedLoad("/lists/b.txt", []() -> LoadOutcome { throw std::runtime_error("disk on fire"); });
    EXPECT_EQ(other.status, LoadStatus::CannotRead);
    EXPECT_EQ(other.error->describe("Cannot read"), "Cannot read /lists/b.txt: disk on fire");
}

} // namespace
} // namespace orvane::test
