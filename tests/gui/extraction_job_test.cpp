/*
 * Drives the extraction window through whole jobs and checks what the user sees and what lands on
 * disk. Each test writes source files into a temporary folder, opens the window, chooses a file or
 * folder, queues the answers for the questions the job will ask, and clicks createButton. The
 * checks after the click show the job has finished by the time the click returns. The fixture's
 * prompt and message logs, stage snapshots, labels and expectIdle() then confirm the texts shown,
 * the progress bars at each stage, the files written or left alone, and that the window is back at
 * rest.
 */
#include "extraction_window_fixture.h"

namespace orvane::test {
namespace {

TEST_F(ExtractionWindowTest, ShowsEveryStageInTheBusyLayout) {
    // Runs the same checks in single-file mode and in directory mode.
    for (const bool directory : {false, true}) {
        SCOPED_TRACE(directory ? "directory mode" : "single-file mode");
        // A fresh folder for each round, so the files of the previous round are not listed again.
        TempFolder sources;
        // This text is 51 characters long and holds four candidate strings, one of them twice;
        // b.txt adds a fifth in directory mode.
        const std::string a = sources.write("a.txt", "ann@example.com bob@mail.org ann@example.com x@y.zz");
        const std::string b = sources.write("b.txt", "carl@site.net");
        openWindow();
        if (directory) {
            chooseFolder(q(sources.path()));
        } else {
            // Index 0 of modeList is single-file mode, as the "no file chosen" case below also
            // shows.
            pick("modeList", 0);
            chooseFile(a);
        }
        // Snapshots are looked up by the names "scan 1", "scan 2", "domains" and "doubles".
        std::map<std::string, Snapshot> shots = recordStages();
        // The callback runs while the start question is open, before it is answered Yes.
        workspace.script().answerYes([&] {
            // Before the start question: the status texts, nothing busy yet.
            EXPECT_EQ(text("resultLabel"), QStringLiteral("Working, please stand by..."));
            EXPECT_TRUE(text("resultDetailLabel").isEmpty());
            EXPECT_EQ(workspace.statusText(), QStringLiteral("Working..."));
            EXPECT_TRUE(workspace.window().isEnabled());
            EXPECT_FALSE(shown("escapeHint"));
        });
        click("createButton");
        // Clears the step listener before the checks and before the next round opens another
        // window.
        window->setStepListener({});

        // Bar maxima are multiples of m: single-file bar1 gets m * 51 = 153, and in directory mode
        // the total bar gets m * 2 = 6.
        const double m = 3;
        const double n = 51; // the length of a.txt
        const double N = directory ? 2 : 1;
        // Four candidates in a.txt, plus one more from b.txt when the whole folder is read.
        const double c = directory ? 5 : 4; // entries found before the domain test
        // Each stage must have been recorded exactly once.
        ASSERT_EQ(shots.count("scan 1"), 1u);
        const Snapshot& scan = shots["scan 1"];
        EXPECT_EQ(scan.status, QStringLiteral("Working..."));
        EXPECT_FALSE(scan.frameEnabled);
        EXPECT_TRUE(scan.escapeHintShown);
        EXPECT_EQ(scan.colour, kBusyColour);
        EXPECT_EQ(scan.height, twips(ExtractionWindow::kBusyHeightTwips));
        // In the busy layout the outer widget stands 5535 - 4440 = 1095 twips taller than its
        // parent.
        EXPECT_EQ(scan.outerHeight - window->parentWidget()->height(), twips(5535 - 4440));
        EXPECT_EQ(scan.headline, QStringLiteral("Working, please stand by..."));
        EXPECT_EQ(scan.activity, QStringLiteral("Searching for potential e-mail strings..."));
        // The activity text starts further right in directory mode (1800 twips) than in
        // single-file mode (1680).
        EXPECT_EQ(scan.activityLeft, twips(directory ? 1800 : 1680));
        if (directory) {
            EXPECT_EQ(scan.detail, QStringLiteral("Extracting a.txt   (1/2)"));
            // In directory mode bar2 follows the current file, up to its length of 51, and bar3
            // follows the whole job.
            EXPECT_EQ(scan.bar2Maximum, n);
            EXPECT_EQ(scan.bar3Maximum, m * N);
            ASSERT_EQ(shots.count("scan 2"), 1u);
            EXPECT_EQ(shots["scan 2"].detail, QStringLiteral("Extracting b.txt   (2/2)"));
            EXPECT_EQ(shots["scan 2"].bar2Value, 0);
            // The scan is nearly all of the job: at the start of the second of two files the total
            // bar stands near half.
            EXPECT_NEAR(shots["scan 2"].bar3Value / (m * N), 0.5, 0.03);
        } else {
            EXPECT_EQ(scan.detail, QStringLiteral("Extracting current file."));
            // In single-file mode bar1 alone covers the scan, up to m * n = 153.
            EXPECT_EQ(scan.bar1Maximum, m * n);
        }
        // No step of the scan has been counted yet when its first snapshot is taken.
        EXPECT_EQ(scan.bar1Value, 0);

        ASSERT_EQ(shots.count("domains"), 1u);
        const Snapshot& domains = shots["domains"];
        EXPECT_EQ(domains.detail, QStringLiteral("Testing domain extensions..."));
        EXPECT_EQ(domains.activity, QStringLiteral("Purging extensions and testing domain names..."));
        // After the scan bar1 is rescaled to the candidates found: m * c = 12 in single-file mode,
        // 15 in directory mode.
        EXPECT_EQ(domains.bar1Maximum, m * c);
        // The scan is done: the bars stand at its share, the passes fill the rest.
        EXPECT_DOUBLE_EQ(domains.bar1Value / (m * c), 0.95);
        EXPECT_EQ(domains.bar2Maximum, c);
        EXPECT_EQ(domains.bar2Value, 0);
        // The total bar shows the same share: 0.95 of 3 = 2.85 in single-file mode, 0.95 of 6 =
        // 5.7 in directory mode.
        EXPECT_DOUBLE_EQ(domains.bar3Value / (m * N), 0.95);

        ASSERT_EQ(shots.count("doubles"), 1u);
        const Snapshot& doubles = shots["doubles"];
        EXPECT_EQ(doubles.detail, QStringLiteral("Deleting doubles."));
        EXPECT_EQ(doubles.activity, QStringLiteral("Purging doubles..."));
        // The domain pass has added its share of 0.025: in single-file mode bar1 now stands at
        // 0.975 * 12 = 11.7.
        EXPECT_DOUBLE_EQ(doubles.bar1Value / (m * c), 0.975);
        // The per-candidate bar has moved by one step since the domain pass began.
        EXPECT_EQ(doubles.bar2Value, 1);
        EXPECT_DOUBLE_EQ(doubles.bar3Value / (m * N), 0.975);

        expectIdle();
        // Only the ending is compared, so the count of addresses found does not matter.
        EXPECT_TRUE(text("resultLabel").endsWith(QStringLiteral(" e-mail addresses found. Output file is:")));
        window->closeWindow();
        // Delivers pending deferred deletions so the closed window is destroyed before the next
        // round opens another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ExtractionWindowTest, DecliningAQuestionEndsTheJobIdleWithNothingWritten) {
    const std::string source = folder.write("in.txt", "ann@example.com");
    // An existing list at the output name makes the job first ask whether to replace it.
    const std::string output = folder.write("in - Extracted.txt", "old@example.com\r\n");
    openWindow();

    // Keeping the existing list: nothing more is asked and the texts stay.
    chooseFile(source);
    // The one scripted No answers the replace question, so the job ends there with the no-job text
    // and the old list unchanged.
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
            // Without the old list the folder holds one file, in.txt, so the directory question
            // counts 1 and there is no replace question.
            std::filesystem::remove(output);
            chooseFolder(q(folder.path()));
            workspace.script().answerNo();
        } else {
            // Single-file mode still has the old list: Yes to replacing it, then No to the start
            // question.
            workspace.script().answerYes().answerNo();
        }
        workspace.script().clear();
        click("createButton");
        EXPECT_EQ(prompts().back().text, directory ? proceedDirectory(1) : kProceedSingle);
        EXPECT_EQ(text("resultLabel"), QStringLiteral("Action cancelled."));
        EXPECT_TRUE(text("resultDetailLabel").isEmpty());
        EXPECT_TRUE(messages().empty());
        // The old list survives in single-file mode; in directory mode it was removed above.
        EXPECT_EQ(fileExists(output), !directory);
        // The directory list name has two spaces and must not be created when the job is declined.
        EXPECT_FALSE(fileExists(folder.file("Directory  - Extracted.txt")));
        expectIdle();
    }
}

TEST_F(ExtractionWindowTest, NoAddressFoundWritesNothingAndKeepsTheOldList) {
    const std::string source = folder.write("in.txt", "no address here, only user@host.invalid");
    const std::string output = folder.write("in - Extracted.txt", "old@example.com\r\n");
    openWindow();
    chooseFile(source);
    // Yes to replacing the old list and Yes to the start question, yet the old list stays because
    // nothing was found.
    workspace.script().answerYes().answerYes();
    click("createButton");
    EXPECT_EQ(text("resultLabel"), QStringLiteral("No e-mail addresses found in the selected file."));
    EXPECT_EQ(text("resultDetailLabel"), QStringLiteral("No output file written."));
    EXPECT_EQ(readFile(output), "old@example.com\r\n");
    EXPECT_TRUE(messages().empty());
    // With no list written, the window does not offer to show the output.
    EXPECT_FALSE(shown("seeOutputQuestion"));
    expectIdle();
}

TEST_F(ExtractionWindowTest, AFolderHoldingOnlyTheOldListIsRefusedOrLeftAtOnce) {
    // The only file in the folder is the job's own output list, so once it is set aside nothing is
    // left to read.
    const std::string old = folder.write("Directory  - Extracted.txt", "old@example.com\r\n");
    openWindow();
    chooseFolder(q(folder.path()));

    workspace.script().answerYes();
    click("createButton");
    // Three prompts are logged: the replace question comes second and the "no files" notice third.
    ASSERT_EQ(prompts().size(), 3u);
    EXPECT_EQ(prompts()[1].text, replaceQuestion(old));
    EXPECT_EQ(
        prompts()[2].text,
        QStringLiteral("There are no files in the specified directory.\nPlease specify another directory."));
    // The no-files notice carries no icon.
    EXPECT_EQ(prompts()[2].icon, MessageIcon::None);
    expectIdle();

    workspace.script().clear();
    workspace.script().answerNo();
    click("createButton");
    // Declining to replace the old list ends the job before the folder is examined.
    EXPECT_EQ(prompts().size(), 1u) << "No ends the job at once";
    EXPECT_EQ(readFile(old), "old@example.com\r\n");
    expectIdle();
}

TEST_F(ExtractionWindowTest, ChecksBeforeTheJobShowTheirMessageAndLeaveTheLabels) {
    struct Case {
        const char* name;
        // Prepares the window so that the check under test fails before any question is asked.
        std::function<void(ExtractionWindowTest&)> setUp;
        // Builds the expected warning, since some texts hold paths from the test folders.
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
             // Takes away domains.ini from the program folder after a file is chosen, so only the
             // missing list can stop the job.
             std::filesystem::remove(t.program.file("domains.ini"));
         },
         [](ExtractionWindowTest& t) {
             return QStringLiteral("The file domains.ini was not found. Please reinstall the Orvane.\n\n") +
                    q(t.program.file("domains.ini")) + QStringLiteral(": No such file or directory");
         }},
        {"the folder no longer exists",
         [](ExtractionWindowTest& t) { t.chooseFolder(q(t.folder.file("gone"))); },
         [](ExtractionWindowTest& t) {
             // The folder path is shown with a trailing slash before the reason.
             return QStringLiteral("The directory ") + q(t.folder.file("gone")) +
                    QStringLiteral("/ cannot be listed: No such file or directory.\n\nPlease specify another "
                                   "directory.");
         }},
    };
    // All cases share one window, so each case's setup builds on what the earlier cases left
    // selected.
    openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp(*this);
        // A label text set by hand, to prove that a refused job does not touch the result label.
        child<QLabel>("resultLabel")->setText(QStringLiteral("kept"));
        workspace.script().clear();
        click("createButton");
        // Exactly one prompt, the warning, and no question comes before it.
        ASSERT_EQ(prompts().size(), 1u);
        EXPECT_EQ(prompts()[0].kind, Prompt::Kind::Message);
        EXPECT_EQ(prompts()[0].text, c.message(*this));
        EXPECT_EQ(prompts()[0].icon, MessageIcon::Warning);
        EXPECT_EQ(text("resultLabel"), QStringLiteral("kept"));
        expectIdle();
        // Restores domains.ini after every case, since the third case removes it and later cases
        // need it present.
        program.write("domains.ini", "com\r\n");
    }
}

