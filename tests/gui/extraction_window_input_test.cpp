/*
 * Drives the extraction window through the keyboard, drag and drop, a long source path, viewer
 * placement and the reading options, and checks what each one changes in the window and in the job
 * request. ExtractionInputTest adds three helpers to the shared fixture. One shows and activates
 * the frame so that key clicks reach the focused widget. One walks the focus with Tab, bounded so
 * it always ends. One sends the drag-enter and drop events by hand and reports whether each was
 * accepted. Tests that press keys call openActive instead of openWindow, so the frame is active
 * before the window is created.
 */
#include "extraction_window_fixture.h"

#include "gui/common/job_scope.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>

namespace orvane::test {
namespace {

// The window in a frame that is shown and active, so that the keyboard reaches it.
class ExtractionInputTest : public ExtractionWindowTest {
public:
    // The frame is resized, shown and activated before the window opens. Without an active window
    // QApplication::focusWidget stays null and key() stops the test. Accepting an exposed window
    // as well as an active one lets the check pass where activation is not reported.
    void openActive() {
        workspace.window().resize(800, 600);
        workspace.window().show();
        workspace.window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&workspace.window()) ||
                    QTest::qWaitForWindowExposed(&workspace.window()));
        openWindow();
    }

    QString focused() {
        QWidget* widget = QApplication::focusWidget();
        return widget != nullptr ? widget->objectName() : QStringLiteral("<none>");
    }
    // The key goes to whichever widget has focus, as a user's key would. A null focus widget ends
    // the calling test at the assertion.
    void key(Qt::Key key) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key);
    }
    // Tabs until the focus is on `name`; false when the walk comes round without reaching it.
    bool tabTo(const char* name) {
        // At most 20 Tabs are sent. If the focus chain never reaches the name, the loop still
        // ends, and the final comparison reports false.
        for (int i = 0; i < 20 && focused() != QLatin1String(name); ++i) {
            key(Qt::Key_Tab);
        }
        return focused() == QLatin1String(name);
    }

    // A drop of `urls` on the window: whether the drag was taken, and whether the drop was.
    std::pair<bool, bool> drop(const QList<QUrl>& urls) {
        // Both events share one mime data object that holds the urls. A new event starts out
        // accepted, so each one is ignored before it is sent; afterwards isAccepted is true only
        // when the window's handler accepted it. The drop is sent even when the enter was refused,
        // so the drop handler's own refusal is tested too.
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.ignore();
        QCoreApplication::sendEvent(window, &enter);
        QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        dropped.ignore();
        QCoreApplication::sendEvent(window, &dropped);
        return {enter.isAccepted(), dropped.isAccepted()};
    }
};

TEST_F(ExtractionInputTest, TheKeyboardAloneWalksTheWindowAndRunsAJob) {
    const std::string source = folder.write("in.txt", "ann@example.com bob@mail.org");
    openActive();
    EXPECT_EQ(focused(), QStringLiteral("modeList")) << "the window opens with the mode list";

    // Tab goes from the mode to the source, the options and the commands (the see-output answers
    // are hidden; of the separator's two choices only the chosen one takes Tab).
    std::vector<QString> walk;
    // Six Tabs give seven focus stops: the focused name is recorded before each Tab and once more
    // after the last one.
    for (int i = 0; i < 6; ++i) {
        walk.push_back(focused());
        key(Qt::Key_Tab);
    }
    walk.push_back(focused());
    const std::vector<QString> expected = {
        QStringLiteral("modeList"),         QStringLiteral("chooseSourceButton"),
        QStringLiteral("deleteDoublesBox"), QStringLiteral("onePerLineButton"),
        QStringLiteral("separatorList"),    QStringLiteral("createButton"),
        QStringLiteral("closeButton")};
    EXPECT_EQ(walk, expected);

    // "..." with Space, the file from the dialog, "Create output file" with Space, "Yes" with Enter.
    ASSERT_TRUE(tabTo("chooseSourceButton"));
    // The dialog answer is queued before Space presses "...", so the chooser returns that path at
    // once and the selection can be checked right after.
    workspace.script().chooseFile(q(source));
    key(Qt::Key_Space);
    EXPECT_EQ(window->selection(), q(source));
    ASSERT_TRUE(tabTo("createButton"));
    // One Yes is queued for the proceed question. The job runs to its end within the key press, so
    // the output file can be read on the next line.
    workspace.script().answerYes();
    key(Qt::Key_Space);
    EXPECT_EQ(readFile(folder.file("in - Extracted.txt")), "ann@example.com\r\nbob@mail.org\r\n");
    expectIdle();
    EXPECT_EQ(focused(), QStringLiteral("seeOutputYesButton")) << "the job ends on its question";

    // Return on the focused Yes button opens exactly one viewer, and it holds the list that was
    // just written.
    key(Qt::Key_Return);
    ASSERT_EQ(viewers().size(), 1u);
    EXPECT_EQ(viewers()[0]->heldPath(), q(folder.file("in - Extracted.txt")));
}

