// The window side of the List manager's four operations: viewer check, validation, confirmation,
// busy state, the status texts in order, the progress bar, Escape, the closing texts, the reloaded
// action list, and the split's files with the question whether to see them.

#include "list_manager_fixture.h"

#include "engine/lists/list_operations.h"
#include "gui/viewer/list_viewer_window.h"

#include <QComboBox>
#include <QMdiArea>
#include <QProgressBar>

#include <algorithm>
#include <filesystem>

namespace orvane::test {
namespace {

using gui::ListViewerWindow;

// Closing texts the status line keeps after each operation ends. kCanceled serves both as the
// final status text and as the text of the Escape message.
const QString kCanceled = QStringLiteral("Canceled by user.");
const QString kPurgeClosing = QStringLiteral("Finished deleting referenced e-mail addresses.");
const QString kMergeClosing = QStringLiteral("Finished merging files.");
const QString kReformatClosing = QStringLiteral("Finished.");
const QString kSeeSplit = QStringLiteral("Do you wish to see the splitted output files?");

std::string lines(int count, const char* prefix = "e") {
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
        bytes += prefix + std::to_string(i) + "@x.com\r\n";
    }
    return bytes;
}

// Counts '\n' bytes, so each CRLF line counts once and a last line without a line break is not
// counted.
std::size_t lineCount(const std::string& path) {
    const std::string bytes = readFile(path);
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// Adds a recorder on the status line and a flag showing whether the busy state held at every
// painted text. Both are reset by apply().
class OperationsTest : public ListManagerFixture {
protected:
    // The base fixture is constructed before this member, so the manager window already exists and
    // child() finds its statusLine.
    OperationsTest() : status(child<QLabel>("statusLine")) {
        // Every text but the closing one is shown while the job runs.
        status.onShown = [this](const QString& shownText) {
            // The closing text is painted after the job has ended, when the hint is hidden and the
            // frame is enabled again, so it is left out of the busy check.
            if (shownText.startsWith(QStringLiteral("Finished"))) {
                return;
            }
            // ANDed on every paint, so a single text shown without the hint, with the frame
            // enabled or without "Working..." leaves the flag false until the next apply().
            busyWhileShown = busyWhileShown && child("escapeHint")->isVisible() &&
                             !workspace.window().isEnabled() &&
                             workspace.statusText() == QStringLiteral("Working...");
        };
    }

    // "Apply changes", answering the confirmation Yes; returns the status texts shown meanwhile.
    std::vector<QString> apply() {
        // Cleared before the click, so the returned texts hold only this run. The first entry is
        // the text the label showed before the job began.
        status.texts.clear();
        busyWhileShown = true;
        // Queued before the click so that the confirmation is answered Yes. The whole job runs
        // inside click(), which is why the texts can be returned right after it.
        script().answerYes();
        click("applyButton");
        return status.texts;
    }

    // The separator the operations write: nullptr for one per line, else ";" or ",".
    void writeWith(const char* separator) {
        // A null separator selects one entry per line. Otherwise the combo's text is set first,
        // then the separator option is chosen.
        if (separator == nullptr) {
            choose("onePerLineOption");
            return;
        }
        child<QComboBox>("separatorList")->setCurrentText(QLatin1String(separator));
        choose("useSeparatorOption");
    }

    // The window at rest after an operation.
    void expectAtRest() {
        // Checks the idle state a finished, refused or cancelled operation must all return to:
        // hint and progress bar hidden, frame enabled, the frame's status "Idle.", and no JobScope
        // running.
        EXPECT_TRUE(child("escapeHint")->isHidden());
        EXPECT_TRUE(child("progressBar")->isHidden());
        EXPECT_TRUE(workspace.window().isEnabled());
        EXPECT_EQ(workspace.statusText(), QStringLiteral("Idle."));
        EXPECT_FALSE(gui::JobScope::isRunning());
    }

    // Declared before busyWhileShown. Its callback reads that flag only on paints that happen
    // after construction.
    PaintedTexts status;
    bool busyWhileShown = true;
};

TEST_F(OperationsTest, PurgeShowsEachStageAndRewritesTheActionListInLowerCase) {
    const std::string action =
        list("action", "B@x.com\r\nd@x.com\r\na@x.com\r\nc@x.com\r\nD@x.com\r\nA@X.COM\r\n");
    const std::string reference = list("reference", "a@x.com\r\nb@X.com\r\n");
    loadAction(action);
    loadReference(reference);
    script().clear();

    int progressMaximum = 0;
    int progressValue = 0;
    // Keeps the busy check by calling the previous callback first, then adds the checks for this
    // test.
    status.onShown = [&, busy = status.onShown](const QString& text) {
        busy(text);
        if (text == QStringLiteral("Saving action list...")) {
            // The window stays while its job runs.
            qobject_cast<QMdiSubWindow*>(manager->parentWidget())->close();
        }
        if (text.startsWith(QStringLiteral("Purging"))) {
            // Read while a Purging text is painted. The maximum is the 6 action entries and the
            // value reaches 6 by the last item.
            progressMaximum = child<QProgressBar>("progressBar")->maximum();
            progressValue = child<QProgressBar>("progressBar")->value();
            EXPECT_TRUE(child("progressBar")->isVisible());
        }
    };
    const std::vector<QString> shownTexts = apply();
    EXPECT_EQ(shownTexts, (std::vector<QString>{
                              QStringLiteral("Loading e-mail addresses from action list... 1"),
                              QStringLiteral("Loading e-mail addresses from action list... 6"),
                              QStringLiteral("Loading e-mail addresses from reference list... 1"),
                              QStringLiteral("Loading e-mail addresses from reference list... 2"),
                              QStringLiteral("Purging double e-mail addresses found... item #1 of 6."),
                              QStringLiteral("Purging double e-mail addresses found... item #6 of 6."),
                              QStringLiteral("Backing up original file..."),
                              QStringLiteral("Saving action list..."),
                              QStringLiteral("Loading new action list file..."),
                              kPurgeClosing,
                          }));
    EXPECT_TRUE(busyWhileShown) << "the hint, the disabled frame and \"Working...\" while it ran";
    // Lets any deferred close take effect before the sub-windows are counted.
    QApplication::processEvents();
    ASSERT_EQ(workspace.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(progressMaximum, 6);
    EXPECT_EQ(progressValue, 6);
    ASSERT_EQ(script().prompts().size(), 1u);
    EXPECT_EQ(script().prompts()[0].text,
              QStringLiteral("Orvane will now start purging the action list of e-mail addresses\n"
                             "found in the reference list with the desired options. Proceed?"));

    // Letter case does not matter; entries not in the reference stay, twice if twice, in order.
    EXPECT_EQ(readFile(action), "d@x.com\r\nc@x.com\r\nd@x.com\r\n");
    // The backup takes the action file's name with .bak and holds its original bytes unchanged,
    // case included.
    EXPECT_EQ(readFile(folder.file("action - Extracted.bak")),
              "B@x.com\r\nd@x.com\r\na@x.com\r\nc@x.com\r\nD@x.com\r\nA@X.COM\r\n");
    // The list view shows entries sorted, so the file's d, c, d appears as c, d, d.
    EXPECT_EQ(shown("actionList"), (std::vector<QString>{QStringLiteral("c@x.com"), QStringLiteral("d@x.com"),
                                                         QStringLiteral("d@x.com")}));
    EXPECT_EQ(text("actionCount"), QStringLiteral("3 entries in database:"));
    EXPECT_EQ(text("actionSeparator"), QStringLiteral("List separator: one per line"));
    EXPECT_EQ(readFile(reference), "a@x.com\r\nb@X.com\r\n");
    EXPECT_EQ(shown("referenceList").size(), 2u);
    EXPECT_EQ(text("statusLine"), kPurgeClosing);
    expectAtRest();
}

// Each case either stops at a message (icon None) or has the confirmation answered No. Either way
// nothing is written, and each case expects its own closing text on the status line.
TEST_F(OperationsTest, RefusalsAndTheAnswerNoLeaveEverythingAndShowTheirClosingText) {
    struct Case {
        const char* name;
        const char* option;
        bool withReference;
        const char* maximum;
        std::optional<QString> message; // else the confirmation is answered No
        QString closing;
    };
    // Purge and merge need a reference list; reformat and split do not, and split is checked on
    // its maximum field instead.
    const QString selectReference = QStringLiteral("Please select a reference file list.");
    const Case cases[] = {
        {"purge, no reference", "purgeOption", false, "", selectReference, kPurgeClosing},
        {"merge, no reference", "mergeOption", false, "", selectReference, kMergeClosing},
        {"purge, No", "purgeOption", true, "", std::nullopt, kPurgeClosing},
        {"merge, No", "mergeOption", true, "", std::nullopt, kMergeClosing},
        {"reformat, No", "reformatOption", false, "", std::nullopt, kReformatClosing},
        {"split, No", "splitOption", false, "2", std::nullopt, QStringLiteral("Idle.")},
        {"split, no maximum", "splitOption", false, "",
         QStringLiteral("Please select how many maximum e-mails per list you desire."),
         QStringLiteral("Idle.")},
        {"split, not a number", "splitOption", false, "1x",
         QStringLiteral("The maximum number of e-mails per listing has to be a whole number of at least 1."),
         QStringLiteral("Idle.")},
        {"split, zero", "splitOption", false, "0",
         QStringLiteral("The maximum number of e-mails per listing has to be a whole number of at least 1."),
         QStringLiteral("Idle.")},
    };
    // All cases share these two files, so each check also shows that earlier cases left them as
    // they were.
    const std::string action = list("action", "B\r\na\r\nc\r\n");
    const std::string reference = list("reference", "a\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadAction(action);
        if (c.withReference) {
            loadReference(reference);
        } else {
            // Unloaded explicitly because an earlier case may have loaded the reference list.
            manager->unloadList(gui::ListManagerWindow::Side::Reference);
        }
        choose(c.option);
        child<QLineEdit>("maximumField")->setText(QLatin1String(c.maximum));
        // Set to a marker so the check can tell whether the operation wrote its closing text or
        // left the line alone. Split's "Idle." cases show it is rewritten there too.
        child<QLabel>("statusLine")->setText(QStringLiteral("before"));
        script().clear();
        // The No answer is queued only when no message is expected, since a refusal ends before
        // the confirmation.
        if (!c.message) {
            script().answerNo();
        }
        click("applyButton");
        if (c.message) {
            EXPECT_EQ(messages(), std::vector<QString>{*c.message});
            EXPECT_EQ(lastPrompt().icon, MessageIcon::None);
        } else {
            EXPECT_TRUE(messages().empty());
        }
        EXPECT_EQ(text("statusLine"), c.closing);
        EXPECT_EQ(readFile(action), "B\r\na\r\nc\r\n");
        // Neither a backup nor a first split file appears, for any operation.
        EXPECT_FALSE(fileExists(folder.file("action - Extracted.bak")));
        EXPECT_FALSE(fileExists(folder.file("action - Extracted_1.txt")));
        EXPECT_EQ(shown("actionList").size(), 3u);
        expectAtRest();
    }
}

TEST_F(OperationsTest, AViewerHoldingTheActionListStopsTheOperationBeforeAnything) {
    const std::string action = list("action", "B\r\na\r\n");
    const std::string reference = list("reference", "a\r\n");
    loadAction(action);
    loadReference(reference);
    // The action file is held by a filled viewer. A second, empty viewer opened after it becomes
    // the active sub-window, so bringing the holding viewer forward can be seen.
    ListViewerWindow* viewer = ListViewerWindow::openFilled(workspace, q(action), kViewerListCapacity,
                                                            ListViewerWindow::EmptyListTest::Apply)
                                   .viewer;
    ListViewerWindow::open(workspace);
    child<QLabel>("statusLine")->setText(QStringLiteral("before"));
    // The viewer holding the file is in front while the message is shown.
    QWidget* inFront = nullptr;
    // Records which sub-window is active at the moment the message is shown.
    script().onMessage([&](const Prompt&) { inFront = workspace.mdiArea()->activeSubWindow()->widget(); });
    for (const char* option : {"purgeOption", "mergeOption", "splitOption", "reformatOption"}) {
        SCOPED_TRACE(option);
        choose(option);
        // Split gets a valid maximum so that the viewer message, not a maximum message, is what
        // every operation must show.
        child<QLineEdit>("maximumField")->setText(QStringLiteral("1"));
        script().clear();
        click("applyButton");
        EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral(
                                  "The file that you are trying to modify is open in a List Viewer."
                                  "\n\nClose the ListViewer and request the changes again.")});
        EXPECT_EQ(lastPrompt().icon, MessageIcon::Warning);
        EXPECT_EQ(inFront, viewer);
        // After the message the manager is active again, and the status line still shows the
        // marker, so the job never started.
        EXPECT_EQ(workspace.mdiArea()->activeSubWindow()->widget(), manager) << "back where the user asked";
        EXPECT_EQ(text("statusLine"), QStringLiteral("before"));
        EXPECT_EQ(readFile(action), "B\r\na\r\n");
        EXPECT_FALSE(fileExists(folder.file("action - Extracted_1.txt")));
        expectAtRest();
    }
    // Removes the hook so later messages do not read the active sub-window.
    script().onMessage({});

    // The reference list in a viewer is no reason to refuse.
    viewer->done();
    ListViewerWindow::openFilled(workspace, q(reference), kViewerListCapacity,
                                 ListViewerWindow::EmptyListTest::Apply);
    choose("purgeOption");
    script().clear();
    apply();
    EXPECT_TRUE(messages().empty());
    // Worked case: the action list B, a purged of reference a leaves B, written in lower case as
    // b.
    EXPECT_EQ(readFile(action), "b\r\n");
}

TEST_F(OperationsTest, EscapeStopsTheOperationAndLeavesTheFilesAsTheyWere) {
    struct Case {
        const char* name;
        const char* option;
        bool deleteDoubles;
        // Each case cancels at a different stage. Merge and reformat reach a purge stage only
        // while "Delete doubles" is checked.
        const char* pressAt; // Escape is pressed when a status text beginning with this appears
    };
    const Case cases[] = {
        {"reformat while loading, no doubles purge", "reformatOption", false,
         "Loading e-mail addresses from action list"},
        {"purge while loading the reference", "purgeOption", true,
         "Loading e-mail addresses from reference list"},
        {"purge while purging", "purgeOption", true, "Purging double e-mail addresses found"},
        {"merge while purging doubles", "mergeOption", true, "Purging double e-mail addresses found"},
        {"reformat while purging doubles", "reformatOption", true, "Purging double e-mail addresses..."},
    };
    const std::string before = "B\r\na\r\nb\r\nc\r\n";
    const std::string action = list("action", before);
    const std::string reference = list("reference", "a\r\n");
    // An existing backup whose text must survive every cancelled run, so a cancel never replaces
    // it.
    const std::string backup = folder.write("action - Extracted.bak", "older backup");
    loadAction(action);
    loadReference(reference);
    bool pressed = false; // outlives the loop: the recorder calls back on later paints too
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.option);
        child<QCheckBox>("deleteDoublesOption")->setChecked(c.deleteDoubles);
        script().clear();
        pressed = false;
        // pressAt is copied into the callback, while pressed is shared by reference. Escape is
        // sent from inside the paint, which happens while the job runs.
        status.onShown = [&, pressAt = c.pressAt](const QString& shownText) {
            if (!pressed && shownText.startsWith(QLatin1String(pressAt))) {
                pressed = true;
                pressEscape();
            }
        };
        const std::vector<QString> shownTexts = apply();
        // Sent after the job so the key is not left pressed for the next case.
        releaseEscape();
        ASSERT_TRUE(pressed);
        ASSERT_EQ(messages(), std::vector<QString>{kCanceled});
        EXPECT_EQ(lastPrompt().icon, MessageIcon::Warning);
        // The cancel text is the last one painted and stays on the status line; it is also shown
        // as a warning message.
        EXPECT_EQ(shownTexts.back(), kCanceled);
        EXPECT_EQ(text("statusLine"), kCanceled);
        EXPECT_EQ(readFile(action), before);
        EXPECT_EQ(readFile(backup), "older backup");
        // The reloaded list still has all 4 entries, so a cancelled job also leaves the window's
        // list unchanged.
        EXPECT_EQ(shown("actionList").size(), 4u);
        EXPECT_EQ(text("actionCount"), QStringLiteral("4 entries in database:"));
        expectAtRest();
    }

    // Escape pressed while the confirmation is open does not count: the operation runs to its end.
    status.onShown = nullptr;
    choose("reformatOption");
    script().clear();
    // The callback runs while the confirmation is open, before the job starts.
    script().answerYes([this] {
        pressEscape();
        releaseEscape();
    });
    click("applyButton");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(text("statusLine"), kReformatClosing);
    // Worked case: reformat with "Delete doubles" still checked from the last case turns B, a, b,
    // c into b, a, c.
    EXPECT_EQ(readFile(action), "b\r\na\r\nc\r\n");
}