TEST_F(ExtractionWindowTest, EscapeDuringAPassCancelsTheJobAndWritesNothing) {
    const std::string output = folder.write("Directory  - Extracted.txt", "old@example.com\r\n");
    folder.write("a.txt", "ann@example.com ann@example.com");
    folder.write("b.txt", "bob@mail.org");
    openWindow();
    chooseFolder(q(folder.path()));
    // Escape is tried once in each of the three stages the job runs through.
    for (const ExtractionStage stage :
         {ExtractionStage::Scanning, ExtractionStage::TestingDomains, ExtractionStage::DeletingDoubles}) {
        SCOPED_TRACE(static_cast<int>(stage));
        bool pressed = false;
        bool stepAfterPress = false;
        // On the first step of the target stage Escape is pressed; any step reported after that
        // counts as a failure.
        window->setStepListener([&](const StageInfo& info, std::uint64_t) {
            if (pressed) {
                stepAfterPress = true;
            } else if (info.stage == stage) {
                pressed = true;
                pressEscape();
            }
        });
        bool busyDuringBox = false;
        // Records whether the window is still disabled and the escape hint still visible while the
        // cancel message is open.
        workspace.script().onMessage(
            [&](const Prompt&) { busyDuringBox = !workspace.window().isEnabled() && shown("escapeHint"); });
        workspace.script().clear();
        // Yes to replacing the old list and Yes to the start question.
        workspace.script().answerYes().answerYes();
        click("createButton");
        // Releases the key after the job, so it is not held down in the next round.
        releaseEscape();
        workspace.script().onMessage({});

        EXPECT_TRUE(pressed);
        // The job has to notice the key at the next poll, before it reports another step.
        EXPECT_FALSE(stepAfterPress) << "stopped at the poll right after the key";
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(prompts().back().text, kCanceled);
        EXPECT_EQ(prompts().back().icon, MessageIcon::Warning);
        EXPECT_TRUE(busyDuringBox) << "the cancel is reported while the job is still busy";
        // The job scope must be finished once the cancel has been reported.
        EXPECT_FALSE(gui::JobScope::isRunning());
        EXPECT_EQ(text("resultLabel"), kCanceled);
        EXPECT_TRUE(text("resultDetailLabel").isEmpty());
        EXPECT_FALSE(shown("seeOutputQuestion"));
        // A cancelled job leaves the old list as it was.
        EXPECT_EQ(readFile(output), "old@example.com\r\n");
        expectIdle();
    }
    window->setStepListener({});

    // Escape pressed while the start question is open does not cancel the job then confirmed.
    workspace.script().clear();
    // The second Yes answers the start question; Escape is pressed and released while it is still
    // open.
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
    // b.txt goes away while the start question is open: it was listed, it cannot be opened. (The
    // job reads files ahead on other cores, so going away during an earlier file's scan is too late.)
    bool idleDuringBox = false;
    workspace.script().onMessage(
        [&](const Prompt&) { idleDuringBox = workspace.window().isEnabled() && !shown("escapeHint"); });
    // No list exists yet, so the start question is the only one asked, and b.txt is deleted before
    // it is answered.
    workspace.script().answerYes([&] { std::filesystem::remove(b); });
    click("createButton");
    workspace.script().onMessage({});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], QStringLiteral("File not found error. Aborting.\n\n") + q(b) +
                                 QStringLiteral(": No such file or directory"));
    EXPECT_EQ(prompts().back().icon, MessageIcon::Warning);
    EXPECT_TRUE(idleDuringBox) << "the frame is enabled before the message";
    // After this error both result labels are left empty.
    EXPECT_TRUE(text("resultLabel").isEmpty());
    EXPECT_TRUE(text("resultDetailLabel").isEmpty());
    // No partial list is written from the files read before the failure.
    EXPECT_FALSE(fileExists(folder.file("Directory  - Extracted.txt")));
    expectIdle();
}

