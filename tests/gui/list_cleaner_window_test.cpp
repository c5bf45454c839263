// The list cleaner window: the list chosen or dropped, the checks run with their findings and counts,
// sorting, unticking a row to keep its address, "Apply" (list and backup on disk), the CSV report,
// Escape while DNS does not answer, and its keyboard and accessibility.

#include "gui/cleaner/list_cleaner_window.h"
#include "gui/common/child_window.h"
#include "gui/common/escape_watcher.h"
#include "gui/common/job_scope.h"
#include "gui/viewer/list_viewer_window.h"
#include "support/gui/drop_file.h"
#include "support/gui/qt_test_text.h"
#include "support/gui/test_workspace.h"
#include "support/temp_folder.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvane::test {
namespace {

// Five entries: one for each of four checks, and one that passes them all.
constexpr std::string_view kList = "ann@example.com\r\ninfo@example.com\r\nbob@mailinator.com\r\n"
                                   "carl@gmial.com\r\ndora@example.org\r\n";

// Each test gets fresh data files, a fresh workspace and the cleaner window, opened once in the
// constructor. Helpers find widgets by object name under the cleaner and drive them directly.
class ListCleanerWindowTest : public testing::Test {
protected:
    // `program` is declared before `workspace`, so it already exists when its path is passed in
    // here.
    ListCleanerWindowTest() : workspace(q(program.path())) {
        program.write("roles.txt", "info\nsales\n");
        program.write("disposable_domains.txt", "mailinator.com\n");
        program.write("mail_domains.txt", "gmail.com\nyahoo.com\n");
        program.write("domains.ini", "com\r\norg\r\n");
        // The watcher is installed before the window opens, so it is in place for any test that
        // presses Escape.
        watcher.install();
        cleaner = gui::ListCleanerWindow::showInstance(workspace);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&workspace.window()));
    }
    // Every answer a test queues with `script()` must have been consumed by a prompt, or the test
    // fails here.
    ~ListCleanerWindowTest() override { EXPECT_TRUE(script().allAnswersUsed()); }

    ScriptedPrompter& script() { return workspace.script(); }

    // A missing name is recorded as a failure, but null is still returned to the caller.
    template <typename T = QWidget> T* child(const char* name) const {
        T* found = cleaner->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
    void tick(const char* name) { child<QCheckBox>(name)->setChecked(true); }
    QString status() const { return child<QLabel>("statusLine")->text(); }

    // The list through "Choose list...", the four offline checks chosen (typos fixed), then "Check".
    void checkWithOfflineChecks() {
        // The backup that Apply writes later takes this name with the extension changed to .bak.
        list = folder.write("a - Extracted.txt", kList);
        // The scripted answer has to be queued before the click that opens the file dialog.
        script().chooseFile(q(list));
        click("chooseListButton");
        tick("rolesCheck");
        tick("disposableCheck");
        tick("typosCheck");
        child<QRadioButton>("typosFix")->setChecked(true);
        tick("excludeCheck");
        script().chooseFile(q(folder.write("never.txt", "dora@example.org\r\n")));
        click("chooseExcludeButton");
        click("checkButton");
    }

    // The table as shown: address (with its tick), check, on apply; detail for the columns asked.
    std::vector<std::vector<QString>> rows(bool withDetail = false) const {
        // Cells come in the order address, check, column 3 (the verdict), then column 2 (the
        // detail) only when asked. Index 2 of a row is therefore always the verdict, such as
        // "dropped", "fixed" or "kept".
        const QAbstractItemModel* model = child<QTableView>("findingsTable")->model();
        std::vector<std::vector<QString>> shown;
        for (int row = 0; row < model->rowCount(); ++row) {
            // Rows with no check state get no prefix; otherwise "[x] " or "[ ] " shows the tick.
            const QVariant ticked = model->index(row, 0).data(Qt::CheckStateRole);
            std::vector<QString> cells = {
                (ticked.isValid() ? (ticked.value<Qt::CheckState>() == Qt::Checked ? QStringLiteral("[x] ")
                                                                                   : QStringLiteral("[ ] "))
                                  : QString()) +
                    model->index(row, 0).data().toString(),
                model->index(row, 1).data().toString(), model->index(row, 3).data().toString()};
            if (withDetail) {
                cells.push_back(model->index(row, 2).data().toString());
            }
            shown.push_back(cells);
        }
        return shown;
    }

    // Clears the tick of the row showing `address`.
    void untick(const QString& address) {
        QAbstractItemModel* model = child<QTableView>("findingsTable")->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString() == address) {
                // The tick is cleared through the model, as the view's checkbox would clear it,
                // and the model has to accept the change.
                ASSERT_TRUE(model->setData(model->index(row, 0), Qt::Unchecked, Qt::CheckStateRole));
                return;
            }
        }
        // Reached only when no row shows the address.
        FAIL() << "no row for " << address.toStdString();
    }

    void pressEscape() {
        // The key goes to the main window's QWindow, the way a real key press would arrive, rather
        // than straight to a widget.
        QTest::sendKeyEvent(QTest::Press, workspace.window().windowHandle(), Qt::Key_Escape, QString(),
                            Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, workspace.window().windowHandle(), Qt::Key_Escape, QString(),
                            Qt::NoModifier);
    }

    // Members are built in declaration order and destroyed in reverse, so the workspace and its
    // windows go before the folders they read from.
    TempFolder program;
    TempFolder folder;
    TestWorkspace workspace;
    gui::EscapeWatcher watcher;
    gui::ListCleanerWindow* cleaner = nullptr;
    std::string list;
};

