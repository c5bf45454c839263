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
namespace {

using gui::ExtractionWindow;
using gui::LabelButton;
using gui::ListViewerWindow;
using gui::MessageIcon;
using gui::ScaledProgressBar;
using gui::twips;
using gui::twipsRect;

const QString kNoJob = QStringLiteral("No job performed.");
const QString kCanceled = QStringLiteral("Canceled by user.");
const QString kProceedSingle = QStringLiteral("The Orvane will now start extracting files. Proceed?");
const QColor kIdleColour(0, 128, 0);
const QColor kBusyColour(192, 64, 0);

QString proceedDirectory(int files) {
    return QStringLiteral("There are %1 files to be treated. Orvane will now\nstart extracting e-mails from "
                          "the desired folder. Proceed?")
        .arg(files);
}
QString replaceQuestion(const std::string& output) {
    return QStringLiteral("The file ") + q(output) +
           QStringLiteral(" already exists in this directory. Replace it?");
}

// What the window looked like at one stage of a running job.
struct Snapshot {
    QString results;
    QString results2;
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
        shot.results = text("resultLabel");
        shot.results2 = text("resultDetailLabel");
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

TEST_F(ExtractionWindowTest, OpensWithItsControlsAtTheirPlacesAndTheDefaults) {
    openWindow();
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("extractionWindow"));
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("Orvane"));
    EXPECT_EQ(window->size(), QSize(twips(6735), twips(4065)));
    EXPECT_EQ(sub->minimumSize(), sub->maximumSize()) << "fixed size";
    EXPECT_FALSE(sub->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_DOUBLE_EQ(window->font().pointSizeF(), 8.25);

    struct Control {
        const char* name;
        QRect place;
        QString text; // the caption, or the tooltip for the controls whose place is all we check
        bool visible;
    };
    const std::vector<Control> controls = {
        {"sourcePathLabel", twipsRect(90, 240, 5865, 285), QString(), true},
        {"separatorCaption", twipsRect(180, 915, 1635, 195), QStringLiteral("Separate the entries:"), true},
        {"modeCaption", twipsRect(2400, 1320, 1275, 255), QStringLiteral("Extraction mode:"), true},
        {"resultLabel", twipsRect(180, 360, 3915, 375), kNoJob, true},
        {"resultDetailLabel", twipsRect(180, 720, 3915, 645), QString(), true},
        {"seeOutputQuestion", twipsRect(120, 3360, 2775, 255),
         QStringLiteral("Do you wish to see the output list file?"), false},
        {"seeOutputYesButton", twipsRect(120, 3720, 1215, 255), QStringLiteral("Yes"), false},
        {"seeOutputNoButton", twipsRect(1440, 3720, 1335, 255), QStringLiteral("No"), false},
        {"escapeHint", twipsRect(120, 3570, 4095, 255),
         QStringLiteral("Press <ESCAPE> to stop extraction process."), false},
        {"createButton", twipsRect(5040, 3360, 1575, 255), QStringLiteral("Create output file"), true},
        {"closeButton", twipsRect(5040, 3720, 1575, 255), QStringLiteral("Close"), true},
        {"fileProgressCaption", twipsRect(120, 4320, 1380, 240), QStringLiteral("Total file progress:"),
         true},
        {"taskProgressCaption", twipsRect(120, 4305, 1620, 225), QStringLiteral("Current task progress:"),
         false},
        {"totalProgressCaption", twipsRect(120, 4500, 1440, 225), QStringLiteral("Total progress:"), false},
        {"activityLabel", twipsRect(1680, 4800, 4815, 255), QString(), true},
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        auto* label = child<QLabel>(control.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->geometry(), control.place);
        EXPECT_EQ(label->text(), control.text);
        EXPECT_EQ(!label->isHidden(), control.visible);
        EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 8.25);
    }
    const std::vector<Control> others = {
        {"sourceFrame", twipsRect(120, 240, 6015, 645),
         QStringLiteral("File or directory selected for extraction"), true},
        {"chooseSourceButton", twipsRect(6240, 360, 360, 495),
         QStringLiteral("Select the original file or directory to extract"), true},
        {"optionsFrame", twipsRect(120, 960, 2085, 2295), QString(), true},
        {"deleteDoublesBox", twipsRect(180, 360, 1815, 285), QString(), true},
        {"onePerLineButton", twipsRect(480, 1320, 1245, 195), QString(), true},
        {"useSeparatorButton", twipsRect(480, 1680, 555, 285), QString(), true},
        {"separatorList", twipsRect(1200, 1680, 465, 315), QString(), true},
        {"modeList", twipsRect(3840, 1200, 2295, 315), QString(), true},
        {"statusFrame", twipsRect(2280, 1800, 4335, 1455), QString(), true},
        {"busyLight", twipsRect(4680, 3360, 345, 255), QString(), true},
        {"etchedDark", twipsRect(120, 4080, 6495, 15), QString(), true},
        {"etchedLight", twipsRect(120, 4095, 6495, 15), QString(), true},
        {"fileBar", twipsRect(1680, 4320, 4935, 255), QString(), true},
        {"taskBar", twipsRect(1800, 4320, 4815, 180), QString(), false},
        {"totalBar", twipsRect(1800, 4500, 4815, 195), QString(), false},
    };
    for (const Control& control : others) {
        SCOPED_TRACE(control.name);
        auto* widget = child<QWidget>(control.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), control.place);
        EXPECT_EQ(widget->toolTip(), control.text);
        EXPECT_EQ(!widget->isHidden(), control.visible);
    }
    EXPECT_EQ(child<QWidget>("sourcePathLabel")->toolTip(),
              QStringLiteral("File or directory selected for extraction"));
    EXPECT_EQ(child<QWidget>("createButton")->toolTip(), QStringLiteral("Start extracting"));
    EXPECT_EQ(child<QWidget>("closeButton")->toolTip(), QStringLiteral("Close Orvane dialog"));

    EXPECT_EQ(child<QGroupBox>("sourceFrame")->title(), QStringLiteral("Original file"));
    EXPECT_EQ(child<QGroupBox>("optionsFrame")->title(), QStringLiteral("Options"));
    EXPECT_EQ(child<QGroupBox>("statusFrame")->title(), QStringLiteral("Status"));
    EXPECT_EQ(child<QPushButton>("chooseSourceButton")->text(), QStringLiteral("..."));
    EXPECT_EQ(child<QCheckBox>("deleteDoublesBox")->text(), QStringLiteral("Delete double e-mails"));
    EXPECT_TRUE(child<QCheckBox>("deleteDoublesBox")->isChecked());
    EXPECT_EQ(child<QRadioButton>("onePerLineButton")->text(), QStringLiteral("one per line"));
    EXPECT_TRUE(child<QRadioButton>("onePerLineButton")->isChecked());
    EXPECT_EQ(child<QRadioButton>("useSeparatorButton")->text(), QStringLiteral("use"));
    EXPECT_FALSE(child<QRadioButton>("useSeparatorButton")->isChecked());
    EXPECT_EQ(child<QComboBox>("separatorList")->currentText(), QStringLiteral(";"));
    EXPECT_EQ(child<QComboBox>("separatorList")->itemText(1), QStringLiteral(","));
    EXPECT_EQ(child<QComboBox>("modeList")->currentText(), QStringLiteral("Single file mode"));
    EXPECT_EQ(child<QComboBox>("modeList")->itemText(1), QStringLiteral("Directory mode"));
    EXPECT_EQ(child<QWidget>("busyLight")->palette().color(QPalette::Window), kIdleColour);
    EXPECT_EQ(child<QWidget>("escapeHint")->palette().color(QPalette::Disabled, QPalette::WindowText),
              QColor(192, 0, 0));
    EXPECT_EQ(child<QWidget>("createButton")->palette().color(QPalette::Window), QColor(128, 128, 128));
    EXPECT_EQ(child<QWidget>("createButton")->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_TRUE(child<QLabel>("resultDetailLabel")->wordWrap());
}