TEST_F(OperationsTest, TheBackupReplacesAnOlderOneOnlyWhenAskedFor) {
    const std::string action = list("action", "B\r\nb\r\n");
    // An older backup checks whether the unchecked backup option leaves it untouched.
    const std::string backup = folder.write("action - Extracted.bak", "older backup");
    loadAction(action);
    choose("reformatOption");
    child<QCheckBox>("backupOption")->setChecked(false);
    apply();
    EXPECT_EQ(readFile(backup), "older backup");
    EXPECT_EQ(readFile(action), "b\r\n");

    // The action file is rewritten on disk between the runs; the second reformat works from that
    // content and backs it up.
    folder.write("action - Extracted.txt", "C\r\nc\r\nd\r\n");
    child<QCheckBox>("backupOption")->setChecked(true);
    apply();
    EXPECT_EQ(readFile(backup), "C\r\nc\r\nd\r\n");
    // Worked case: C, c, d reformats to c, d, and the count label shows the reloaded 2 entries.
    EXPECT_EQ(readFile(action), "c\r\nd\r\n");
    EXPECT_EQ(text("actionCount"), QStringLiteral("2 entries in database:"));
}

TEST_F(OperationsTest, PurgingEveryEntryLeavesOneBlankEntry) {
    struct Case {
        const char* separator;
        std::string saved;
    };
    // One case per separator. One per line saves an empty file, and a separator saves a single
    // CRLF.
    const Case cases[] = {{nullptr, ""}, {";", "\r\n"}};
    const std::string reference = list("reference", "A@x.com\r\nb@x.com\r\n");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.separator == nullptr ? "one per line" : c.separator);
        // Fresh names action1, action2 per case keep every run on its own file.
        const std::string action = list("action" + std::to_string(++n), "a@x.com\r\nB@X.com\r\na@x.com\r\n");
        loadAction(action);
        loadReference(reference);
        writeWith(c.separator);
        apply();
        EXPECT_EQ(readFile(action), c.saved);
        // Whatever the saved form, the reloaded list holds a single empty entry, counted as 1.
        EXPECT_EQ(shown("actionList"), std::vector<QString>{QString()});
        EXPECT_EQ(text("actionCount"), QStringLiteral("1 entries in database:"));
        EXPECT_EQ(text("actionPath"), q(action));
        EXPECT_EQ(text("statusLine"), kPurgeClosing);
    }
}