using Rows = std::vector<std::vector<QString>>;

TEST_F(ListCleanerWindowTest, CheckShowsEachFindingWithItsCountAndSortsByColumn) {
    checkWithOfflineChecks();
    EXPECT_TRUE(script().messages().empty()) << script().messages().front().toStdString();
    // In list order at first.
    const Rows found = rows(true);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0][0], QStringLiteral("[x] info@example.com"));
    EXPECT_EQ(found[0][1], QStringLiteral("role"));
    EXPECT_EQ(found[1][0], QStringLiteral("[x] bob@mailinator.com"));
    EXPECT_EQ(found[1][1], QStringLiteral("disposable"));
    EXPECT_EQ(found[2][0], QStringLiteral("[x] carl@gmial.com"));
    EXPECT_EQ(found[2][1], QStringLiteral("typo"));
    EXPECT_EQ(found[2][2], QStringLiteral("fixed"));
    EXPECT_EQ(found[2][3], QStringLiteral("carl@gmail.com"));
    EXPECT_EQ(found[3][0], QStringLiteral("[x] dora@example.org"));
    EXPECT_EQ(found[3][1], QStringLiteral("exclude"));
    // Rows 0, 1 and 3 are dropped; row 2, the typo, is fixed.
    for (const int dropped : {0, 1, 3}) {
        EXPECT_EQ(found[static_cast<std::size_t>(dropped)][2], QStringLiteral("dropped"));
    }
    for (const char* name : {"count_role", "count_disposable", "count_typo", "count_exclude"}) {
        EXPECT_EQ(child<QLabel>(name)->text(), QStringLiteral("1 found")) << name;
    }
    // The strict check was not ticked, so it finds nothing.
    EXPECT_EQ(child<QLabel>("count_strict")->text(), QStringLiteral("0 found"));
    // 5 entries, of which 3 are dropped (role, disposable, exclude) and 1 is fixed (typo).
    EXPECT_EQ(status(), QStringLiteral("5 entries checked, 4 findings. Apply drops 3 and fixes 1 entries."));
    EXPECT_TRUE(child("applyButton")->isEnabled());
    // The list file is left alone until Apply.
    EXPECT_EQ(readFile(list), kList);

    // A click on a heading sorts by that column, a second click the other way.
    QHeaderView* header = child<QTableView>("findingsTable")->horizontalHeader();
    // The click lands 5 pixels inside the heading of column 1, the check name, at mid height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    std::vector<QString> checks;
    for (const auto& row : rows()) {
        checks.push_back(row[1]);
    }
    // Check names in alphabetical order.
    const std::vector<QString> ascending = {QStringLiteral("disposable"), QStringLiteral("exclude"),
                                            QStringLiteral("role"), QStringLiteral("typo")};
    EXPECT_EQ(checks, ascending);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    // The second click sorts descending, which puts "typo" first.
    EXPECT_EQ(rows().front()[1], QStringLiteral("typo"));
}

