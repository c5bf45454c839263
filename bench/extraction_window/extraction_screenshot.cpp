// Renders the frame with the extraction window to three PNGs in OUTPUT_FOLDER: extraction-idle.png
// (a folder chosen), extraction-busy.png (during the directory job: the tall layout with its bars)
// and extraction-done.png (the result and the see-output question).
//
//   orvane_extraction_screenshot OUTPUT_FOLDER

#include "answering_prompter.h"

#include "gui/app/main_frame.h"
#include "gui/app/window_routes.h"
#include "gui/extract/extraction_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>

#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

// A few mail files; the third is large enough to be caught halfway through its scan.
void writeSources(const QString& folder) {
    // Index 2, the mbox file, gets 20000 line pairs and the other four files get 40.
    const char* const names[] = {"2023-inbox.eml", "contacts.csv", "newsletter-archive.mbox", "orders.txt",
                                 "support.eml"};
    int file = 0;
    for (const char* name : names) {
        std::ofstream out(QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(name))).toStdString(),
                          std::ios::binary);
        const int lines = file == 2 ? 20000 : 40;
        for (int line = 0; line < lines; ++line) {
            // Each pair carries two addresses; the customer number wraps every 700 lines, so the
            // large file repeats its addresses many times.
            out << "From: Customer " << line << " <customer" << (line % 700) << "@example.com>\r\n"
                << "Reply to sales" << file << "@shop.example.org about order " << line << ".\r\n";
        }
        ++file;
    }
}

// Pending events are handled first so the grab shows the latest paint; the path goes to stdout on
// success and an error to stderr otherwise.
bool save(QWidget& frame, const QString& folder, const char* name) {
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    if (!frame.grab().save(path)) {
        std::cerr << "cannot write " << path.toStdString() << '\n';
        return false;
    }
    std::cout << path.toStdString() << '\n';
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: orvane_extraction_screenshot OUTPUT_FOLDER\n";
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    // Removing and recreating the folder leaves only the five files written below, whatever an
    // earlier run left there.
    QDir demo(QDir::temp().filePath(QStringLiteral("Customer mail")));
    demo.removeRecursively();
    demo.mkpath(QStringLiteral("."));
    writeSources(demo.path());

    orvane::gui::FrameServices services;
    // The prompter answers the folder browser with the demo folder, so the menu action needs no
    // user.
    auto answers = std::make_unique<orvane::bench::AnsweringPrompter>();
    answers->nextFolder = demo.path();
    services.prompter = std::move(answers);
    services.windows = orvane::gui::windowRoutes();
    services.quit = [] {};
    services.programFolder = QStringLiteral(ORVANE_PROGRAM_FOLDER);
    orvane::gui::MainFrame frame(std::move(services));
    frame.resize(600, 500);
    frame.show();

    // The menu action opens the extraction window with that folder chosen, and the idle shot is
    // taken straight after.
    frame.findChild<QAction*>(QStringLiteral("menuitem_extractdirectory"))->trigger();
    orvane::gui::ExtractionWindow* window = orvane::gui::ExtractionWindow::find(frame);
    qobject_cast<QMdiSubWindow*>(window->parentWidget())->move(16, 16);
    bool saved = save(frame, output, "extraction-idle.png");

    bool busyTaken = false;
    // Grabs once, on the first step of file index 3 in the scanning stage that is at least half
    // done: with total 1000, done 500 gives 1000 >= 1000.
    window->setStepListener([&](const orvane::StageInfo& stage, std::uint64_t done) {
        if (!busyTaken && stage.stage == orvane::ExtractionStage::Scanning && stage.fileIndex == 3 &&
            done * 2 >= stage.total) {
            busyTaken = true;
            saved = save(frame, output, "extraction-busy.png") && saved;
        }
    });
    // The job runs here, and the listener is cleared afterwards so it makes no further grabs.
    window->createOutputFile();
    window->setStepListener({});
    // The run fails if any PNG could not be written or the busy moment was never caught.
    saved = save(frame, output, "extraction-done.png") && saved && busyTaken;
    demo.removeRecursively();
    return saved ? 0 : 1;
}
