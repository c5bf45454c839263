#include "gui/common/job_scope.h"
#include "gui/extract/extraction_run.h"
#include "gui/extract/extraction_view.h"
#include "support/gui/qt_test_text.h"
#include "support/gui/test_workspace.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

using gui::ExtractionRun;

// Records what the job shows. It does not follow every step, so the job paints as it does for the
// window on a desktop, at most every ExtractionRun::kPaintIntervalMs; each step costs it a little
// time, so that a job over small files lasts long enough for many paints.
class RecordingView final : public gui::ExtractionView {
public:
    void showTexts(const LabelTexts& texts) override {
        if (texts.detail) {
            detail.push_back(*texts.detail);
        }
    }
    void clearActivity() override {}
    void showBars(const ExtractionBars& bars) override { taskBar.push_back(bars.bar2.value); }
    void resetBars() override {}
    void enterBusyLayout(ExtractionMode, double totalMaximum) override { total = totalMaximum; }
    void leaveBusyLayout() override { idle = true; }
    void showEscapeHint(bool shown) override { hintShown = shown; }
    void offerOutput(const std::string& path) override { output = path; }
    bool followsEveryStep() const override {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
        while (std::chrono::steady_clock::now() < until) {
        }
        return false;
    }

    std::vector<double> taskBar; // the values painted on the current-task bar
    std::vector<std::string> detail;
    double total = 0;
    bool idle = false;
    bool hintShown = false;
    std::string output;
};

TEST(ExtractionRunTest, TheTaskBarShowsTheRunningValueOfSmallFilesNotTheirReset) {
    TempFolder program;
    program.write("domains.ini", "com\r\n");
    TempFolder sources;
    constexpr int kFiles = 300;
    for (int i = 0; i < kFiles; ++i) {
        sources.write("f" + std::to_string(1000 + i) + ".txt", "a" + std::to_string(i) + "@example.com");
    }
    TestWorkspace workspace(q(program.path()));
    workspace.script().answerYes();
    RecordingView view;

    ExtractionRequest request;
    request.mode = ExtractionMode::Directory;
    request.selection = directorySelection(sources.path());
    request.domainsPath = program.file("domains.ini");
    ExtractionRun(view, workspace).run(request);

    EXPECT_EQ(view.output, sources.file("Directory  - Extracted.txt"));
    EXPECT_EQ(view.total, 3.0 * kFiles);
    EXPECT_TRUE(view.idle);
    EXPECT_FALSE(view.hintShown);
    EXPECT_FALSE(gui::JobScope::isRunning());
    // Many paints while the files were scanned, none of them of an emptied bar after the first file.
    std::size_t scanPaints = 0;
    std::size_t zeros = 0;
    for (const std::string& line : view.detail) {
        scanPaints += line.rfind("Extracting ", 0) == 0 ? 1 : 0;
    }
    for (const double value : view.taskBar) {
        zeros += value == 0 ? 1 : 0;
    }
    ASSERT_GT(scanPaints, 5u);
    EXPECT_LE(zeros, 2u) << "the first file's start, the domain pass's start; " << view.taskBar.size()
                         << " paints";
}

} // namespace
} // namespace orvane::test
