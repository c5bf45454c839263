#pragma once

// The extraction window in the stand-in frame, with domains.ini in a temporary program folder, and
// helpers to click its controls, read them and record how it looks at each stage of a job.

#include "gui/app/window_routes.h"
#include "gui/common/escape_watcher.h"
#include "gui/common/job_scope.h"
#include "gui/common/label_button.h"
#include "gui/common/twips.h"
#include "gui/extract/extraction_window.h"
#include "gui/extract/scaled_progress_bar.h"
#include "gui/lists/list_holding_window.h"
#include "gui/viewer/list_viewer_window.h"
#include "support/gui/fake_list_manager.h"
#include "support/gui/qt_test_text.h"
#include "support/gui/test_workspace.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace orvane::test {

using gui::ExtractionWindow;
using gui::LabelButton;
using gui::ListViewerWindow;
using gui::ScaledProgressBar;
using gui::twips;
using gui::twipsRect;

const QString kNoJob = QStringLiteral("No job performed.");
const QString kCanceled = QStringLiteral("Canceled by user.");
const QString kProceedSingle = QStringLiteral("The Orvane will now start extracting files. Proceed?");
const QColor kIdleColour(0, 128, 0);
const QColor kBusyColour(192, 64, 0);

inline QString proceedDirectory(int files) {
    return QStringLiteral("There are %1 files to be treated. Orvane will now\nstart extracting e-mails from "
                          "the desired folder. Proceed?")
        .arg(files);
}
inline QString replaceQuestion(const std::string& output) {
    return QStringLiteral("The file ") + q(output) +
           QStringLiteral(" already exists in this directory. Replace it?");
}

// What the window looked like at one stage of a running job.
struct Snapshot {
    QString headline;
    QString detail;
    QString activity;
    int activityLeft = 0;
    int height = 0;
    int outerHeight = 0; // the child window around it
    bool frameEnabled = true;
    bool escapeHintShown = false;
    QColor colour;
    QString status;
    double bar1Maximum = 0;
    double bar1Value = 0;
    double bar2Maximum = 0;
    double bar2Value = 0;
    double bar3Maximum = 0;
    double bar3Value = 0;
};

class ExtractionWindowTest : public testing::Test {
public:
    ExtractionWindowTest() {
        program.write("domains.ini", "com\r\norg\r\nnet\r\n");
        watcher.install();
    }

    ExtractionWindow* openWindow() {
        window = ExtractionWindow::open(workspace);
        return window;
    }

