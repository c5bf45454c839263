/*
 * Checks the extraction window through the shared fixture. The tests cover its controls' places,
 * captions, tooltips and defaults on opening, and its single instance that starts fresh after
 * closing. They also cover the frame's menu routes, the rules for mode, separator and source
 * choices, and the list written under each option. The rest cover names that look like markup, the
 * order of the open-list refusals, and the see-output buttons. Each test opens the window itself
 * and queues dialog answers in the workspace script before the click that asks them. It then reads
 * the result from labels, prompts, messages and the output file, since a click on Create has run
 * the whole job by the time it returns.
 */
#include "extraction_window_fixture.h"

namespace orvane::test {
namespace {

TEST_F(ExtractionWindowTest, OpensWithItsControlsAtTheirPlacesAndTheDefaults) {
    openWindow();
    // The window is the widget inside a QMdiSubWindow. The sub-window carries the title, and its
    // fixed size shows as equal minimum and maximum sizes.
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
    // Places are given in twips and converted by twipsRect. Each place is relative to the
    // control's parent, as QWidget::geometry is. The controls expected hidden belong to other
    // states of the window: the see-output answers, the escape hint, and the task and total
    // captions.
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
        {"taskProgressCaption", twipsRect(120, 4305, 1680, 225), QStringLiteral("Current task progress:"),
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
        // isHidden is compared rather than isVisible. The frame is not shown in this test, so
        // isVisible would be false for every control, while isHidden reports only the widget's own
        // hidden state.
        EXPECT_EQ(!label->isHidden(), control.visible);
        EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 8.25);
    }
    // These controls are checked as plain widgets. Their text field is compared with the tooltip,
    // which must be empty where none is given. Frame titles and button captions are checked after
    // the loop.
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
    // The path label's tooltip is checked here on its own, because its entry above holds its empty
    // caption in the text field.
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
    // The escape hint's colour is read from the Disabled group of its palette, not from the active
    // one.
    EXPECT_EQ(child<QWidget>("escapeHint")->palette().color(QPalette::Disabled, QPalette::WindowText),
              QColor(192, 0, 0));
    EXPECT_EQ(child<QWidget>("createButton")->palette().color(QPalette::Window), QColor(128, 128, 128));
    EXPECT_EQ(child<QWidget>("createButton")->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_TRUE(child<QLabel>("resultDetailLabel")->wordWrap());
}

TEST_F(ExtractionWindowTest, IsOneWindowThatStartsAfreshWhenOpenedAgainAfterClosing) {
    openWindow();
    // A second open returns the same pointer and adds no sub-window.
    EXPECT_EQ(ExtractionWindow::open(workspace), window);
    EXPECT_EQ(workspace.mdiArea()->subWindowList().size(), 1);

    child<QCheckBox>("deleteDoublesBox")->setChecked(false);
    pick("separatorList", 1);
    chooseFolder(q(folder.path()));
    // Close removes the window, so find returns null. The next open builds a new window whose
    // options, mode and selection are the defaults again, although all of them had been changed
    // before closing.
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
    // All three routes must be set before any of them is called, so a missing one fails here
    // instead of crashing at its call.
    ASSERT_TRUE(routes.extractFile && routes.extractDirectory && routes.extraction);

    const std::string source = folder.write("in.txt", "x");
    // The chooser's answer is queued before the route runs. extractFile opens the window and the
    // file chooser in one call, so exactly one OpenFile prompt, with its title and filter, has
    // been recorded. The short path is shown unshortened in the label.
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
    // The option was unchecked just before, so this route shows the window with its state kept and
    // asks nothing.
    routes.extraction(workspace);
    EXPECT_EQ(ExtractionWindow::find(workspace), window);
    EXPECT_EQ(window->selection(), q(source));
    EXPECT_TRUE(prompts().empty());

    // "Extract &Directory": directory mode and layout, the selection cleared, the folder browser.
    workspace.script().cancelFolder();
    // The folder browser opens and is cancelled. The window still switches to directory mode and
    // layout and clears its selection, keeps the unchecked option, and still sits in a single
    // sub-window.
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
    // pick emits activated even for the index already shown. A click on the current mode therefore
    // also clears the selection and the path label.
    pick("modeList", 0);
    EXPECT_TRUE(window->selection().isEmpty());
    EXPECT_TRUE(text("sourcePathLabel").isEmpty());
    // Directory mode swaps the single file bar and its caption for the task and total bars and
    // their captions, on separate rows.
    pick("modeList", 1);
    EXPECT_EQ(child<QGroupBox>("sourceFrame")->title(), QStringLiteral("Original directory"));
    for (const char* name : {"taskProgressCaption", "totalProgressCaption", "taskBar", "totalBar"}) {
        EXPECT_FALSE(child<QWidget>(name)->isHidden()) << name;
    }
    for (const char* name : {"fileProgressCaption", "fileBar"}) {
        EXPECT_TRUE(child<QWidget>(name)->isHidden()) << name;
    }
    EXPECT_FALSE(child<QWidget>("taskBar")->geometry().intersects(child<QWidget>("totalBar")->geometry()))
        << "the two bars share no row";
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
    // After the loop the selection is the deep folder's. The label must show a shortened text of
    // fewer than 73 characters.
    EXPECT_GT(window->selection().size(), 70);
    EXPECT_LT(text("sourcePathLabel").size(), 73);

    // Cancelling keeps the selection but still resets the status texts and hides the question.
    const QString kept = window->selection();
    // The result texts are filled by hand, so the reset that follows a cancelled folder browser
    // can be seen. The selection stays as it was.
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
        // Each case gets a fresh sources folder, so neither b.txt nor an earlier output can reach
        // the next case.
        TempFolder sources;
        const std::string a = sources.write("a.txt", "From: Ann@Example.COM, bob@mail.org; ann@example.com");
        openWindow();
        std::string output;
        if (c.directory) {
            sources.write("b.txt", "carl@site.net <BOB@mail.org>");
            // With or without a trailing slash, the selection is the same "/ *.*" form, so both
            // write the same output.
            chooseFolder(q(sources.path()) + (c.trailingSlash ? QStringLiteral("/") : QString()));
            EXPECT_EQ(window->selection(), q(sources.path()) + QStringLiteral("/ *.*"));
            // Directory mode writes "Directory  - Extracted.txt" (with two spaces) in the folder.
            // Single file mode writes the source's base name followed by " - Extracted.txt".
            output = sources.file("Directory  - Extracted.txt");
        } else {
            pick("modeList", 0);
            chooseFile(a);
            output = sources.file("a - Extracted.txt");
        }
        child<QCheckBox>("deleteDoublesBox")->setChecked(c.deleteDoubles);
        if (c.separator >= 0) {
            // Item 0 of the separator list is ";" and item 1 is ",". Picking either one also
            // selects "use".
            pick("separatorList", c.separator);
        } else {
            child<QRadioButton>("onePerLineButton")->setChecked(true);
        }
        // The script is cleared so that the single prompt counted afterwards is this job's proceed
        // question.
        workspace.script().clear();
        workspace.script().answerYes();
        click("createButton");

        EXPECT_EQ(readFile(output), c.expected);
        ASSERT_EQ(prompts().size(), 1u);
        // Directory mode asks with the number of files to treat, which is 2 here (a.txt and
        // b.txt). Single file mode asks kProceedSingle.
        EXPECT_EQ(prompts()[0].text, c.directory ? proceedDirectory(c.directory ? 2 : 1) : kProceedSingle);
        EXPECT_EQ(text("resultLabel"),
                  QString::number(c.written) + QStringLiteral(" e-mail addresses found. Output file is:"));
        EXPECT_EQ(text("resultDetailLabel"), q(output));
        for (const char* name : {"seeOutputQuestion", "seeOutputYesButton", "seeOutputNoButton"}) {
            EXPECT_TRUE(shown(name)) << name;
        }
        expectIdle();
        // Deferred deletions are flushed after closing, so the next case's openWindow builds a new
        // window instead of finding the closed one.
        window->closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ExtractionWindowTest, FileNamesThatLookLikeMarkupAreShownAsTheyAre) {
    openWindow();
    // A name such as "<i>in.txt" looks like markup to Qt::mightBeRichText. The source label, the
    // result detail and the viewer's path label must all show it literally, through
    // drawnAsWritten.
    const std::string source = folder.write("<i>in.txt", "ann@example.com");
    chooseFile(source);
    EXPECT_EQ(text("sourcePathLabel"), q(source));
    EXPECT_TRUE(drawnAsWritten(child<QLabel>("sourcePathLabel")));

    workspace.script().answerYes();
    click("createButton");
    // The output name keeps the markup-like prefix: "<i>in" + " - Extracted.txt".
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

TEST_F(ExtractionWindowTest, TheViewerRefusalWinsOverTheListManagerRefusals) {
    const std::string output = folder.write("Directory  - Extracted.txt", "old@example.com\r\n");
    folder.write("a.txt", "ann@example.com");
    // The output is held three ways at once: by the fake list manager as its action list and as
    // its reference list, and by an open viewer.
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
    // Each step removes one holder before the click, and the changes accumulate. First the viewer
    // refusal shows; after the viewer closes, the action-list refusal; after the action is
    // cleared, the reference-list refusal. The viewer's refusal therefore comes before both
    // list-manager refusals.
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
        // Each refusal is one warning prompt and no job: the old content stays in the file and the
        // window is left idle.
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
    // Item 0 of the separator list is ";", so each viewer must report the semicolon as its list
    // separator.
    pick("separatorList", 0);
    workspace.script().answerYes();
    click("createButton");
    ASSERT_TRUE(shown("seeOutputYesButton"));

    workspace.script().clear();
    // Two clicks on Yes open two separate viewers, with no message between them. Both hold the
    // same list with its 2 entries, and the one opened last is the active sub-window.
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

    // No hides the question and both of its buttons, while Yes left them shown.
    click("seeOutputNoButton");
    for (const char* name : {"seeOutputQuestion", "seeOutputYesButton", "seeOutputNoButton"}) {
        EXPECT_FALSE(shown(name)) << name;
    }
}

} // namespace
} // namespace orvane::test
