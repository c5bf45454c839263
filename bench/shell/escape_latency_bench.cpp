// Measures how long a job takes to notice Escape. A job runs on the user-interface thread inside a
// JobScope, doing units of work of a fixed cost and calling the scope's step hook after each (as the
// engine does at its stride). Another thread plays the keyboard: at a random moment it notes the time
// and posts an Escape key event to the focused widget, the way a key from the window system waits in
// the queue until the job next yields. The latency is the time from that moment to the hook telling
// the job to stop. Run with QT_QPA_PLATFORM=offscreen; prints one line per unit cost.
//
//   orvane_escape_latency_bench [trials]

#include "gui/common/escape_watcher.h"
#include "gui/common/job_scope.h"
#include "gui/common/prompter.h"
#include "gui/common/workspace.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class SilentPrompter final : public orvane::gui::Prompter {
public:
    void message(const QString&, orvane::MessageIcon) override {}
    bool askYesNo(const QString&) override { return true; }
    std::optional<QString> openFile(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> chooseFolder(QWidget*, const QString&) override { return {}; }
};

class BenchWorkspace final : public orvane::gui::Workspace {
public:
    BenchWorkspace() : m_mdi(new QMdiArea(&m_window)) {
        m_window.setCentralWidget(m_mdi);
        m_mdi->addSubWindow(m_edit)->show();
        m_window.show();
        m_edit->setFocus();
    }
    orvane::gui::Prompter& prompter() override { return m_prompter; }
    void setStatusText(const QString& text) override { m_status = text; }
    QString statusText() const override { return m_status; }
    QMdiArea* mdiArea() override { return m_mdi; }
    QWidget* frameWindow() override { return &m_window; }
    QString programFolder() const override { return {}; }
    QLineEdit* edit() { return m_edit; }

private:
    SilentPrompter m_prompter;
    QMainWindow m_window;
    QMdiArea* m_mdi;
    QLineEdit* m_edit = new QLineEdit;
    QString m_status;
};

void spin(std::chrono::microseconds duration) {
    const auto until = Clock::now() + duration;
    while (Clock::now() < until) {
    }
}

double ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int trials = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;

    BenchWorkspace workspace;
    orvane::gui::EscapeWatcher watcher;
    watcher.install();
    std::mt19937 random(42);

    std::printf("unit of work   trials   median ms   p95 ms   max ms   (yield interval %d ms)\n",
                orvane::gui::JobScope::kYieldIntervalMs);
    // 20 us: 64 KiB scanned at ~3 GB/s (the engine's stride); 1 ms and 10 ms: much coarser units.
    for (const auto unit :
         {std::chrono::microseconds(20), std::chrono::microseconds(1000), std::chrono::microseconds(10000)}) {
        std::vector<double> latencies;
        for (int trial = 0; trial < trials; ++trial) {
            std::uniform_int_distribution<int> delay(40, 140);
            std::atomic<Clock::rep> pressedAt{0};
            QLineEdit* target = workspace.edit();
            orvane::gui::JobScope job(workspace, nullptr);
            const orvane::StepHook hook = job.stepHook();
            // Made here: a key event looks up the keyboard device, which lives on this thread.
            auto* press = new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            std::thread keyboard([&, press, wait = delay(random)] {
                std::this_thread::sleep_for(std::chrono::milliseconds(wait));
                pressedAt = Clock::now().time_since_epoch().count();
                QCoreApplication::postEvent(target, press);
            });
            Clock::time_point stopped;
            for (std::uint64_t done = 0;; ++done) {
                spin(unit);
                if (!hook(done)) {
                    stopped = Clock::now();
                    break;
                }
            }
            keyboard.join();
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &release);
            job.reportCancel();
            latencies.push_back(ms(stopped - Clock::time_point(Clock::duration(pressedAt.load()))));
        }
        std::sort(latencies.begin(), latencies.end());
        const auto at = [&](double q) {
            return latencies[static_cast<std::size_t>(q * (latencies.size() - 1))];
        };
        std::printf("%8.2f ms   %6d   %9.1f   %6.1f   %6.1f\n", ms(unit), trials, at(0.5), at(0.95),
                    latencies.back());
    }
    return 0;
}
