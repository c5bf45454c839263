// Renders the List manager to two PNGs: with an action list and a reference list loaded, and while
// a merge runs (status text, progress bar and the Escape hint).
//
//   orvane_list_manager_screenshot LOADED.png RUNNING.png

#include "bench_workspace.h"

#include "gui/manager/list_manager_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

#include <fstream>
#include <iostream>
#include <string>

namespace {

void writeList(const QString& path, const std::string& bytes) {
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Many addresses, so that the merge runs long enough to be caught while it works.
std::string manyAddresses(int count, const char* domain) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes += "reader" + std::to_string(i) + "@" + domain + "\r\n";
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::cerr << "usage: orvane_list_manager_screenshot LOADED.png RUNNING.png\n";
        return 2;
    }
    // A folder with a plain name, so the shown paths read like a user's own.
    QDir folder(QDir::temp().filePath(QStringLiteral("orvane-demo/Mail")));
    folder.mkpath(QStringLiteral("."));
    const QString action = folder.filePath(QStringLiteral("newsletter - Extracted.txt"));
    const QString reference = folder.filePath(QStringLiteral("unsubscribed - Extracted.txt"));
    writeList(action, "peter.miller@example.com\r\nAnna.Berg@example.org\r\ninfo@shop.example.net\r\n"
                      "sales@example.com\r\nj.doe@mail.example.com\r\nWebmaster@example.de\r\n"
                      "office@firm.example\r\nkarl@example.at\r\nzoe@studio.example\r\nBert@example.co.uk\r\n"
                      "support@example.com\r\nm\xfcller@example.de\r\n");
    writeList(reference, "j.doe@mail.example.com; karl@example.at; Sales@Example.com; \r\n");

    orvane::bench::BenchWorkspace workspace;
    workspace.window().resize(620, 680);
    auto* manager = orvane::gui::ListManagerWindow::showInstance(workspace);
    auto* window = qobject_cast<QMdiSubWindow*>(manager->parentWidget());
    window->move(20, 20);
    while (!workspace.window().windowHandle()->isExposed()) {
        QApplication::processEvents();
    }

    workspace.answers().nextFile = action;
    manager->loadActionList();
    workspace.answers().nextFile = reference;
    manager->loadReferenceList();
    auto* list = manager->findChild<QListView*>(QStringLiteral("actionList"));
    list->selectionModel()->select(list->model()->index(3, 0), QItemSelectionModel::Select);
    QApplication::processEvents();
    bool ok = window->grab().save(QString::fromLocal8Bit(argv[1]));

    // A merge of two long lists: caught while it removes the doubles.
    writeList(action, manyAddresses(600000, "example.com"));
    writeList(reference, manyAddresses(600000, "example.org"));
    workspace.answers().nextFile = action;
    manager->loadActionList();
    workspace.answers().nextFile = reference;
    manager->loadReferenceList();
    manager->findChild<QRadioButton*>(QStringLiteral("mergeOption"))->setChecked(true);
    auto* status = manager->findChild<QLabel*>(QStringLiteral("statusLine"));
    bool caught = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (!caught && status->text().contains(QStringLiteral("item #")) &&
            !status->text().contains(QStringLiteral(" item #1 "))) {
            caught = true;
            ok = window->grab().save(QString::fromLocal8Bit(argv[2])) && ok;
        }
    });
    watch.start();
    manager->applyChanges();
    watch.stop();

    QDir(QDir::temp().filePath(QStringLiteral("orvane-demo"))).removeRecursively();
    if (!ok || !caught) {
        std::cerr << "cannot write the screenshots\n";
        return 1;
    }
    return 0;
}