// Merge appends the reference entries after the action entries and lowercases the action entries:
// A, b becomes a, b.
TEST_F(OperationsTest, MergeAppendsTheReferenceListAndRemovesLaterDoublesWhenAsked) {
    struct Case {
        const char* name;
        std::string reference;
        bool deleteDoubles;
        std::string merged;
    };
    // In "reference case kept" B stays beside b even with doubles removed. In "one-line reference"
    // c; b; d gives a, b, c, b, d, and the later b goes.
    const Case cases[] = {
        {"doubles removed", "b\r\nc\r\n", true, "a\r\nb\r\nc\r\n"},
        {"doubles kept", "b\r\nc\r\n", false, "a\r\nb\r\nb\r\nc\r\n"},
        {"reference case kept", "B\r\nc\r\n", true, "a\r\nb\r\nB\r\nc\r\n"},
        {"one-line reference", "c; b; d; \r\n", true, "a\r\nb\r\nc\r\nd\r\n"},
    };
    int n = 0;
    bool progressShown = false; // outlives the loop: the recorder calls back on later paints too
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string action = list("action" + std::to_string(++n), "A\r\nb\r\n");
        loadAction(action);
        loadReference(list("reference" + std::to_string(n), c.reference));
        choose("mergeOption");
        child<QCheckBox>("deleteDoublesOption")->setChecked(c.deleteDoubles);
        progressShown = false;
        status.onShown = [&](const QString&) {
            // Latches true once any paint finds the progress bar visible, which happens only when
            // a doubles purge runs.
            progressShown = progressShown || child("progressBar")->isVisible();
        };
        const std::vector<QString> shownTexts = apply();
        EXPECT_EQ(readFile(action), c.merged);
        EXPECT_EQ(text("statusLine"), kMergeClosing);
        EXPECT_EQ(
            lastPrompt().text,
            QStringLiteral("Orvane will now start merging the lists\nwith the desired options. Proceed?"));
        // The reference count goes on from the action count; the doubles purge counts the whole table.
        EXPECT_NE(std::find(shownTexts.begin(), shownTexts.end(),
                            QStringLiteral("Loading e-mail addresses from reference list... 3")),
                  shownTexts.end());
        // Entries in the merged table: 2 action entries plus 3 for the one-line reference (11
        // bytes) or 2 for the others (5 or 6 bytes). So "doubles removed" expects "item #4 of 4."
        const std::size_t total = 2 + (c.reference.size() > 10 ? 3 : 2);
        const QString lastItem =
            QStringLiteral("Purging double e-mail addresses found... item #%1 of %1.").arg(total);
        EXPECT_EQ(std::find(shownTexts.begin(), shownTexts.end(), lastItem) != shownTexts.end(),
                  c.deleteDoubles);
        EXPECT_EQ(progressShown, c.deleteDoubles);
        expectAtRest();
    }
}