// An unticked row keeps its address; Apply writes the list and its backup, and the report says what
// was applied and what the user kept.
TEST_F(ListCleanerWindowTest, UntickedAddressesStayWhenApplyWritesTheListAndItsBackup) {
    checkWithOfflineChecks();
    // Unticking turns the verdict of the role row from "dropped" into "kept".
    untick(QStringLiteral("info@example.com"));
    EXPECT_EQ(rows().front(), (std::vector<QString>{QStringLiteral("[ ] info@example.com"),
                                                    QStringLiteral("role"), QStringLiteral("kept")}));
    // Only bob and dora are dropped now, so the drop count falls from 3 to 2.
    EXPECT_EQ(status(), QStringLiteral("5 entries checked, 4 findings. Apply drops 2 and fixes 1 entries."));
    // Space on any cell of a row ticks its address again, and clears it again.
    auto* table = child<QTableView>("findingsTable");
    // The current cell is the verdict cell of row 1 (bob), not the address, so Space must toggle
    // the row's tick from any column.
    table->setCurrentIndex(table->model()->index(1, 3));
    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_EQ(rows()[1][0], QStringLiteral("[ ] bob@mailinator.com"));
    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_EQ(rows()[1][0], QStringLiteral("[x] bob@mailinator.com"));

    const std::string report = folder.file("report.csv");
    script().chooseSaveFile(q(report));
    click("saveReportButton");
    const std::string csv = readFile(report);
    EXPECT_TRUE(csv.starts_with("address,check,detail,verdict\r\n")) << csv;
    for (const char* line : {"info@example.com,role,", "bob@mailinator.com,disposable,",
                             "carl@gmial.com,typo,carl@gmail.com,fixed", "dora@example.org,exclude,"}) {
        EXPECT_NE(csv.find(line), std::string::npos) << line << " in " << csv;
    }
    EXPECT_NE(csv.find(",kept\r\n"), std::string::npos) << "the unticked role address: " << csv;
    // The report lists findings only, so the entry with no finding is absent.
    EXPECT_EQ(csv.find("ann@example.com"), std::string::npos) << csv;

    // Answers the confirmation that Apply asks before writing.
    script().answerYes();
    click("applyButton");
    ASSERT_TRUE(script().messages().empty()) << script().messages().front().toStdString();
    EXPECT_EQ(script().prompts().back().text,
              QStringLiteral("Drop 2 and fix 1 entries of the list file ") + q(list) + QStringLiteral("?"));
    // ann stays because it has no finding, info because its row was unticked, carl is written with
    // the fixed domain, and bob and dora are dropped.
    EXPECT_EQ(readFile(list), "ann@example.com\r\ninfo@example.com\r\ncarl@gmail.com\r\n");
    // The backup holds the list exactly as it was before Apply.
    EXPECT_EQ(readFile(folder.file("a - Extracted.bak")), kList);
    EXPECT_TRUE(status().startsWith(QStringLiteral("Written: ") + q(list))) << status().toStdString();
    // The findings were those of the list as it was.
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(child("applyButton")->isEnabled());
    // Once Apply is done, no job is left running and the main window is usable again.
    EXPECT_FALSE(gui::JobScope::isRunning());
    EXPECT_TRUE(workspace.window().isEnabled());
}

TEST_F(ListCleanerWindowTest, ApplyAnsweredNoOrWithABackupTurnedOffWritesAsAsked) {
    checkWithOfflineChecks();
    // Answering No writes nothing and makes no backup, and the findings stay for the next Apply.
    script().answerNo();
    click("applyButton");
    EXPECT_EQ(readFile(list), kList);
    EXPECT_FALSE(fileExists(folder.file("a - Extracted.bak")));

    child<QCheckBox>("backupOption")->setChecked(false);
    script().answerYes();
    click("applyButton");
    // Every finding is ticked here, so only ann and the fixed carl remain.
    EXPECT_EQ(readFile(list), "ann@example.com\r\ncarl@gmail.com\r\n");
    EXPECT_FALSE(fileExists(folder.file("a - Extracted.bak")));
}