TEST_F(ExtractionWindowTest, IsOneWindowThatStartsAfreshWhenOpenedAgainAfterClosing) {
    openWindow();
    EXPECT_EQ(ExtractionWindow::open(workspace), window);
    EXPECT_EQ(workspace.mdiArea()->subWindowList().size(), 1);

    child<QCheckBox>("deleteDoublesBox")->setChecked(false);
    pick("separatorList", 1);
    chooseFolder(q(folder.path()));
    click("closeButton");
    EXPECT_EQ(ExtractionWindow::find(workspace), nullptr);

    openWindow();
    EXPECT_TRUE(child<QCheckBox>("deleteDoublesBox")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("onePerLineButton")->isChecked());
    EXPECT_EQ(child<QComboBox>("separatorList")->currentText(), QStringLiteral(";"));
    EXPECT_EQ(window->mode(), ExtractionMode::SingleFile);
    EXPECT_TRUE(window->selection().isEmpty());
    EXPECT_EQ(text("resultLabel"), kNoJob);
}

TEST_F(ExtractionWindowTest, TheFrameCommandsSetTheModeAndOpenTheChooserAtOnce) {
    const gui::WindowOpeners routes = gui::windowRoutes();
    ASSERT_TRUE(routes.extractFile && routes.extractDirectory && routes.extraction);

    const std::string source = folder.write("in.txt", "x");
    workspace.script().chooseFile(q(source));
    routes.extractFile(workspace);
    window = ExtractionWindow::find(workspace);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(prompts().size(), 1u);
    EXPECT_EQ(prompts()[0].kind, Prompt::Kind::OpenFile);
    EXPECT_EQ(prompts()[0].text, QStringLiteral("Open source file"));
    EXPECT_EQ(prompts()[0].filter, QStringLiteral("All Files (*.*)|*.*"));
    EXPECT_EQ(window->selection(), q(source));
    EXPECT_EQ(text("sourcePathLabel"), q(source));
    workspace.script().clear();

    // "&Orvane" shows the window as it is.
    child<QCheckBox>("deleteDoublesBox")->setChecked(false);
    routes.extraction(workspace);
    EXPECT_EQ(ExtractionWindow::find(workspace), window);
    EXPECT_EQ(window->selection(), q(source));
    EXPECT_TRUE(prompts().empty());

    // "Extract &Directory": directory mode and layout, the selection cleared, the folder browser.
    workspace.script().cancelFolder();
    routes.extractDirectory(workspace);
    ASSERT_EQ(prompts().size(), 1u);
    EXPECT_EQ(prompts()[0].kind, Prompt::Kind::ChooseFolder);
    EXPECT_EQ(prompts()[0].text,
              QStringLiteral("Please select the directory where the desired files are located."));
    EXPECT_EQ(window->mode(), ExtractionMode::Directory);
    EXPECT_EQ(child<QGroupBox>("sourceFrame")->title(), QStringLiteral("Original directory"));
    EXPECT_TRUE(window->selection().isEmpty());
    EXPECT_FALSE(child<QCheckBox>("deleteDoublesBox")->isChecked()) << "the options keep their values";
    EXPECT_EQ(workspace.mdiArea()->subWindowList().size(), 1);
}

