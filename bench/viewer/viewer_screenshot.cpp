// Renders the frame with a list viewer showing a small list, some entries selected, to a PNG.
//
//   orvane_viewer_screenshot OUTPUT.png

#include "bench_workspace.h"

#include "gui/app/main_frame.h"
#include "gui/app/window_routes.h"
#include "gui/viewer/list_viewer_window.h"

#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Checked after QApplication exists; a missing output path exits with status 2.
    if (argc < 2) {
        std::cerr << "usage: orvane_viewer_screenshot OUTPUT.png\n";
        return 2;
    }
    // A folder with a plain name, so the shown path reads like a user's own.
    QDir folder(QDir::temp().filePath(QStringLiteral("orvane-demo/Mail")));
    // mkpath(".") creates the folder itself along with any missing parents.
    folder.mkpath(QStringLiteral("."));
    const QString path = folder.filePath(QStringLiteral("newsletter - Extracted.txt"));
    {
        // encodeName gives the file name in the local 8-bit encoding that std::ofstream expects.
        std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
        out << "peter.miller@example.com; Anna.Berg@example.org; info@shop.example.net; "
               "sales@example.com; j.doe@mail.example.com; Webmaster@example.de; office@firm.example; "
               "karl@example.at; zoe@studio.example; Bert@example.co.uk; support@example.com; "
               "m\xfcller@example.de; \r\n";
    }

    orvane::gui::FrameServices services;
    auto prompter = std::make_unique<orvane::bench::AnsweringPrompter>();
    // Set before the frame is built, so the viewer's file dialog returns this file.
    prompter->nextFile = path;
    services.prompter = std::move(prompter);
    services.windows = orvane::gui::windowRoutes();
    // Quitting is a no-op, so nothing the frame does can end the program before the grab.
    services.quit = [] {};
    orvane::gui::MainFrame frame(std::move(services));
    frame.resize(640, 520);
    frame.show();

    // "List &Viewer", then "Select list file" in the new viewer.
    frame.findChild<QAction*>(QStringLiteral("menuitem_listviewer2"))->trigger();
    // Finds the viewer that the menu action just created inside the frame.
    auto* viewer = frame.findChild<orvane::gui::ListViewerWindow*>();
    viewer->selectListFile();
    auto* view = viewer->findChild<QListView*>(QStringLiteral("entryList"));
    for (const int row : {2, 3}) {
        view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::Select);
    }
    // The viewer's parent widget is its MDI subwindow; moving that places the whole window.
    qobject_cast<QMdiSubWindow*>(viewer->parentWidget())->move(20, 20);
    QApplication::processEvents();

    // The demo folder is removed whether or not the save worked; a failed save then exits with
    // status 1.
    const bool saved = frame.grab().save(QString::fromLocal8Bit(argv[1]));
    QDir(QDir::temp().filePath(QStringLiteral("orvane-demo"))).removeRecursively();
    if (!saved) {
        std::cerr << "cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