TEST_F(ExtractionWindowTest, AListThatCannotBeWrittenIsReportedWithItsPathAndReason) {
    const std::string source = folder.write("in.txt", "ann@example.com");
    // A folder sitting at the output name makes writing the list fail.
    const std::string output = folder.folder("in - Extracted.txt"); // a folder stands in the way
    openWindow();
    chooseFile(source);
    click("createButton"); // refused before any question (none is scripted) and before the scan
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], QStringLiteral("The output file ") + q(output) +
                                 QStringLiteral(" could not be written: Is a directory.\n\nNo output file "
                                                "written; an existing file of that name is left as it was."));
    EXPECT_EQ(prompts().back().icon, MessageIcon::Warning);
    EXPECT_TRUE(text("resultLabel").isEmpty());
    EXPECT_FALSE(shown("seeOutputQuestion"));
    // The folder in the way is left in place.
    EXPECT_TRUE(std::filesystem::is_directory(output));
    expectIdle();
}

TEST_F(ExtractionWindowTest, AnUnreadableFileStopsTheWholeJob) {
    // Root can read the file despite its permissions, so this case cannot be tested as root.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root: a file without permissions can still be read";
    }
    folder.write("a.txt", "ann@example.com");
    const std::string b = folder.write("b.txt", "bob@mail.org");
    // b.txt stays in the listing but cannot be opened for reading.
    std::filesystem::permissions(b, std::filesystem::perms::none);
    openWindow();
    chooseFolder(q(folder.path()));
    workspace.script().answerYes();
    click("createButton");
    // Permissions are restored before any assertion can end the test early.
    std::filesystem::permissions(b, std::filesystem::perms::owner_all);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], QStringLiteral("File not found error. Aborting.\n\n") + q(b) +
                                 QStringLiteral(": Permission denied"));
    EXPECT_FALSE(fileExists(folder.file("Directory  - Extracted.txt")));
    expectIdle();
}