TEST_F(ExtractionWindowTest, ModeSeparatorAndSourceChoicesFollowTheirRules) {
    openWindow();
    const std::string source = folder.write("in.txt", "x");
    chooseFile(source);
    EXPECT_EQ(window->selection(), q(source));

    // A click in the mode list, also on the mode shown, clears the selection; the options stay.
    child<QCheckBox>("deleteDoublesBox")->setChecked(false);
    pick("modeList", 0);
    EXPECT_TRUE(window->selection().isEmpty());
    EXPECT_TRUE(text("sourcePathLabel").isEmpty());
    pick("modeList", 1);
    EXPECT_EQ(child<QGroupBox>("sourceFrame")->title(), QStringLiteral("Original directory"));
    for (const char* name : {"taskProgressCaption", "totalProgressCaption", "taskBar", "totalBar"}) {
        EXPECT_FALSE(child<QWidget>(name)->isHidden()) << name;
    }
    for (const char* name : {"fileProgressCaption", "fileBar"}) {
        EXPECT_TRUE(child<QWidget>(name)->isHidden()) << name;
    }
    EXPECT_FALSE(child<QCheckBox>("deleteDoublesBox")->isChecked());

    // Choosing a separator means using it.
    pick("separatorList", 1);
    EXPECT_TRUE(child<QRadioButton>("useSeparatorButton")->isChecked());
    EXPECT_FALSE(child<QRadioButton>("onePerLineButton")->isChecked());

    // Folders: "/ *.*" appended, or " *.*" when the path already ends with "/"; long ones shortened.
    const std::string deep = folder.folder(std::string(60, 'd'));
    struct Case {
        QString chosen;
        QString selection;
    };
    const std::vector<Case> cases = {
        {q(folder.path()), q(folder.path()) + QStringLiteral("/ *.*")},
        {q(folder.path()) + QStringLiteral("/"), q(folder.path()) + QStringLiteral("/ *.*")},
        {QStringLiteral("/"), QStringLiteral("/ *.*")},
        {q(deep), q(deep) + QStringLiteral("/ *.*")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        chooseFolder(c.chosen);
        EXPECT_EQ(window->selection(), c.selection);
        expectShownPath(c.selection);
    }
    EXPECT_GT(window->selection().size(), 70);
    EXPECT_LT(text("sourcePathLabel").size(), 73);

    // Cancelling keeps the selection but still resets the status texts and hides the question.
    const QString kept = window->selection();
    child<QLabel>("resultLabel")->setText(QStringLiteral("3 e-mail addresses found. Output file is:"));
    child<QLabel>("resultDetailLabel")->setText(QStringLiteral("somewhere"));
    workspace.script().cancelFolder();
    QTest::mouseClick(child<QPushButton>("chooseSourceButton"), Qt::LeftButton);
    EXPECT_EQ(window->selection(), kept);
    EXPECT_EQ(text("resultLabel"), kNoJob);
    EXPECT_TRUE(text("resultDetailLabel").isEmpty());
}

TEST_F(ExtractionWindowTest, WritesTheListWithTheChosenOptions) {
    // The same address in other letter case, in one file and across two files.
    struct Case {
        const char* name;
        bool directory;
        bool deleteDoubles;
        int separator; // -1 one per line, else the Combo1 item
        std::string expected;
        int written;
        bool trailingSlash = false; // the folder chosen as ".../": held with " *.*"
    };
    const std::vector<Case> cases = {
        {"single file, doubles removed", false, true, -1, "ann@example.com\r\nbob@mail.org\r\n", 2},
        {"single file, doubles kept", false, false, -1,
         "ann@example.com\r\nbob@mail.org\r\nann@example.com\r\n", 3},
        {"single file, semicolon", false, true, 0, "ann@example.com; bob@mail.org; \r\n", 2},
        {"directory, doubles removed, comma", true, true, 1,
         "ann@example.com, bob@mail.org, carl@site.net, \r\n", 3},
        {"directory, doubles kept", true, false, -1,
         "ann@example.com\r\nbob@mail.org\r\nann@example.com\r\ncarl@site.net\r\nbob@mail.org\r\n", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder sources;
        const std::string a = sources.write("a.txt", "From: Ann@Example.COM, bob@mail.org; ann@example.com");
        openWindow();
        std::string output;
        if (c.directory) {
            sources.write("b.txt", "carl@site.net <BOB@mail.org>");
            chooseFolder(q(sources.path()) + (c.trailingSlash ? QStringLiteral("/") : QString()));
            EXPECT_EQ(window->selection(), q(sources.path()) + QStringLiteral("/ *.*"));
            output = sources.file("Directory  - Extracted.txt");
        } else {
            pick("modeList", 0);
            chooseFile(a);
            output = sources.file("a - Extracted.txt");
        }
        child<QCheckBox>("deleteDoublesBox")->setChecked(c.deleteDoubles);
        if (c.separator >= 0) {
            pick("separatorList", c.separator);
        } else {
            child<QRadioButton>("onePerLineButton")->setChecked(true);
        }
        workspace.script().clear();
        workspace.script().answerYes();
        click("createButton");

        EXPECT_EQ(readFile(output), c.expected);
        ASSERT_EQ(prompts().size(), 1u);
        EXPECT_EQ(prompts()[0].text, c.directory ? proceedDirectory(c.directory ? 2 : 1) : kProceedSingle);
        EXPECT_EQ(text("resultLabel"),
                  QString::number(c.written) + QStringLiteral(" e-mail addresses found. Output file is:"));
        EXPECT_EQ(text("resultDetailLabel"), q(output));
        for (const char* name : {"seeOutputQuestion", "seeOutputYesButton", "seeOutputNoButton"}) {
            EXPECT_TRUE(shown(name)) << name;
        }
        expectIdle();
        window->closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A label draws its text as written (a file name such as "<i>in.txt" is not markup): it does not
// read its text as rich text, which QLabel does by default when the text looks like markup.
bool drawnAsWritten(const QLabel* label) {
    return label->textFormat() == Qt::PlainText ||
           (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
}

TEST_F(ExtractionWindowTest, FileNamesThatLookLikeMarkupAreShownAsTheyAre) {
    openWindow();
    const std::string source = folder.write("<i>in.txt", "ann@example.com");
    chooseFile(source);
    EXPECT_EQ(text("sourcePathLabel"), q(source));
    EXPECT_TRUE(drawnAsWritten(child<QLabel>("sourcePathLabel")));

    workspace.script().answerYes();
    click("createButton");
    const std::string output = folder.file("<i>in - Extracted.txt");
    ASSERT_EQ(text("resultDetailLabel"), q(output));
    EXPECT_TRUE(drawnAsWritten(child<QLabel>("resultDetailLabel")));

    // The viewer that shows the new list.
    click("seeOutputYesButton");
    ASSERT_EQ(viewers().size(), 1u);
    auto* shownPath = viewers()[0]->findChild<QLabel*>(QStringLiteral("shownPath"));
    ASSERT_NE(shownPath, nullptr);
    EXPECT_EQ(shownPath->text(), q(output));
    EXPECT_TRUE(drawnAsWritten(shownPath));
}

TEST_F(ExtractionWindowTest, ShowsEveryStageInTheBusyLayout) {
    for (const bool directory : {false, true}) {
        SCOPED_TRACE(directory ? "directory mode" : "single-file mode");
        TempFolder sources;
        const std::string a = sources.write("a.txt", "ann@example.com bob@mail.org ann@example.com x@y.zz");
        const std::string b = sources.write("b.txt", "carl@site.net");
        openWindow();
        if (directory) {
            chooseFolder(q(sources.path()));
        } else {
            pick("modeList", 0);
            chooseFile(a);
        }
        std::map<std::string, Snapshot> shots = recordStages();
        workspace.script().answerYes([&] {
            // Before the start question: the status texts, nothing busy yet.
            EXPECT_EQ(text("resultLabel"), QStringLiteral("Working, please stand by..."));
            EXPECT_TRUE(text("resultDetailLabel").isEmpty());
            EXPECT_EQ(workspace.statusText(), QStringLiteral("Working..."));
            EXPECT_TRUE(workspace.window().isEnabled());
            EXPECT_FALSE(shown("escapeHint"));
        });
        click("createButton");
        window->setStepListener({});

        const double m = 3;
        const double n = 51; // the length of a.txt
        const double N = directory ? 2 : 1;
        const double c = directory ? 5 : 4; // entries found before the domain test
        ASSERT_EQ(shots.count("scan 1"), 1u);
        const Snapshot& scan = shots["scan 1"];
        EXPECT_EQ(scan.status, QStringLiteral("Working..."));
        EXPECT_FALSE(scan.frameEnabled);
        EXPECT_TRUE(scan.escapeHintShown);
        EXPECT_EQ(scan.colour, kBusyColour);
        EXPECT_EQ(scan.height, twips(ExtractionWindow::kBusyHeightTwips));
        EXPECT_EQ(scan.outerHeight - window->parentWidget()->height(), twips(5535 - 4440));
        EXPECT_EQ(scan.results, QStringLiteral("Working, please stand by..."));
        EXPECT_EQ(scan.activity, QStringLiteral("Searching for potential e-mail strings..."));
        EXPECT_EQ(scan.activityLeft, twips(directory ? 1800 : 1680));
        if (directory) {
            EXPECT_EQ(scan.results2, QStringLiteral("Extracting a.txt   (1/2)"));
            EXPECT_EQ(scan.bar2Maximum, n);
            EXPECT_EQ(scan.bar3Maximum, m * N);
            ASSERT_EQ(shots.count("scan 2"), 1u);
            EXPECT_EQ(shots["scan 2"].results2, QStringLiteral("Extracting b.txt   (2/2)"));
            EXPECT_EQ(shots["scan 2"].bar2Value, 0);
            EXPECT_EQ(shots["scan 2"].bar3Value, 1);
        } else {
            EXPECT_EQ(scan.results2, QStringLiteral("Extracting current file."));
            EXPECT_EQ(scan.bar1Maximum, m * n);
        }
        EXPECT_EQ(scan.bar1Value, 0);

        ASSERT_EQ(shots.count("domains"), 1u);
        const Snapshot& domains = shots["domains"];
        EXPECT_EQ(domains.results2, QStringLiteral("Testing domain extensions..."));
        EXPECT_EQ(domains.activity, QStringLiteral("Purging extensions and testing domain names..."));
        EXPECT_EQ(domains.bar1Maximum, m * c);
        EXPECT_EQ(domains.bar1Value, c);
        EXPECT_EQ(domains.bar2Maximum, c);
        EXPECT_EQ(domains.bar2Value, 0);
        EXPECT_EQ(domains.bar3Value, N);

        ASSERT_EQ(shots.count("doubles"), 1u);
        const Snapshot& doubles = shots["doubles"];
        EXPECT_EQ(doubles.results2, QStringLiteral("Deleting doubles."));
        EXPECT_EQ(doubles.activity, QStringLiteral("Purging doubles..."));
        EXPECT_EQ(doubles.bar1Value, 2 * c - 1);
        EXPECT_EQ(doubles.bar2Value, 1);
        EXPECT_EQ(doubles.bar3Value, 2 * N);

        expectIdle();
        EXPECT_TRUE(text("resultLabel").endsWith(QStringLiteral(" e-mail addresses found. Output file is:")));
        window->closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ExtractionWindowTest, DecliningAQuestionEndsTheJobIdleWithNothingWritten) {
    const std::string source = folder.write("in.txt", "ann@example.com");
    const std::string output = folder.write("in - Extracted.txt", "old@example.com\r\n");
    openWindow();

    // Keeping the existing list: nothing more is asked and the texts stay.
    chooseFile(source);
    workspace.script().answerNo();
    click("createButton");
    ASSERT_EQ(prompts().size(), 2u);
    EXPECT_EQ(prompts()[1].text, replaceQuestion(output));
    EXPECT_EQ(text("resultLabel"), kNoJob);
    EXPECT_EQ(readFile(output), "old@example.com\r\n");
    expectIdle();

    // Declining "Proceed?" in both modes.
    for (const bool directory : {false, true}) {
        SCOPED_TRACE(directory ? "directory mode" : "single-file mode");
        if (directory) {
            std::filesystem::remove(output);
            chooseFolder(q(folder.path()));
            workspace.script().answerNo();
        } else {
            workspace.script().answerYes().answerNo();
        }
        workspace.script().clear();
        click("createButton");
        EXPECT_EQ(prompts().back().text, directory ? proceedDirectory(1) : kProceedSingle);
        EXPECT_EQ(text("resultLabel"), QStringLiteral("Action cancelled."));
        EXPECT_TRUE(text("resultDetailLabel").isEmpty());
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(fileExists(output), !directory);
        EXPECT_FALSE(fileExists(folder.file("Directory  - Extracted.txt")));
        expectIdle();
    }
}

TEST_F(ExtractionWindowTest, NoAddressFoundWritesNothingAndKeepsTheOldList) {
    const std::string source = folder.write("in.txt", "no address here, only user@host.invalid");
    const std::string output = folder.write("in - Extracted.txt", "old@example.com\r\n");
    openWindow();
    chooseFile(source);
    workspace.script().answerYes().answerYes();
    click("createButton");
    EXPECT_EQ(text("resultLabel"), QStringLiteral("No e-mail addresses found in the selected file."));
    EXPECT_EQ(text("resultDetailLabel"), QStringLiteral("No output file written."));
    EXPECT_EQ(readFile(output), "old@example.com\r\n");
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(shown("seeOutputQuestion"));
    expectIdle();
}

TEST_F(ExtractionWindowTest, AFolderHoldingOnlyTheOldListIsRefusedOrLeftAtOnce) {
    const std::string old = folder.write("Directory  - Extracted.txt", "old@example.com\r\n");
    openWindow();
    chooseFolder(q(folder.path()));

    workspace.script().answerYes();
    click("createButton");
    ASSERT_EQ(prompts().size(), 3u);
    EXPECT_EQ(prompts()[1].text, replaceQuestion(old));
    EXPECT_EQ(
        prompts()[2].text,
        QStringLiteral("There are no files in the specified directory.\nPlease specify another directory."));
    EXPECT_EQ(prompts()[2].icon, MessageIcon::None);
    expectIdle();

    workspace.script().clear();
    workspace.script().answerNo();
    click("createButton");
    EXPECT_EQ(prompts().size(), 1u) << "No ends the job at once";
    EXPECT_EQ(readFile(old), "old@example.com\r\n");
    expectIdle();
}

TEST_F(ExtractionWindowTest, ChecksBeforeTheJobShowTheirMessageAndLeaveTheLabels) {
    struct Case {
        const char* name;
        std::function<void(ExtractionWindowTest&)> setUp;
        std::function<QString(ExtractionWindowTest&)> message;
    };
    const std::vector<Case> cases = {
        {"no file chosen", [](ExtractionWindowTest& t) { t.pick("modeList", 0); },
         [](ExtractionWindowTest&) {
             return QStringLiteral("No file selected. Please select a file using the select file button.");
         }},
        {"no folder chosen", [](ExtractionWindowTest& t) { t.pick("modeList", 1); },
         [](ExtractionWindowTest&) {
             return QStringLiteral(
                 "No directory selected. Please select a file using the select file button.");
         }},
        {"domains.ini missing",
         [](ExtractionWindowTest& t) {
             t.pick("modeList", 0);
             t.chooseFile(t.folder.write("in.txt", "ann@example.com"));
             std::filesystem::remove(t.program.file("domains.ini"));
         },
         [](ExtractionWindowTest& t) {
             return QStringLiteral("The file domains.ini was not found. Please reinstall the Orvane.\n\n") +
                    q(t.program.file("domains.ini")) + QStringLiteral(": No such file or directory");
         }},
        {"the folder no longer exists",
         [](ExtractionWindowTest& t) { t.chooseFolder(q(t.folder.file("gone"))); },
         [](ExtractionWindowTest& t) {
             return QStringLiteral("The directory ") + q(t.folder.file("gone")) +
                    QStringLiteral("/ cannot be listed: No such file or directory.\n\nPlease specify another "
                                   "directory.");
         }},
    };
    openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp(*this);
        child<QLabel>("resultLabel")->setText(QStringLiteral("kept"));
        workspace.script().clear();
        click("createButton");
        ASSERT_EQ(prompts().size(), 1u);
        EXPECT_EQ(prompts()[0].kind, Prompt::Kind::Message);
        EXPECT_EQ(prompts()[0].text, c.message(*this));
        EXPECT_EQ(prompts()[0].icon, MessageIcon::Warning);
        EXPECT_EQ(text("resultLabel"), QStringLiteral("kept"));
        expectIdle();
        program.write("domains.ini", "com\r\n");
    }
}

TEST_F(ExtractionWindowTest, EscapeDuringAPassCancelsTheJobAndWritesNothing) {
    const std::string output = folder.write("Directory  - Extracted.txt", "old@example.com\r\n");
    folder.write("a.txt", "ann@example.com ann@example.com");
    folder.write("b.txt", "bob@mail.org");
    openWindow();
    chooseFolder(q(folder.path()));
    for (const ExtractionStage stage :
         {ExtractionStage::Scanning, ExtractionStage::TestingDomains, ExtractionStage::DeletingDoubles}) {
        SCOPED_TRACE(static_cast<int>(stage));
        bool pressed = false;
        bool stepAfterPress = false;
        window->setStepListener([&](const StageInfo& info, std::uint64_t) {
            if (pressed) {
                stepAfterPress = true;
            } else if (info.stage == stage) {
                pressed = true;
                pressEscape();
            }
        });
        bool busyDuringBox = false;
        workspace.script().onMessage(
            [&](const Prompt&) { busyDuringBox = !workspace.window().isEnabled() && shown("escapeHint"); });
        workspace.script().clear();
        workspace.script().answerYes().answerYes();
        click("createButton");
        releaseEscape();
        workspace.script().onMessage({});

        EXPECT_TRUE(pressed);
        EXPECT_FALSE(stepAfterPress) << "stopped at the poll right after the key";
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(prompts().back().text, kCanceled);
        EXPECT_EQ(prompts().back().icon, MessageIcon::Warning);
        EXPECT_TRUE(busyDuringBox) << "the cancel is reported while the job is still busy";
        EXPECT_FALSE(gui::JobScope::isRunning());
        EXPECT_EQ(text("resultLabel"), kCanceled);
        EXPECT_TRUE(text("resultDetailLabel").isEmpty());
        EXPECT_FALSE(shown("seeOutputQuestion"));
        EXPECT_EQ(readFile(output), "old@example.com\r\n");
        expectIdle();
    }
    window->setStepListener({});

    // Escape pressed while the start question is open does not cancel the job then confirmed.
    workspace.script().clear();
    workspace.script().answerYes().answerYes([&] {
        pressEscape();
        releaseEscape();
    });
    click("createButton");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(readFile(output), "ann@example.com\r\nbob@mail.org\r\n");
    expectIdle();
}

TEST_F(ExtractionWindowTest, AFileThatCannotBeOpenedStopsTheWholeJob) {
    folder.write("a.txt", "ann@example.com");
    const std::string b = folder.write("b.txt", "bob@mail.org");
    openWindow();
    chooseFolder(q(folder.path()));
    // b.txt goes away while a.txt is scanned: it was listed, it cannot be opened.
    window->setStepListener([&](const StageInfo& stage, std::uint64_t) {
        if (stage.stage == ExtractionStage::Scanning && stage.fileIndex == 1) {
            std::filesystem::remove(b);
        }
    });
    bool idleDuringBox = false;
    workspace.script().onMessage(
        [&](const Prompt&) { idleDuringBox = workspace.window().isEnabled() && !shown("escapeHint"); });
    workspace.script().answerYes();
    click("createButton");
    workspace.script().onMessage({});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], QStringLiteral("File not found error. Aborting.\n\n") + q(b) +
                                 QStringLiteral(": No such file or directory"));
    EXPECT_EQ(prompts().back().icon, MessageIcon::Warning);
    EXPECT_TRUE(idleDuringBox) << "the frame is enabled before the message";
    EXPECT_TRUE(text("resultLabel").isEmpty());
    EXPECT_TRUE(text("resultDetailLabel").isEmpty());
    EXPECT_FALSE(fileExists(folder.file("Directory  - Extracted.txt")));
    expectIdle();
}

TEST_F(ExtractionWindowTest, AListThatCannotBeWrittenIsReportedWithItsPathAndReason) {
    const std::string source = folder.write("in.txt", "ann@example.com");
    const std::string output = folder.folder("in - Extracted.txt"); // a folder stands in the way
    openWindow();
    chooseFile(source);
    workspace.script().answerYes().answerYes();
    click("createButton");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], QStringLiteral("The output file ") + q(output) +
                                 QStringLiteral(" could not be written: Is a directory.\n\nNo output file "
                                                "written; an existing file of that name is left as it was."));
    EXPECT_EQ(prompts().back().icon, MessageIcon::Warning);
    EXPECT_TRUE(text("resultLabel").isEmpty());
    EXPECT_FALSE(shown("seeOutputQuestion"));
    EXPECT_TRUE(std::filesystem::is_directory(output));
    expectIdle();
}

TEST_F(ExtractionWindowTest, AnUnreadableFileStopsTheWholeJob) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root: a file without permissions can still be read";
    }
    folder.write("a.txt", "ann@example.com");
    const std::string b = folder.write("b.txt", "bob@mail.org");
    std::filesystem::permissions(b, std::filesystem::perms::none);
    openWindow();
    chooseFolder(q(folder.path()));
    workspace.script().answerYes();
    click("createButton");
    std::filesystem::permissions(b, std::filesystem::perms::owner_all);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], QStringLiteral("File not found error. Aborting.\n\n") + q(b) +
                                 QStringLiteral(": Permission denied"));
    EXPECT_FALSE(fileExists(folder.file("Directory  - Extracted.txt")));
    expectIdle();
}