TEST_F(ExtractionInputTest, ADropChoosesTheFileOrFolderAndTheModeThatFits) {
    const std::string file = folder.write("in.txt", "ann@example.com");
    const std::string other = folder.write("other.txt", "bob@mail.org");
    const std::string pipe = folder.file("pipe");
    // The named pipe exists on disk but is neither a regular file nor a folder. The drop must
    // refuse a path of some other kind, not only a missing one.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    openWindow();
    struct Case {
        const char* name;
        QList<QUrl> urls;
        ExtractionMode mode; // None: refused, nothing changes
        QString selection;
    };
    // A case with mode None must be refused and must leave the mode and the selection as they
    // were. A taken case must switch the mode, the combo index (1 for directory, 0 for single
    // file), the frame title and the selection. A folder is held with "/ *.*" appended; a file is
    // held as its plain path.
    const std::vector<Case> cases = {
        {"a folder",
         {QUrl::fromLocalFile(q(folder.path()))},
         ExtractionMode::Directory,
         q(folder.path()) + QStringLiteral("/ *.*")},
        {"a file", {QUrl::fromLocalFile(q(file))}, ExtractionMode::SingleFile, q(file)},
        {"two files",
         {QUrl::fromLocalFile(q(file)), QUrl::fromLocalFile(q(other))},
         ExtractionMode::None,
         {}},
        {"a web address", {QUrl(QStringLiteral("https://example.com/list.txt"))}, ExtractionMode::None, {}},
        {"a named pipe", {QUrl::fromLocalFile(q(pipe))}, ExtractionMode::None, {}},
        {"a file that is gone", {QUrl::fromLocalFile(q(folder.file("gone.txt")))}, ExtractionMode::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A state the drop must replace (or, when refused, keep).
        pick("modeList", 1);
        chooseFolder(q(folder.path()) + QStringLiteral("/"));
        child<QLabel>("resultLabel")->setText(QStringLiteral("3 e-mail addresses found. Output file is:"));
        const QString before = window->selection();

        const auto [entered, dropped] = drop(c.urls);
        const bool taken = c.mode != ExtractionMode::None;
        // Only the drop's acceptance is compared for every case. For refused cases the enter event
        // may have been taken or not.
        EXPECT_EQ(dropped, taken);
        if (!taken) {
            EXPECT_EQ(window->mode(), ExtractionMode::Directory);
            EXPECT_EQ(window->selection(), before);
            continue;
        }
        EXPECT_TRUE(entered);
        EXPECT_EQ(window->mode(), c.mode);
        EXPECT_EQ(child<QComboBox>("modeList")->currentIndex(), c.mode == ExtractionMode::Directory ? 1 : 0);
        EXPECT_EQ(child<QGroupBox>("sourceFrame")->title(), c.mode == ExtractionMode::Directory
                                                                ? QStringLiteral("Original directory")
                                                                : QStringLiteral("Original file"));
        EXPECT_EQ(window->selection(), c.selection);
        EXPECT_EQ(text("resultLabel"), kNoJob);
    }

    // A dropped file runs like a chosen one, and its list's open-list check applies.
    drop({QUrl::fromLocalFile(q(file))});
    // A viewer is opened on the path that the dropped file's job would write. Create must then
    // stop at the open-list prompt: exactly one prompt, and no job.
    ListViewerWindow::openFilled(workspace, q(folder.write("in - Extracted.txt", "x@y.com\r\n")),
                                 kExtractionViewCapacity, ListViewerWindow::EmptyListTest::Skip);
    workspace.script().clear();
    click("createButton");
    ASSERT_EQ(prompts().size(), 1u);
    EXPECT_TRUE(prompts()[0].text.contains(QStringLiteral("already open in a List Viewer")));

    // Nothing is taken while a job runs.
    viewers().front()->done();
    workspace.script().clear();
    bool droppedDuringJob = true;
    // The viewer is closed first so the next job can run. The listener tries a drop of the other
    // file at every step of the job; only the result of the last attempt is kept, and it must be
    // false.
    window->setStepListener([&](const StageInfo&, std::uint64_t) {
        droppedDuringJob = drop({QUrl::fromLocalFile(q(other))}).second;
    });
    // Two Yes answers are queued, because the output file written above already exists and the job
    // asks more than its proceed question.
    workspace.script().answerYes().answerYes();
    click("createButton");
    window->setStepListener({});
    EXPECT_FALSE(droppedDuringJob);
    // The selection still names the file dropped before the job, which shows that no drop got
    // through while the job ran.
    EXPECT_EQ(window->selection(), q(file));
}

TEST_F(ExtractionInputTest, ALongPathKeepsTheEndOfItsFileNameInSight) {
    // Short enough for the 70-character rule, too wide for the label in any font.
    const std::size_t room =
        70 - std::string("/-end.txt").size() - std::min<std::size_t>(folder.path().size(), 50);
    const std::string source = folder.write(std::string(room, 'W') + "-end.txt", "ann@example.com");
    openWindow();
    chooseFile(source);
    auto* label = child<QLabel>("sourcePathLabel");
    // The shown text must fit the label's width, keep the file name's tail and start with the
    // folder's first characters. That proves the middle is what gave way, while the selection
    // still keeps the whole path.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("W-end.txt"))) << label->text().toStdString();
    EXPECT_TRUE(label->text().startsWith(q(folder.path()).left(4))) << "shortened in the middle";
    EXPECT_EQ(window->selection(), q(source)) << "the job reads the whole path";
}

TEST_F(ExtractionInputTest, EveryViewerOfTheNewListOpensInsideTheWorkspace) {
    const std::string source = folder.write("in.txt", "ann@example.com");
    openActive();
    // The frame is shrunk only after the window opens. The four viewers opened by the Yes clicks
    // then have less space than the window had.
    workspace.window().resize(640, 420);
    chooseFile(source);
    workspace.script().answerYes();
    click("createButton");
    const QRect inside = workspace.mdiArea()->viewport()->rect();
    for (int i = 0; i < 4; ++i) {
        click("seeOutputYesButton");
    }
    ASSERT_EQ(viewers().size(), 4u);
    // Each viewer's sub-window must start inside the MDI viewport and end within it. A viewer
    // sitting at the left or top edge is the one case allowed to reach past the viewport.
    for (ListViewerWindow* viewer : viewers()) {
        const QRect placed = viewer->parentWidget()->geometry();
        EXPECT_TRUE(placed.left() >= 0 && placed.top() >= 0) << placed.x() << "," << placed.y();
        EXPECT_TRUE(placed.right() <= inside.right() || placed.left() == 0) << placed.right();
        EXPECT_TRUE(placed.bottom() <= inside.bottom() || placed.top() == 0) << placed.bottom();
    }
}

TEST_F(ExtractionInputTest, TheReadingOptionsGoToTheJobAndAreNamedWithoutMovingAControl) {
    openWindow();
    // Maps every child's object name to its geometry, leaving out the options label itself.
    // Comparing the map before and after each case shows that naming the options moves no other
    // control.
    const auto places = [&] {
        std::map<QString, QRect> found;
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (control->objectName() != QLatin1String("readingOptionsLabel")) {
                found[control->objectName()] = control->geometry();
            }
        }
        return found;
    };
    const std::map<QString, QRect> before = places();
    auto* shownOptions = child<QLabel>("readingOptionsLabel");
    EXPECT_TRUE(shownOptions->isHidden()) << "all off by default";
    EXPECT_EQ(window->readingOptions().includeSubfolders, false);

    struct Case {
        ReadingOptions options;
        QString named;
    };
    // The options are initialised in field order: includeSubfolders, readDocuments, decodeText,
    // skipUnreadable, and strictCheck as the fifth field, named "well-formed only". The last case
    // turns every option off again and expects an empty name.
    const std::vector<Case> cases = {
        {{true, false, false, false}, QStringLiteral("Also: subfolders")},
        {{false, true, true, false}, QStringLiteral("Also: documents, decoding")},
        {{true, true, true, true}, QStringLiteral("Also: subfolders, documents, decoding, skip unreadable")},
        {{false, false, false, false, true}, QStringLiteral("Also: well-formed only")},
        {{false, false, false, false}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        window->setReadingOptions(c.options);
        // The label is hidden exactly when the name is empty, and its tooltip carries the same
        // text that it shows.
        EXPECT_EQ(shownOptions->isHidden(), c.named.isEmpty());
        EXPECT_EQ(shownOptions->toolTip(), c.named);
        // Shown whole, even with all four on.
        EXPECT_EQ(shownOptions->text(), c.named);
        EXPECT_LE(shownOptions->fontMetrics().horizontalAdvance(shownOptions->text()), shownOptions->width());
        EXPECT_EQ(places(), before);
        const ExtractionRequest request = window->jobRequest();
        EXPECT_EQ(request.reading.includeSubfolders, c.options.includeSubfolders);
        EXPECT_EQ(request.reading.readDocuments, c.options.readDocuments);
        EXPECT_EQ(request.reading.decodeText, c.options.decodeText);
        EXPECT_EQ(request.reading.skipUnreadable, c.options.skipUnreadable);
        EXPECT_EQ(request.reading.strictCheck, c.options.strictCheck);
        // collectRejected follows strictCheck alone, whatever the other four options hold.
        EXPECT_EQ(request.collectRejected, c.options.strictCheck); // for the end message
    }
    // It overlaps no other control of the window.
    for (QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Only direct children that are not hidden are compared with the options label's
        // rectangle; these are the controls placed in the window itself.
        if (control != shownOptions && !control->isHidden()) {
            EXPECT_FALSE(control->geometry().intersects(shownOptions->geometry()))
                << control->objectName().toStdString();
        }
    }
}

} // namespace
} // namespace orvane::test