    template <typename Widget> Widget* child(const char* name) {
        auto* widget = window->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString text(const char* name) {
        auto* label = child<QLabel>(name);
        return label != nullptr ? label->text() : QStringLiteral("<no label>");
    }
    bool shown(const char* name) { return child<QWidget>(name)->isVisible(); }
    void click(const char* name) { QTest::mouseClick(child<LabelButton>(name), Qt::LeftButton); }
    ScaledProgressBar* bar(const char* name) { return child<ScaledProgressBar>(name); }

    // A click on an item of a drop-down list.
    void pick(const char* combo, int index) {
        auto* box = child<QComboBox>(combo);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    void chooseFile(const std::string& path) {
        workspace.script().chooseFile(q(path));
        QTest::mouseClick(child<QPushButton>("chooseSourceButton"), Qt::LeftButton);
    }
    void chooseFolder(const QString& path) {
        if (window->mode() != ExtractionMode::Directory) {
            pick("modeList", 1);
        }
        workspace.script().chooseFolder(path);
        QTest::mouseClick(child<QPushButton>("chooseSourceButton"), Qt::LeftButton);
    }

    // Keys as the window system delivers them to the frame's window (disabled while a job works).
    void pressEscape() {
        QTest::sendKeyEvent(QTest::Press, workspace.window().windowHandle(), Qt::Key_Escape, QString(),
                            Qt::NoModifier);
    }
    void releaseEscape() {
        QTest::sendKeyEvent(QTest::Release, workspace.window().windowHandle(), Qt::Key_Escape, QString(),
                            Qt::NoModifier);
    }

    Snapshot snapshot() {
        Snapshot shot;
        shot.headline = text("resultLabel");
        shot.detail = text("resultDetailLabel");
        shot.activity = text("activityLabel");
        shot.activityLeft = child<QLabel>("activityLabel")->x();
        shot.height = window->height();
        shot.outerHeight = window->parentWidget()->height();
        shot.frameEnabled = workspace.window().isEnabled();
        shot.escapeHintShown = shown("escapeHint");
        shot.colour = child<QWidget>("busyLight")->palette().color(QPalette::Window);
        shot.status = workspace.statusText();
        shot.bar1Maximum = bar("fileBar")->exactMaximum();
        shot.bar1Value = bar("fileBar")->exactValue();
        shot.bar2Maximum = bar("taskBar")->exactMaximum();
        shot.bar2Value = bar("taskBar")->exactValue();
        shot.bar3Maximum = bar("totalBar")->exactMaximum();
        shot.bar3Value = bar("totalBar")->exactValue();
        return shot;
    }

    // Records the window at the first step of every stage (and of every scanned file).
    std::map<std::string, Snapshot> recordStages() {
        std::map<std::string, Snapshot> shots;
        window->setStepListener([this, &shots](const StageInfo& stage, std::uint64_t done) {
            if (done != 0) {
                return;
            }
            std::string key;
            switch (stage.stage) {
            case ExtractionStage::Scanning:
                key = "scan " + std::to_string(stage.fileIndex);
                break;
            case ExtractionStage::TestingDomains:
                key = "domains";
                break;
            case ExtractionStage::DeletingDoubles:
                key = "doubles";
                break;
            default:
                key = "other";
                break;
            }
            shots.emplace(key, snapshot());
        });
        return shots;
    }

    // The source path as the label shows it: whole when it fits (and has at most 70 characters),
    // else shortened within the label's width, with the end of the name in sight.
    void expectShownPath(const QString& selection) {
        auto* label = child<QLabel>("sourcePathLabel");
        const QString shown = label->text();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width()) << shown.toStdString();
        if (selection.size() <= 70 && label->fontMetrics().horizontalAdvance(selection) <= label->width()) {
            EXPECT_EQ(shown, selection);
        } else {
            EXPECT_NE(shown, selection);
            EXPECT_TRUE(shown.endsWith(selection.right(12))) << shown.toStdString();
        }
    }

    // The closing steps have run: the window and the frame are idle again.
    void expectIdle() {
        EXPECT_EQ(workspace.statusText(), QStringLiteral("Idle."));
        EXPECT_TRUE(workspace.window().isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(shown("escapeHint"));
        EXPECT_EQ(window->height(), twips(ExtractionWindow::kIdleHeightTwips));
        EXPECT_EQ(child<QWidget>("busyLight")->palette().color(QPalette::Window), kIdleColour);
        EXPECT_TRUE(text("activityLabel").isEmpty());
        for (const char* name : {"fileBar", "taskBar", "totalBar"}) {
            EXPECT_EQ(bar(name)->exactValue(), 0) << name;
        }
        EXPECT_FALSE(window->isRunning());
    }

    std::vector<ListViewerWindow*> viewers() {
        std::vector<ListViewerWindow*> found;
        for (QMdiSubWindow* sub : workspace.mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
            if (auto* viewer = qobject_cast<ListViewerWindow*>(sub->widget())) {
                found.push_back(viewer);
            }
        }
        return found;
    }

    const std::vector<Prompt>& prompts() { return workspace.script().prompts(); }
    std::vector<QString> messages() { return workspace.script().messages(); }

    TempFolder program; // domains.ini
    TempFolder folder;  // the sources
    TestWorkspace workspace{q(program.path())};
    gui::EscapeWatcher watcher;
    ExtractionWindow* window = nullptr;
};

// A label draws its text as written (a file name such as "<i>in.txt" is not markup): it does not
// read its text as rich text, which QLabel does by default when the text looks like markup.
inline bool drawnAsWritten(const QLabel* label) {
    return label->textFormat() == Qt::PlainText ||
           (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
}

} // namespace orvane::test