// The action list shown is the file as the window loaded it, or as its own operation saved it:
// "Delete item(s)" rewrites it only while it is still so. Changed behind the window's back (a merge
// by orvane-cli), nothing is written and the user is asked to load it again.
TEST_F(OperationsTest, DeleteItemsLeavesAnActionListChangedSinceItWasLoaded) {
    // After the merge the file holds b, a, c, and the view shows it sorted as a, b, c.
    const std::string action = list("action", "b\r\na\r\n");
    loadAction(action);
    loadReference(list("reference", "c\r\n"));
    choose("mergeOption");
    apply();
    ASSERT_EQ(readFile(action), "b\r\na\r\nc\r\n");
    // After its own merge the window holds the saved file: the deletion goes through.
    select({0});
    script().clear();
    script().answerYes();
    click("deleteItemsButton");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(readFile(action), "b\r\nc\r\n");

    const std::string other = folder.write("other.txt", "d\r\n");
    ListOperationObserver quiet;
    // The engine merges directly on disk, bypassing the window, so the file no longer matches what
    // the window last loaded or saved.
    ASSERT_EQ(mergeLists(action, other, ListOperationOptions{}, quiet).outcome, ListOperationOutcome::Done);
    const std::vector<QString> before = shown("actionList");
    select({0});
    script().clear();
    script().answerYes();
    click("deleteItemsButton");
    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral("Cannot rewrite ") + q(action) +
                                               QStringLiteral(": the file changed since it was opened; load "
                                                              "it again and repeat the change")});
    // The file keeps the engine's merge result, and the view keeps the rows it showed before the
    // click.
    EXPECT_EQ(readFile(action), "b\r\nc\r\nd\r\n");
    EXPECT_EQ(shown("actionList"), before);
}