// Apply writes only the list that was checked, as it was checked: one open in a list viewer, or
// changed since, is left alone with a warning. A check that cannot read its exclusion file says so.
TEST_F(ListCleanerWindowTest, ApplyLeavesAnOpenOrChangedListAloneAndAFailedCheckSaysWhy) {
    checkWithOfflineChecks();
    gui::ListViewerWindow* viewer = gui::ListViewerWindow::open(workspace);
    // The checked list is now open in a viewer.
    ASSERT_EQ(viewer->fill(q(list), kViewerListCapacity, gui::ListViewerWindow::EmptyListTest::Apply).status,
              LoadStatus::Loaded);
    // No answer is queued, so the open-viewer warning has to come before any confirmation prompt.
    click("applyButton");
    ASSERT_EQ(script().messages().size(), 1u);
    EXPECT_TRUE(script().messages().back().startsWith(
        QStringLiteral("The file that you are trying to modify is open in a List Viewer.")))
        << script().messages().back().toStdString();
    closeChildWindow(*viewer);

    // Content that differs from the list as it was checked.
    const std::string changed = "ann@example.com\r\ninfo@example.com\r\nnew@example.com\r\n";
    folder.write("a - Extracted.txt", changed);
    // The destructor requires this Yes to be used, so the confirmation is asked before the change
    // is found.
    script().answerYes();
    click("applyButton");
    ASSERT_EQ(script().messages().size(), 2u);
    EXPECT_NE(script().messages().back().indexOf(q(list)), -1) << script().messages().back().toStdString();
    // The changed file is left as it is, with no backup.
    EXPECT_EQ(readFile(list), changed);
    EXPECT_FALSE(fileExists(folder.file("a - Extracted.bak")));
    EXPECT_TRUE(workspace.window().isEnabled());

    // Typing a path into the field replaces the exclusion file chosen through the dialog.
    child<QLineEdit>("excludeField")->setText(q(folder.file("missing.txt")));
    click("checkButton");
    ASSERT_EQ(script().messages().size(), 3u);
    EXPECT_TRUE(script().messages().back().startsWith(QStringLiteral("Cannot read the exclusion file ") +
                                                      q(folder.file("missing.txt"))))
        << script().messages().back().toStdString();
    EXPECT_EQ(script().prompts().back().icon, MessageIcon::Warning);
    // A failed check leaves no findings, so Apply has nothing to do.
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(child("applyButton")->isEnabled());
}

TEST_F(ListCleanerWindowTest, ADroppedFileIsTheListAndMissingChoicesAreNamed) {
    // Nothing is chosen yet, so the first thing missing is the list.
    click("checkButton");
    EXPECT_EQ(script().messages().back(), QStringLiteral("Please choose the list file to check."));

    list = folder.write("b - Extracted.txt", kList);
    // A single dropped file fills the list field, the same as "Choose list...".
    ASSERT_TRUE(dropFile(cleaner, q(list), QPoint(20, 20)));
    EXPECT_EQ(child<QLineEdit>("listField")->text(), q(list));
    click("checkButton");
    // With a list chosen, the next thing missing is a check.
    EXPECT_EQ(script().messages().back(), QStringLiteral("Please choose at least one check."));
    tick("excludeCheck");
    click("checkButton");
    EXPECT_EQ(script().messages().back(), QStringLiteral("Please choose the exclusion file."));
    // Several files at once are no list.
    EXPECT_FALSE(dropFiles(cleaner, {q(list), q(list)}, QPoint(20, 20)));
    EXPECT_EQ(readFile(list), kList);
}

