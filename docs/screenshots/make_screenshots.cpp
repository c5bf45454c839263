// Makes the screenshots of docs/screenshots.md: every window of the program as a user sees it, with a
// prompter that answers every question with Yes and every file dialog from a list. Run by make_screenshots.sh
// under Xvfb with a DejaVu-only font set; writes PNG files into the folder given as the first argument.
#include "gui/app/about_window.h"
#include "gui/app/agreement_window.h"
#include "gui/app/extraction_options_dialog.h"
#include "gui/app/help_window.h"
#include "gui/app/main_frame.h"
#include "gui/app/window_routes.h"
#include "gui/cleaner/list_cleaner_window.h"
#include "gui/common/prompter.h"
#include "gui/extract/extraction_window.h"
#include "gui/manager/list_manager_window.h"
#include "gui/viewer/list_viewer_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <utility>

namespace {

using namespace orvane::gui;
using orvane::MessageIcon;

// Answers for unattended screenshots. openFile consumes queued paths front to back and reports a
// cancel once the queue is empty. chooseFolder always returns the current folder. rememberFolder
// stores nothing.
class AnsweringPrompter final : public Prompter {
public:
    // Queued in the order the windows will ask; each answer is used once.
    std::deque<QString> files;
    QString folder;
    void message(const QString& text, MessageIcon) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    bool askYesNo(const QString&) override { return true; }
    std::optional<QString> openFile(QWidget*, const QString&, const QString&, const QString&) override {
        if (files.empty()) {
            return std::nullopt;
        }
        QString next = files.front();
        files.pop_front();
        return next;
    }
    std::optional<QString> chooseFolder(QWidget*, const QString&) override { return folder; }
    void rememberFolder(const QString&, const QString&) override {}
};

// QTest::qWait keeps handling events while it waits, so layouts, paints and finished jobs show up
// before a grab.
void settle(int ms = 300) {
    QTest::qWait(ms);
}

// Writes one screenshot; a picture that cannot be written ends the tool with status 1, so that the
// test that runs it fails.
void keep(const QPixmap& picture, const QString& path) {
    // A null pixmap or a failed save ends the process at once; later screenshots are not
    // attempted.
    if (picture.isNull() || !picture.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::fprintf(stderr, "wrote %s\n", qPrintable(path));
}

void shoot(QWidget& widget, const QString& path) {
    settle();
    keep(widget.grab(), path);
}

// Overwrites the file with the given bytes; an existing file is replaced.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Keeps the app alive while windows are closed between shots, including when the first frame
    // is destroyed.
    QApplication::setQuitOnLastWindowClosed(false);
    // Redirects QStandardPaths to test locations, so the run stays off the user's real standard
    // paths.
    QStandardPaths::setTestModeEnabled(true);
    // Output defaults to the current folder; the second argument is the source root that the
    // resources are copied from.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    const QString sources = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // A fixed folder, not a random one: its path shows in the windows, and remade screenshots must
    // only differ where the windows changed.
    QDir work(QDir::tempPath() + QStringLiteral("/orvane-screenshots"));
    // Cleared first, so files left by an earlier run cannot appear in the pictures.
    work.removeRecursively();
    QDir().mkpath(work.path());
    const QString program = work.filePath(QStringLiteral("program"));
    const QString mail = work.filePath(QStringLiteral("mail"));
    QDir().mkpath(program);
    QDir().mkpath(mail);
    QFile::copy(sources + QStringLiteral("/resources/domains.ini"), program + QStringLiteral("/domains.ini"));
    QFile::copy(sources + QStringLiteral("/resources/help/orvane.html"),
                program + QStringLiteral("/orvane.html"));
    QByteArray text;
    // Forty header blocks: person0 to person39 and team0 to team6 (i % 7), plus one shared Cc.
    // This gives the extraction duplicates to merge.
    for (int i = 0; i < 40; ++i) {
        text += "From: person" + QByteArray::number(i) + "@example.com\r\nTo: team" +
                QByteArray::number(i % 7) + "@example.org\r\nCc: sales@example.net\r\n\r\n";
    }
    for (int i = 0; i < 12; ++i) {
        // Twelve identical message files, so the directory job has several files to walk.
        write(mail + QStringLiteral("/message%1.txt").arg(i), text);
    }
    // Used later as the reference list in the List manager shot.
    write(work.filePath(QStringLiteral("unsubscribed - Extracted.txt")),
          "person1@example.com\r\nperson2@example.com\r\nteam3@example.org\r\n");

    // Each frame gets a new prompter whose ownership moves into the services. The raw pointer is
    // written through the reference, so main can still change answers. Both frames share one ini
    // file and the program folder holding the copied resources.
    auto makeFrame = [&](AnsweringPrompter*& prompter) {
        FrameServices services;
        auto owned = std::make_unique<AnsweringPrompter>();
        prompter = owned.get();
        services.prompter = std::move(owned);
        services.settings =
            std::make_unique<QSettings>(work.filePath(QStringLiteral("cvn20.ini")), QSettings::IniFormat);
        services.quit = [] {};
        services.windows = windowRoutes();
        services.programFolder = program;
        return std::make_unique<MainFrame>(std::move(services));
    };

    AnsweringPrompter* prompter = nullptr;
    {
        // The first frame lives only in this block. Its agreement window is shot, then the frame
        // is destroyed.
        auto first = makeFrame(prompter);
        first->start();
        shoot(*first->agreementWindow(), out + QStringLiteral("/agreement.png"));
    }
    // Written into the same ini before the second frame is built, so that frame starts with the
    // value present.
    QSettings(work.filePath(QStringLiteral("cvn20.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("ex/Y"), QStringLiteral("1/2/24"));
    auto frame = makeFrame(prompter);
    frame->start();
    // showNormal first, so the geometry that follows sizes a normal window to the screen's
    // available area.
    frame->showNormal();
    frame->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    settle();

    // The three working windows opened from the menus on a 1024x768 screen: each lies wholly inside
    // the work area.
    for (const char* command : {"menuitem_orvane", "menuitem_listviewer2", "menuitem_listmanagerstart"}) {
        // Actions are found by object name; a short wait between them lets each window open before
        // the next.
        frame->findChild<QAction*>(QString::fromLatin1(command))->trigger();
        settle(100);
    }
    settle(500);
    // grabWindow(0) captures the whole screen, frame and open windows together.
    keep(QGuiApplication::primaryScreen()->grabWindow(0), out + QStringLiteral("/workspace-1024x768.png"));
    // The same three tiled: none covers another, and the work area scrolls to what does not fit.
    for (const auto& [command, name] :
         {std::pair{"menuitem_tilevertical", "/tile-vertical-1024x768.png"},
          std::pair{"menuitem_tilehorizontal", "/tile-horizontal-1024x768.png"}}) {
        frame->findChild<QAction*>(QString::fromLatin1(command))->trigger();
        settle(500);
        keep(QGuiApplication::primaryScreen()->grabWindow(0), out + QLatin1String(name));
    }
    // Closed so later shots start from an empty work area.
    frame->mdiArea()->closeAllSubWindows();
    settle();

    // The extraction window after a directory job.
    prompter->folder = mail;
    frame->findChild<QAction*>(QStringLiteral("menuitem_extractdirectory"))->trigger();
    ExtractionWindow* extraction = ExtractionWindow::find(*frame);
    shoot(*extraction->parentWidget(), out + QStringLiteral("/extraction-idle.png"));
    // Runs the job; the longer wait that follows gives it time to finish before the second shot.
    extraction->createOutputFile();
    settle(800);
    shoot(*extraction->parentWidget(), out + QStringLiteral("/extraction-done.png"));

    // A viewer of the new list, two entries selected.
    extraction->seeOutput();
    settle();
    // The cast yields null when the active subwindow holds something other than a viewer, and the
    // viewer shot is then skipped.
    auto* viewer = qobject_cast<ListViewerWindow*>(frame->mdiArea()->activeSubWindow()->widget());
    if (viewer != nullptr) {
        if (auto* list = viewer->findChild<QAbstractItemView*>(QStringLiteral("ResultsText"))) {
            // Selects rows 1 and 3 through the selection model, adding to any existing selection.
            list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select);
            list->selectionModel()->select(list->model()->index(3, 0), QItemSelectionModel::Select);
        }
        viewer->parentWidget()->move(40, 40);
        shoot(*viewer->parentWidget(), out + QStringLiteral("/viewer.png"));
    }

    // The List manager with both lists.
    prompter->files = {mail + QStringLiteral("/Directory  - Extracted.txt"),
                       work.filePath(QStringLiteral("unsubscribed - Extracted.txt"))};
    frame->findChild<QAction*>(QStringLiteral("menuitem_listmanagerstart"))->trigger();
    auto* manager = frame->findChild<ListManagerWindow*>();
    manager->loadActionList();
    manager->loadReferenceList();
    shoot(*manager->parentWidget(), out + QStringLiteral("/manager-loaded.png"));

    // The frame with a menu open over the windows.
    frame->findChild<QAction*>(QStringLiteral("menuitem_cascade"))->trigger();
    settle();
    QMenu* tools = frame->findChild<QMenu*>(QStringLiteral("menuitem_tools"));
    // Making the menu's action active on the bar opens the Tools menu; hide() later closes it.
    frame->menuBar()->setActiveAction(tools->menuAction());
    settle(500);
    keep(QGuiApplication::primaryScreen()->grabWindow(0), out + QStringLiteral("/frame-menu.png"));
    tools->hide();
    settle();

    frame->findChild<QAction*>(QStringLiteral("menuitem_extractionoptions"))->trigger();
    settle();
    shoot(*frame->extractionOptionsDialog(), out + QStringLiteral("/extraction-options.png"));
    // Rejected, so the dialog closes without applying anything.
    frame->extractionOptionsDialog()->reject();

    frame->findChild<QAction*>(QStringLiteral("menuitem_help"))->trigger();
    shoot(*frame->helpWindow(), out + QStringLiteral("/help.png"));
    // A second, whole-screen grab shows the help window over the frame.
    settle(300);
    keep(QGuiApplication::primaryScreen()->grabWindow(0), out + QStringLiteral("/help-over-frame.png"));
    frame->helpWindow()->close();

    // Every extraction option on: the window names them all.
    {
        // The block ends before the window opens, so the QSettings destructor writes all five keys
        // to the ini first.
        QSettings store(work.filePath(QStringLiteral("cvn20.ini")), QSettings::IniFormat);
        for (const char* key :
             {"includeSubfolders", "readDocuments", "decodeText", "skipUnreadable", "strictCheck"}) {
            store.setValue(QStringLiteral("extraction/") + QLatin1String(key), true);
        }
    }
    frame->findChild<QAction*>(QStringLiteral("menuitem_orvane"))->trigger();
    // find may return null; the shot is then skipped and the run goes on.
    if (ExtractionWindow* options = ExtractionWindow::find(*frame)) {
        shoot(*options->parentWidget(), out + QStringLiteral("/extraction-all-options.png"));
    }

    // The list cleaner after a check, on the whole 1024x768 screen.
    frame->mdiArea()->closeAllSubWindows();
    settle();
    // Copied into the program folder before the cleaner opens, so its checks find their data
    // files.
    for (const char* data : {"roles.txt", "disposable_domains.txt", "mail_domains.txt"}) {
        QFile::copy(sources + QStringLiteral("/resources/") + QLatin1String(data),
                    program + QLatin1Char('/') + QLatin1String(data));
    }
    write(work.filePath(QStringLiteral("newsletter - Extracted.txt")),
          "ann.lee@example.com\r\ninfo@example.com\r\nbob@mailinator.com\r\ncarl@gmai.com\r\n"
          "dora@outlok.com\r\nsales@example.org\r\nerin@example.co.uk\r\nfrank@yopmail.com\r\n"
          "grace@hotmail.cmo\r\nnoreply@example.net\r\nhenry@example.com\r\nivy..x@example.com\r\n"
          "jack@example.org\r\nkate@competitor.net\r\nleo@example.net\r\n");
    write(work.filePath(QStringLiteral("do-not-mail.txt")), "@competitor.net\r\nleo@example.net\r\n");
    // Consumed in order: chooseList takes the newsletter list, chooseExclusions the do-not-mail
    // file.
    prompter->files = {work.filePath(QStringLiteral("newsletter - Extracted.txt")),
                       work.filePath(QStringLiteral("do-not-mail.txt"))};
    frame->findChild<QAction*>(QStringLiteral("menuitem_listcleaner"))->trigger();
    if (auto* cleaner = frame->findChild<ListCleanerWindow*>()) {
        cleaner->chooseList();
        for (const char* check :
             {"strictCheck", "rolesCheck", "disposableCheck", "typosCheck", "excludeCheck"}) {
            // Ticks each check box by object name before check() runs, so every check applies.
            cleaner->findChild<QCheckBox*>(QLatin1String(check))->setChecked(true);
        }
        cleaner->chooseExclusions();
        cleaner->check();
        // A role address the owner keeps: its row unticked.
        if (auto* table = cleaner->findChild<QAbstractItemView*>(QStringLiteral("findingsTable"))) {
            // Unticks through the model's check-state role; setCurrentIndex then highlights that
            // row.
            table->model()->setData(table->model()->index(4, 0), Qt::Unchecked, Qt::CheckStateRole);
            table->setCurrentIndex(table->model()->index(4, 0));
        }
        settle(500);
        keep(QGuiApplication::primaryScreen()->grabWindow(0), out + QStringLiteral("/cleaner-1024x768.png"));
        frame->mdiArea()->closeAllSubWindows();
        settle();
    }

    frame->findChild<QAction*>(QStringLiteral("menuitem_about"))->trigger();
    shoot(*frame->aboutWindow(), out + QStringLiteral("/about.png"));
    frame->aboutWindow()->close();
    settle();
    // The fixed work folder is removed at the end; settings and copies written in it go with it.
    work.removeRecursively();
    return 0;
}