TEST_F(ExtractionWindowTest, AnOldSplitBesideTheNewListIsNotedOnceTheWindowIsIdle) {
    const std::string source = folder.write("in.txt", "ann@example.com");
    folder.write("in - Extracted_1.txt", "old@example.com\r\n");
    openWindow();
    chooseFile(source);
    bool idleDuringNotice = false;
    workspace.script().onMessage([&](const Prompt&) {
        idleDuringNotice = workspace.statusText() == QStringLiteral("Idle.") &&
                           workspace.window().isEnabled() &&
                           window->height() == twips(ExtractionWindow::kIdleHeightTwips);
    });
    workspace.script().answerYes();
    click("createButton");
    workspace.script().onMessage({});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0],
              QStringLiteral("An old split of the newly created Orvane list file exists already in "
                             "the directory.\n\nPlease note that if you wish to use this split "
                             "it needs to be updated through the List Manager."));
    EXPECT_EQ(prompts().back().icon, MessageIcon::Information);
    EXPECT_TRUE(idleDuringNotice);
    EXPECT_TRUE(shown("seeOutputQuestion"));
}

TEST_F(ExtractionWindowTest, TheViewerRefusalWinsOverTheListManagerRefusals) {
    const std::string output = folder.write("Directory  - Extracted.txt", "old@example.com\r\n");
    folder.write("a.txt", "ann@example.com");
    auto* manager = new FakeListManager;
    workspace.mdiArea()->addSubWindow(manager)->show();
    manager->action = q(output);
    manager->reference = q(output);
    ListViewerWindow::openFilled(workspace, q(output), kExtractionViewCapacity,
                                 ListViewerWindow::EmptyListTest::Skip);
    openWindow();
    chooseFolder(q(folder.path()));

    const QString viewerRefusal = QStringLiteral(
        "An Orvane list file that you are trying to build is already open in a List Viewer.\n\nClose the "
        "ListViewer and request the changes again.");
    const QString actionRefusal = QStringLiteral(
        "An Orvane list file that you are trying to build is already open in the List Manager as Action "
        "List.\n\nClose the List Manager and request the changes again.");
    const QString referenceRefusal = QStringLiteral(
        "An Orvane list file that you are trying to build is already open in the List Manager as Reference "
        "List.\n\nClose the List Manager and request the changes again.");
    const std::vector<std::pair<std::function<void()>, QString>> steps = {
        {[] {}, viewerRefusal},
        {[&] { viewers().front()->done(); }, actionRefusal},
        {[&] { manager->action.clear(); }, referenceRefusal},
    };
    for (const auto& [change, refusal] : steps) {
        SCOPED_TRACE(refusal.toStdString());
        change();
        workspace.script().clear();
        click("createButton");
        ASSERT_EQ(prompts().size(), 1u) << "no job";
        EXPECT_EQ(prompts()[0].text, refusal);
        EXPECT_EQ(prompts()[0].icon, MessageIcon::Warning);
        EXPECT_EQ(readFile(output), "old@example.com\r\n");
        expectIdle();
    }
}