// A DNS server that never answers: a UDP socket on loopback that the test holds and never reads.
class SilentDnsServer {
public:
    // Binds a UDP socket to loopback. The port stays zero from the value-initialized address, so
    // the system picks a free one, which getsockname then reads back.
    SilentDnsServer() {
        m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        EXPECT_EQ(::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
        // The port is stored in host byte order.
        m_port = ntohs(address.sin_port);
    }
    // Copying is deleted, so the socket is closed only once, by the one object that opened it.
    ~SilentDnsServer() { ::close(m_socket); }
    SilentDnsServer(const SilentDnsServer&) = delete;
    SilentDnsServer& operator=(const SilentDnsServer&) = delete;

    QString hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

private:
    int m_socket = -1;
    unsigned m_port = 0;
};

TEST_F(ListCleanerWindowTest, EscapeStopsTheMailCheckWhileDnsDoesNotAnswer) {
    const SilentDnsServer dns;
    list = folder.write("c - Extracted.txt", kList);
    script().chooseFile(q(list));
    click("chooseListButton");
    // Only the mail (MX) check is ticked, so the check has to wait on DNS.
    tick("mxCheck");
    child<QLineEdit>("dnsServerField")->setText(dns.hostAndPort());

    // Escape once the lookups are under way: the window keeps turning the event loop while it waits.
    bool asking = false;
    QTimer poller;
    // The `asking` flag makes sure Escape is pressed only once, on the first tick after the status
    // shows the lookups.
    QObject::connect(&poller, &QTimer::timeout, &poller, [&] {
        if (!asking && status().startsWith(QStringLiteral("Asking DNS"))) {
            asking = true;
            // While the job runs, the hint is shown and the main window is disabled.
            EXPECT_TRUE(child("escapeHint")->isVisible());
            EXPECT_FALSE(workspace.window().isEnabled());
            pressEscape();
        }
    });
    poller.start(20);
    // This click returns only after the check ends; meanwhile the poller fires inside the event
    // loop that the window keeps turning.
    click("checkButton");
    poller.stop();
    EXPECT_TRUE(asking);
    // Exactly one message, the cancellation, and no other prompt.
    EXPECT_EQ(script().messages(), std::vector<QString>{QStringLiteral("Canceled by user.")});
    EXPECT_EQ(status(), QStringLiteral("Canceled by user."));
    // A canceled check leaves no findings and never touches the list.
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(child("applyButton")->isEnabled());
    EXPECT_TRUE(child("escapeHint")->isHidden());
    EXPECT_TRUE(workspace.window().isEnabled());
    EXPECT_FALSE(gui::JobScope::isRunning());
    EXPECT_EQ(readFile(list), kList);
}

// Every control has a name for screen readers, Tab reaches each, and no two share a mnemonic; the
// window fits a 1024 x 768 screen's work area.
TEST_F(ListCleanerWindowTest, KeyboardAndScreenReaderUseAndItsSize) {
    std::set<QChar> mnemonics;
    for (QWidget* widget : cleaner->findChildren<QWidget*>()) {
        // Only widgets that Tab can reach are checked; Qt's own helper widgets are named with the
        // "qt_" prefix and skipped.
        if (widget->focusPolicy() & Qt::TabFocus && !widget->objectName().startsWith(QLatin1String("qt_"))) {
            EXPECT_FALSE(widget->objectName().isEmpty()) << widget->metaObject()->className();
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
        }
        QString caption;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            caption = button->text();
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            caption = label->text();
        }
        // The mnemonic is the character after the first '&'. It is lowercased, so the same letter
        // in either case counts as a clash, and a failed insert into the set means the letter was
        // already taken.
        const qsizetype amp = caption.indexOf(QLatin1Char('&'));
        if (amp >= 0 && amp + 1 < caption.size()) {
            EXPECT_TRUE(mnemonics.insert(caption[amp + 1].toLower()).second)
                << "mnemonic of " << caption.toStdString() << " taken twice";
        }
    }
    // Alt with a mnemonic moves to its control, once the control is in use.
    workspace.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&workspace.window()));
    // Ticking the mail check brings the DNS server field into use, so Alt+V can reach it.
    tick("mxCheck");
    QTest::keyClick(cleaner, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), child("dnsServerField"));

    // Tab walks from the list field to the table through every enabled control in order.
    const std::vector<QString> expected = {
        QStringLiteral("listField"),     QStringLiteral("chooseListButton"), QStringLiteral("strictCheck"),
        QStringLiteral("rolesCheck"),    QStringLiteral("disposableCheck"),  QStringLiteral("typosCheck"),
        QStringLiteral("excludeCheck"),  QStringLiteral("mxCheck"),          QStringLiteral("dnsServerField"),
        QStringLiteral("checkButton"),   QStringLiteral("backupOption"),     QStringLiteral("closeButton"),
        QStringLiteral("findingsTable"),
    };
    child("listField")->setFocus();
    std::vector<QString> walked;
    // The focus is recorded before each Tab, so `walked` gets one name per expected control. Apply
    // and "Save report" are absent because they stay disabled without findings.
    for (std::size_t k = 0; k < expected.size(); ++k) {
        ASSERT_NE(QApplication::focusWidget(), nullptr) << "after " << k << " presses of Tab";
        walked.push_back(QApplication::focusWidget()->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(walked, expected);

    const QMdiSubWindow* window = workspace.mdiArea()->subWindowList().front();
    EXPECT_LE(window->width(), 1024);
    // 80 pixels of the screen height are left for the rest of the main window.
    EXPECT_LE(window->height(), 768 - 80) << "the menu bar, the status bar and the title bar take the rest";
    EXPECT_GE(cleaner->width(), 800) << "the window opens at its own size, not squeezed to its smallest";
}

TEST_F(ListCleanerWindowTest, TheMenuCommandRaisesTheOpenWindow) {
    // Another subwindow is added and made active, so the cleaner is no longer on top.
    workspace.mdiArea()->addSubWindow(new QWidget)->show();
    // Asking again returns the window that is already open rather than a new one, and makes it the
    // active subwindow.
    EXPECT_EQ(gui::ListCleanerWindow::showInstance(workspace), cleaner);
    EXPECT_EQ(workspace.mdiArea()->activeSubWindow()->widget(), cleaner);
    // Still just two subwindows: the cleaner and the one added here.
    EXPECT_EQ(workspace.mdiArea()->subWindowList().size(), 2);
}

} // namespace
} // namespace orvane::test
