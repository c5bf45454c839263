// The extraction window's job on a folder: run offscreen in the program's frame, every question
// answered Yes, timed from "Create output file" until the window is idle again. Compare it with
//   orvane-cli extract --yes FOLDER
// on the same folder (bench/make_corpus.py writes one; warm the cache first).
//
//   orvane_extraction_window_bench FOLDER [runs] [--escape-after MS]
//
// --escape-after MS presses Escape MS milliseconds into each job (a timer, so it is seen at the job's
// first yield after that) and reports how late the key was seen and how soon the cancel followed.

#include "answering_prompter.h"

#include "gui/app/main_frame.h"
#include "gui/app/window_routes.h"
#include "gui/common/escape_watcher.h"
#include "gui/extract/extraction_window.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: orvane_extraction_window_bench FOLDER [runs] [--escape-after MS]\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    int runs = 5;
    int escapeAfterMs = -1;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--escape-after" && i + 1 < argc) {
            escapeAfterMs = std::atoi(argv[++i]);
        } else {
            runs = std::max(1, std::atoi(argv[i]));
        }
    }

    orvane::gui::FrameServices services;
    auto answers = std::make_unique<orvane::bench::AnsweringPrompter>();
    orvane::bench::AnsweringPrompter& prompter = *answers;
    prompter.nextFolder = folder;
    services.prompter = std::move(answers);
    services.windows = orvane::gui::windowRoutes();
    services.quit = [] {};
    services.programFolder = QStringLiteral(ORVANE_PROGRAM_FOLDER);
    orvane::gui::MainFrame frame(std::move(services));
    frame.resize(1024, 768);
    frame.show();
    orvane::gui::EscapeWatcher watcher;
    watcher.install();

    // "Extract &Directory", the folder chosen in the browser.
    frame.findChild<QAction*>(QStringLiteral("menuitem_extractdirectory"))->trigger();
    orvane::gui::ExtractionWindow* window = orvane::gui::ExtractionWindow::find(frame);
    if (window == nullptr) {
        std::cerr << "no extraction window\n";
        return 1;
    }

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        Clock::time_point keyAt{};
        Clock::time_point keyDue{};
        if (escapeAfterMs >= 0) {
            keyDue = Clock::now() + std::chrono::milliseconds(escapeAfterMs);
            QTimer::singleShot(escapeAfterMs, window, [&] {
                keyAt = Clock::now();
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(window, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(window, &release);
            });
        }
        prompter.lastMessageAt.reset();
        const Clock::time_point start = Clock::now();
        window->createOutputFile();
        const Clock::time_point end = Clock::now();
        times.push_back(millisecondsBetween(start, end) / 1000);
        std::printf("run %d: %.3f s  %s\n", run + 1, times.back(),
                    window->findChild<QLabel*>(QStringLiteral("resultLabel"))->text().toStdString().c_str());
        if (escapeAfterMs >= 0 && prompter.lastMessageAt && keyAt != Clock::time_point{}) {
            std::printf("  Escape due at %d ms, seen %.1f ms late; cancel reported %.1f ms after the key\n",
                        escapeAfterMs, millisecondsBetween(keyDue, keyAt),
                        millisecondsBetween(keyAt, *prompter.lastMessageAt));
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("extraction window, directory mode: best %.3f s, median %.3f s over %d runs\n", times.front(),
                times[times.size() / 2], runs);
    return 0;
}