TEST_F(OperationsTest, ReformatRewritesInTheChosenSeparator) {
    struct Case {
        const char* name;
        std::string before;
        const char* separator;
        bool deleteDoubles;
        std::string after;
        const char* label;
    };
    const Case cases[] = {
        {"lines to comma", "B@x.com\r\na@x.com\r\nb@x.com\r\n", ",", true, "b@x.com, a@x.com, \r\n",
         "List separator: comma"},
        {"one line to lines", "A; b; \r\n", nullptr, true, "a\r\nb\r\n", "List separator: one per line"},
        {"same separator, doubles kept", "B\r\nA\r\nb\r\n", nullptr, false, "b\r\na\r\nb\r\n",
         "List separator: one per line"},
        {"three cases of one address", "X@y.com; a; x@Y.com; X@Y.COM; \r\n", ";", true, "x@y.com; a; \r\n",
         "List separator: semicolon"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string action = list("action" + std::to_string(++n), c.before);
        loadAction(action);
        choose("reformatOption");
        writeWith(c.separator);
        child<QCheckBox>("deleteDoublesOption")->setChecked(c.deleteDoubles);
        const std::vector<QString> shownTexts = apply();
        EXPECT_EQ(readFile(action), c.after);
        EXPECT_EQ(text("actionSeparator"), QLatin1String(c.label));
        EXPECT_EQ(text("statusLine"), kReformatClosing);
        // Reformat's purge stage shows one text with no item numbers, and only when doubles are
        // deleted.
        const auto purging = std::count(shownTexts.begin(), shownTexts.end(),
                                        QStringLiteral("Purging double e-mail addresses..."));
        EXPECT_EQ(purging, c.deleteDoubles ? 1 : 0);
        EXPECT_TRUE(std::none_of(shownTexts.begin(), shownTexts.end(),
                                 [](const QString& t) { return t.contains(QStringLiteral("item #")); }));
    }
}

TEST_F(OperationsTest, SplitNumbersItsFilesByTheCountOfFiles) {
    struct Case {
        int entries;
        int maximum;
        std::vector<std::string> endings;
        std::size_t lastLines;
    };
    // Cases pin the file names. 25 entries by 10 give _1 to _3 with 5 lines last, 100 by 10 give
    // _01 to _10, 90 by 10 give _01 to _09, and 3 by 1 give _1 to _3.
    const Case cases[] = {
        {25, 10, {"_1", "_2", "_3"}, 5},
        {100, 10, {"_01", "_02", "_03", "_04", "_05", "_06", "_07", "_08", "_09", "_10"}, 10},
        {90, 10, {"_01", "_02", "_03", "_04", "_05", "_06", "_07", "_08", "_09"}, 10},
        {3, 1, {"_1", "_2", "_3"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + "/" + std::to_string(c.maximum));
        // A folder for each case, so the listing below sees only this case's files.
        TempFolder own;
        const std::string action = own.write("list - Extracted.txt", lines(c.entries, "Mixed"));
        loadAction(action);
        choose("splitOption");
        child<QLineEdit>("maximumField")->setText(QString::number(c.maximum));
        const std::vector<QString> shownTexts = apply();
        EXPECT_EQ(
            lastPrompt().text,
            QStringLiteral(
                "Orvane will now start splitting the action file list\nwith the desired options. Proceed?"));

        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(own.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected{"list - Extracted.txt"};
        for (const std::string& ending : c.endings) {
            expected.push_back("list - Extracted" + ending + ".txt");
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        EXPECT_EQ(lineCount(own.file("list - Extracted" + c.endings.front() + ".txt")),
                  std::size_t(c.maximum));
        EXPECT_EQ(lineCount(own.file("list - Extracted" + c.endings.back() + ".txt")), c.lastLines);
        // The first split file begins with the first entry in its original case.
        EXPECT_EQ(readFile(own.file("list - Extracted" + c.endings.front() + ".txt")).substr(0, 11),
                  "Mixed1@x.co");
        // The action file itself is left as it was by a split.
        EXPECT_EQ(readFile(action), lines(c.entries, "Mixed"));

        // Split shows no loading count; it shows the first file at once and ends with its question.
        ASSERT_GE(shownTexts.size(), 3u);
        // The first paint after apply() still shows "Idle.", the text from before the job.
        EXPECT_EQ(shownTexts.front(), QStringLiteral("Idle."));
        EXPECT_EQ(shownTexts[1], QStringLiteral("Building 1 separate e-mail lists..."));
        EXPECT_EQ(shownTexts.back(), kSeeSplit);
        EXPECT_TRUE(child("seeSplitYesButton")->isVisible());
        EXPECT_TRUE(child("seeSplitNoButton")->isVisible());
        // The window's action list keeps every entry after the split.
        EXPECT_EQ(shown("actionList").size(), std::size_t(c.entries));
        expectAtRest();
    }
}

TEST_F(OperationsTest, SplitRefusesAMaximumNotBelowTheCountAndWritesNothing) {
    const std::string action = list("list", lines(10));
    loadAction(action);
    choose("splitOption");
    // 10 entries with a maximum of 10 or 20 would give a single file, so both are refused.
    for (const char* maximum : {"10", "20"}) {
        SCOPED_TRACE(maximum);
        child<QLineEdit>("maximumField")->setText(QLatin1String(maximum));
        script().clear();
        apply();
        EXPECT_EQ(messages(),
                  std::vector<QString>{QStringLiteral(
                      "The number of e-mails per listing that you have specified is bigger or equal to\n"
                      "the number of items in the action list. No split list can therefore be built.")});
        EXPECT_EQ(lastPrompt().icon, MessageIcon::Warning);
        EXPECT_FALSE(fileExists(folder.file("list - Extracted_1.txt")));
        EXPECT_EQ(text("statusLine"), QStringLiteral("Idle."));
        EXPECT_TRUE(child("seeSplitYesButton")->isHidden());
        expectAtRest();
    }
}

TEST_F(OperationsTest, AnOldSplitIsReplacedOnlyWhenTheUserAgrees) {
    const std::string action = list("list", "a; b; c; \r\n");
    // Two earlier files matching the split's name pattern, one numbered and one not ending in
    // .txt.
    const std::string oldNumbered = folder.write("list - Extracted_7.txt", "old\r\n");
    const std::string oldOther = folder.write("list - Extracted_notes.doc", "old");
    loadAction(action);
    choose("splitOption");
    writeWith(";");
    child<QLineEdit>("maximumField")->setText(QStringLiteral("2"));
    const QString question =
        QStringLiteral("A split of the action file already exists in this directory.\nOverwrite?");

    script().clear();
    // Yes to the confirmation, then No to overwriting: nothing is written and the window ends
    // idle.
    script().answerYes().answerNo();
    click("applyButton");
    EXPECT_EQ(lastPrompt().text, question);
    EXPECT_TRUE(fileExists(oldNumbered));
    EXPECT_TRUE(fileExists(oldOther));
    EXPECT_FALSE(fileExists(folder.file("list - Extracted_1.txt")));
    EXPECT_EQ(text("statusLine"), QStringLiteral("Idle."));
    EXPECT_TRUE(child("seeSplitYesButton")->isHidden());
    expectAtRest();

    // With both answered Yes, both old files are removed before the new split is written.
    script().answerYes().answerYes();
    click("applyButton");
    EXPECT_FALSE(fileExists(oldNumbered));
    EXPECT_FALSE(fileExists(oldOther));
    // Worked case: a; b; c; split by 2 in semicolon form gives "a; b; " and "c; ".
    EXPECT_EQ(readFile(folder.file("list - Extracted_1.txt")), "a; b; \r\n");
    EXPECT_EQ(readFile(folder.file("list - Extracted_2.txt")), "c; \r\n");
    EXPECT_EQ(readFile(action), "a; b; c; \r\n");
    EXPECT_EQ(text("statusLine"), kSeeSplit);
}

TEST_F(OperationsTest, AfterASplitYesOpensTheChosenFilesInNewViewersAndNoEndsThePrompt) {
    // Five entries by 2 give three split files; _2 holds entries 3 and 4.
    const std::string action = list("list", lines(5));
    loadAction(action);
    choose("splitOption");
    child<QLineEdit>("maximumField")->setText(QStringLiteral("2"));
    apply();
    const std::string second = folder.file("list - Extracted_2.txt");
    const std::string empty = folder.write("list - Extracted_9.txt", "\r\n");

    script().clear();
    // The three file answers are consumed in order by the three clicks on "Yes" below.
    script().chooseFile(q(second)).cancelFile().chooseFile(q(empty));
    click("seeSplitYesButton");
    const Prompt& dialog = script().prompts().front();
    EXPECT_EQ(dialog.text, QStringLiteral("Open Orvane split list file"));
    // The filter pairs a description with the pattern after the bar, limited to this list's split
    // files.
    EXPECT_EQ(dialog.filter, QStringLiteral("Orvane split list files (*.txt*)|list - Extracted_*.txt*"));
    EXPECT_EQ(dialog.folder, q(folder.path()));
    auto* viewer = qobject_cast<ListViewerWindow*>(workspace.mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->heldPath(), q(second));
    EXPECT_EQ(viewer->findChild<QLabel*>(QStringLiteral("countLabel"))->text(),
              QStringLiteral("2 entries in database:"));

    // A cancelled file choice opens nothing and keeps the question with both buttons.
    click("seeSplitYesButton"); // cancelled: the prompt stays
    EXPECT_EQ(text("statusLine"), kSeeSplit);
    EXPECT_TRUE(child("seeSplitYesButton")->isVisible());
    EXPECT_TRUE(child("seeSplitNoButton")->isVisible());

    click("seeSplitYesButton"); // an empty split file: the message, and a viewer with no entries
    EXPECT_EQ(messages(),
              std::vector<QString>{QStringLiteral(
                  "The database selected is empty. This file has not been generated by the Orvane.")});
    // The manager plus one viewer for each opened file; the empty file still gets a viewer.
    EXPECT_EQ(workspace.mdiArea()->subWindowList().size(), 3);
    EXPECT_EQ(workspace.statusText(), QStringLiteral("Idle."));

    // "No" ends the question, returning the status line to "Idle." and hiding both buttons.
    click("seeSplitNoButton");
    EXPECT_EQ(text("statusLine"), QStringLiteral("Idle."));
    EXPECT_TRUE(child("seeSplitYesButton")->isHidden());
    EXPECT_TRUE(child("seeSplitNoButton")->isHidden());

    // The file dialog keeps the folder "Yes" gave it.
    script().clear();
    // The load dialog is cancelled so only the folder it was offered is recorded.
    script().cancelFile();
    click("loadActionButton");
    EXPECT_EQ(lastPrompt().folder, q(folder.path()));
}

TEST_F(OperationsTest, AFileFailureIsNamedAndLeavesFilesAndWindowAsTheyWere) {
    const std::string action = list("action", "B\r\na\r\n");
    loadAction(action);
    choose("reformatOption");

    // The backup cannot be written: a folder stands in its place.
    const std::string backup = folder.folder("action - Extracted.bak");
    script().clear();
    apply();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].contains(q(backup))) << messages()[0].toStdString();
    EXPECT_EQ(lastPrompt().icon, MessageIcon::Warning);
    EXPECT_EQ(readFile(action), "B\r\na\r\n");
    EXPECT_EQ(text("statusLine"), QStringLiteral("Idle."));
    // The list is unchanged and still shows the loaded entries sorted: a before B.
    EXPECT_EQ(shown("actionList"), (std::vector<QString>{QStringLiteral("a"), QStringLiteral("B")}));
    expectAtRest();

    // The action file is gone.
    std::filesystem::remove(action);
    script().clear();
    apply();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Cannot read the action list file ") + q(action)))
        << messages()[0].toStdString();
    EXPECT_FALSE(fileExists(action));
    // The path label keeps the missing file's path, and the operation creates no new file.
    EXPECT_EQ(text("actionPath"), q(action));
    expectAtRest();
}

} // namespace
} // namespace orvane::test