TEST_F(ExtractionWindowTest, YesOpensANewFilledViewerEachTimeAndNoHidesTheQuestion) {
    const std::string source = folder.write("in.txt", "zed@example.com ann@example.com");
    const std::string output = folder.file("in - Extracted.txt");
    openWindow();
    chooseFile(source);
    pick("separatorList", 0);
    workspace.script().answerYes();
    click("createButton");
    ASSERT_TRUE(shown("seeOutputYesButton"));

    workspace.script().clear();
    click("seeOutputYesButton");
    click("seeOutputYesButton");
    EXPECT_TRUE(messages().empty());
    const std::vector<ListViewerWindow*> opened = viewers();
    ASSERT_EQ(opened.size(), 2u);
    for (ListViewerWindow* viewer : opened) {
        EXPECT_EQ(viewer->heldPath(), q(output));
        EXPECT_EQ(viewer->findChild<QLabel*>(QStringLiteral("countLabel"))->text(),
                  QStringLiteral("2 entries in database:"));
        EXPECT_EQ(viewer->findChild<QLabel*>(QStringLiteral("separatorLabel"))->text(),
                  QStringLiteral("List separator: semicolon"));
    }
    EXPECT_EQ(workspace.mdiArea()->activeSubWindow()->widget(), opened.back());
    EXPECT_EQ(workspace.statusText(), QStringLiteral("Idle."));
    EXPECT_TRUE(shown("seeOutputQuestion")) << "the question stays for further viewers";

    // The list was deleted meanwhile: the message, and a viewer that stays open and empty.
    std::filesystem::remove(output);
    click("seeOutputYesButton");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], QStringLiteral("The File was not found. It has probably been deleted."));
    EXPECT_EQ(prompts().back().icon, MessageIcon::Error);
    ASSERT_EQ(viewers().size(), 3u);
    EXPECT_TRUE(viewers().back()->heldPath().isEmpty());
    EXPECT_EQ(workspace.statusText(), QStringLiteral("Idle."));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    click("seeOutputNoButton");
    for (const char* name : {"seeOutputQuestion", "seeOutputYesButton", "seeOutputNoButton"}) {
        EXPECT_FALSE(shown(name)) << name;
    }
}

} // namespace
} // namespace orvane::test
