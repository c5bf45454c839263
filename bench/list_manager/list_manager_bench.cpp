// The List manager on lists of a million entries, driven as a user would: "Load action list",
// "Load reference list", then "Apply changes" for purge, merge (doubles removed), reformat (doubles
// removed, to one line) and split (files of 10,000). For each step it prints the time and the
// longest the event loop waited meanwhile (a 5 ms timer that records the gaps between its ticks:
// that gap bounds how late a repaint or an Escape key is handled). Last, Escape is pressed during
// purges at several moments while they load and compare (saving has no point to stop at), and the
// time until the purge has stopped is printed.
// Targets: each step within a few seconds, the longest wait about 50 ms.
//
//   orvane_list_manager_bench [entries]      (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "bench_workspace.h"

#include "engine/common/codepage.h"
#include "gui/common/escape_watcher.h"
#include "gui/manager/list_manager_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Addresses of varied length, numbered from `first`, so two lists overlap where their numbers meet;
// in mixed letter case unless `lowerCase`.
std::string makeList(std::size_t entries, std::size_t first, bool lowerCase) {
    static const char* const kNames[] = {"john",    "Mary",   "info",      "SALES", "k.smith",
                                         "support", "anna.b", "Webmaster", "x",     "office"};
    static const char* const kDomains[] = {"example.com", "Mail.example.org", "corp.example.net",
                                           "EXAMPLE.de"};
    std::string bytes;
    bytes.reserve(entries * 32);
    for (std::size_t i = first; i < first + entries; ++i) {
        std::uint64_t state = i * 0x9E3779B97F4A7C15ULL + 1;
        state ^= state >> 29;
        bytes += kNames[state % 10];
        bytes += std::to_string(i);
        bytes += '@';
        bytes += kDomains[(state >> 20) % 4];
        bytes += "\r\n";
    }
    if (lowerCase) {
        orvane::lowerCp1252InPlace(bytes);
    }
    return bytes;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The longest gap between the ticks of a 5 ms timer while `work` runs.
class LoopWatch {
public:
    LoopWatch() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            const auto now = Clock::now();
            m_longest = std::max(m_longest, std::chrono::duration<double>(now - m_last).count());
            m_last = now;
        });
    }

    // Runs `work`; returns its time, and the longest wait in `longest`.
    double run(const std::function<void()>& work, double& longest) {
        m_longest = 0;
        m_last = Clock::now();
        m_timer.start();
        const auto start = Clock::now();
        work();
        const double seconds = secondsSince(start);
        m_timer.stop();
        // The wait from the last tick to the end counts too.
        longest = std::max(m_longest, std::chrono::duration<double>(Clock::now() - m_last).count());
        return seconds;
    }

private:
    QTimer m_timer;
    Clock::time_point m_last;
    double m_longest = 0;
};

template <typename T> T* child(QWidget* window, const char* name) {
    return window->findChild<T*>(QLatin1String(name));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const std::size_t entries = argc > 1 ? std::stoul(argv[1]) : 1'000'000;

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orvane-list-manager-bench";
    std::filesystem::create_directories(folder);
    const std::string action = (folder / "action - Extracted.txt").string();
    const std::string reference = (folder / "reference - Extracted.txt").string();
    // Half of the reference list is in the action list. The reference list is in lower case, so
    // that the merge (which keeps the reference list's case) meets exactly that half as doubles.
    const std::string actionBytes = makeList(entries, 0, false);
    writeBytes(reference, makeList(entries, entries / 2, true));
    std::printf("lists: %zu entries each (%.1f MB), half of the reference in the action list\n", entries,
                actionBytes.size() / 1e6);

    orvane::bench::BenchWorkspace workspace;
    orvane::gui::EscapeWatcher watcher;
    watcher.install();
    auto* manager = orvane::gui::ListManagerWindow::showInstance(workspace);
    while (!workspace.window().windowHandle()->isExposed()) {
        QApplication::processEvents();
    }
    auto* status = child<QLabel>(manager, "statusLine");
    auto* actionList = child<QListView>(manager, "actionList");
    LoopWatch watch;
    bool ok = true;
    const auto check = [&ok](bool good, const char* what) {
        if (!good) {
            std::cerr << "unexpected: " << what << '\n';
            ok = false;
        }
    };

    const auto step = [&](const char* name, const std::function<void()>& work) {
        double longest = 0;
        const double seconds = watch.run(work, longest);
        std::printf("%-44s %6.3f s   longest wait %5.1f ms   (%s)\n", name, seconds, longest * 1000,
                    status->text().toStdString().c_str());
    };
    const auto loadAction = [&] {
        writeBytes(action, actionBytes);
        workspace.answers().nextFile = QString::fromStdString(action);
        step("Load action list", [&] { manager->loadActionList(); });
        check(actionList->model()->rowCount() == static_cast<int>(entries),
              "the action list shows every entry");
    };
    const auto apply = [&](const char* name, const char* option) {
        child<QRadioButton>(manager, option)->setChecked(true);
        step(name, [&] { manager->applyChanges(); });
    };

    loadAction();
    workspace.answers().nextFile = QString::fromStdString(reference);
    step("Load reference list", [&] { manager->loadReferenceList(); });

    apply("Purge (Apply changes)", "purgeOption");
    check(actionList->model()->rowCount() == static_cast<int>(entries / 2), "the purge leaves half");

    loadAction();
    apply("Merge, doubles removed (Apply changes)", "mergeOption");
    check(actionList->model()->rowCount() == static_cast<int>(entries + entries / 2),
          "the merge holds one and a half lists");

    loadAction();
    child<QRadioButton>(manager, "useSeparatorOption")->setChecked(true);
    apply("Reformat to one line, doubles removed", "reformatOption");
    check(actionList->model()->rowCount() == static_cast<int>(entries),
          "the reformatted list shows every entry");
    child<QRadioButton>(manager, "onePerLineOption")->setChecked(true);

    loadAction();
    child<QLineEdit>(manager, "maximumField")->setText(QStringLiteral("10000"));
    apply("Split into files of 10,000 (Apply changes)", "splitOption");
    check(std::filesystem::exists(folder / "action - Extracted_100.txt"),
          "the split wrote its hundredth file");

    // Escape during a purge, at several moments after "Apply changes".
    child<QRadioButton>(manager, "purgeOption")->setChecked(true);
    for (const int afterMs : {30, 100, 200}) {
        loadAction();
        Clock::time_point pressed;
        QTimer::singleShot(afterMs, manager, [&] {
            pressed = Clock::now();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(workspace.window().windowHandle(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(workspace.window().windowHandle(), &release);
        });
        manager->applyChanges();
        const double latency = secondsSince(pressed);
        std::printf("Escape %3d ms into a purge: stopped %5.1f ms after the key (%s)\n", afterMs,
                    latency * 1000, status->text().toStdString().c_str());
        check(status->text() == QStringLiteral("Canceled by user."), "Escape stopped the purge");
    }

    std::filesystem::remove_all(folder);
    // Three messages are expected: the "Canceled by user." of each stopped purge.
    check(workspace.answers().messages == 3, "one message per stopped purge, none else");
    if (!ok) {
        std::cerr << "FAILED: the List manager did not give the expected lists or messages\n";
        return 1;
    }
    return 0;
}