TEST_F(ExtractionWindowTest, AnOldSplitBesideTheNewListIsNotedOnceTheWindowIsIdle) {
    const std::string source = folder.write("in.txt", "ann@example.com");
    // A file with the list name plus _1 sits beside where the new list goes.
    folder.write("in - Extracted_1.txt", "old@example.com\r\n");
    openWindow();
    chooseFile(source);
    bool idleDuringNotice = false;
    workspace.script().onMessage([&](const Prompt&) {
        // The notice must come only after the status reads Idle., the window is enabled and its
        // height is back to the idle value.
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
    // The offer to show the output is still made after the notice.
    EXPECT_TRUE(shown("seeOutputQuestion"));
}

TEST_F(ExtractionWindowTest, WithSubfoldersEachFileIsNamedRelativeToTheChosenFolder) {
    folder.write("a.txt", "ann@example.com");
    folder.folder("sub");
    folder.write("sub/b.txt", "bob@mail.org");
    folder.folder("sub/deeper");
    folder.write("sub/deeper/c.txt", "carl@site.net");
    openWindow();
    ReadingOptions reading;
    reading.includeSubfolders = true;
    // Options are set on the window before the folder is chosen and the job started.
    window->setReadingOptions(reading);
    chooseFolder(q(folder.path()));
    std::vector<QString> perFile;
    window->setStepListener([&](const StageInfo& stage, std::uint64_t done) {
        // Step 0 of the scan comes at the start of each file, so the detail label is captured once
        // per file.
        if (stage.stage == ExtractionStage::Scanning && done == 0) {
            perFile.push_back(text("resultDetailLabel"));
        }
    });
    workspace.script().answerYes();
    click("createButton");
    window->setStepListener({});
    // Files are numbered in listing order, with paths relative to the chosen folder and using
    // forward slashes.
    EXPECT_EQ(perFile, (std::vector<QString>{QStringLiteral("Extracting a.txt   (1/3)"),
                                             QStringLiteral("Extracting sub/b.txt   (2/3)"),
                                             QStringLiteral("Extracting sub/deeper/c.txt   (3/3)")}));
    // The list keeps the order in which the files were read.
    EXPECT_EQ(readFile(folder.file("Directory  - Extracted.txt")),
              "ann@example.com\r\nbob@mail.org\r\ncarl@site.net\r\n");
    expectIdle();
}

// With "Keep only well-formed addresses" the end message, once the window is idle, counts what the
// check left out and saves it as CSV where the user says; an existing file only on Yes.
TEST_F(ExtractionWindowTest, TheStrictCheckOffersToSaveWhatItLeftOut) {
    const std::string source = folder.write("in.txt", "logo@2x.png ann@example.com Mary&Jane@example.org");
    const std::string csv = folder.file("left.csv");
    openWindow();
    ReadingOptions reading;
    reading.strictCheck = true;
    window->setReadingOptions(reading);
    chooseFile(source);
    // Yes to the start question, then the Save as CSV action, then the CSV path in the save
    // dialog.
    workspace.script().answerYes().chooseAction().chooseSaveFile(q(csv));
    click("createButton");
    EXPECT_EQ(readFile(folder.file("in - Extracted.txt")), "ann@example.com\r\n");
    const Prompt* offer = nullptr;
    const Prompt* dialog = nullptr;
    // Keeps the last action message and the last save dialog from the prompt log.
    for (const Prompt& prompt : prompts()) {
        offer = prompt.kind == Prompt::Kind::ActionMessage ? &prompt : offer;
        dialog = prompt.kind == Prompt::Kind::SaveFile ? &prompt : dialog;
    }
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->text, QStringLiteral("The strict check left out 2 candidate(s)."));
    EXPECT_EQ(offer->action, QStringLiteral("Save as CSV..."));
    ASSERT_NE(dialog, nullptr);
    // The save dialog suggests a name built from the list name with " - Left out.csv".
    EXPECT_EQ(dialog->folder, q(folder.file("in - Extracted - Left out.csv")));
    EXPECT_EQ(readFile(csv), "candidate,rule,file\r\nlogo@2x.png,file-name," + source +
                                 "\r\njane@example.org,cut-from-word," + source + "\r\n");
    expectIdle();

    // Again: the list is replaced on Yes, the CSV is kept on No; the list itself is never replaced.
    folder.write("left.csv", "keep\r\n");
    // Yes to replacing the list, Yes to start, the save action and path, then No to replacing the
    // CSV.
    workspace.script().answerYes().answerYes().chooseAction().chooseSaveFile(q(csv)).answerNo();
    click("createButton");
    EXPECT_EQ(readFile(csv), "keep\r\n");
    workspace.script().clear();
    // Choosing the new list itself as the CSV target is refused with a message.
    workspace.script().answerYes().answerYes().chooseAction().chooseSaveFile(
        q(folder.file("in - Extracted.txt")));
    click("createButton");
    EXPECT_EQ(messages().back(), QStringLiteral("The left-out candidates cannot replace the list file ") +
                                     q(folder.file("in - Extracted.txt")) + QStringLiteral(" itself."));
    EXPECT_EQ(readFile(folder.file("in - Extracted.txt")), "ann@example.com\r\n");

    // Without the strict check no such message comes.
    window->setReadingOptions(ReadingOptions{});
    workspace.script().clear();
    workspace.script().answerYes().answerYes();
    click("createButton");
    // With the strict check off, no prompt of the action kind may appear.
    for (const Prompt& prompt : prompts()) {
        EXPECT_NE(prompt.kind, Prompt::Kind::ActionMessage);
    }
}

} // namespace
} // namespace orvane::test
