#include "gui/common/escape_flag.h"
#include "gui/common/escape_watcher.h"
#include "gui/common/job_scope.h"
#include "support/gui/test_workspace.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace orvane::test {
namespace {

using gui::escapePressed;
using gui::EscapeWatcher;
using gui::JobScope;

// A window with a hint label and a focused text box inside the stand-in frame, and the watcher the
// frame installs at start-up.
class EscapeFixture : public testing::Test {
public:
    EscapeFixture() {
        m_workspace.window().setMenuWidget(m_hint);
        m_hint->hide();
        m_workspace.mdiArea()->addSubWindow(m_edit)->show();
        m_workspace.window().activateWindow();
        m_edit->setFocus();
        m_watcher.install();
        escapePressed = false;
    }
    ~EscapeFixture() override { escapePressed = false; }

    QWindow* frameWindow() { return m_workspace.window().windowHandle(); }

    // Keys as the window system delivers them to the frame's window, the way a user's keyboard does
    // (through the disabled frame while a job runs).
    void press(Qt::Key key, bool autoRepeat = false) {
        QTest::sendKeyEvent(QTest::Press, frameWindow(), key, QString(), Qt::NoModifier);
        if (autoRepeat) {
            QTest::sendKeyEvent(QTest::Press, frameWindow(), key, QString(), Qt::NoModifier);
        }
    }
    void release(Qt::Key key) {
        QTest::sendKeyEvent(QTest::Release, frameWindow(), key, QString(), Qt::NoModifier);
    }

    struct JobOutcome {
        bool canceled = false;
        std::uint64_t stoppedAt = 0;
        bool frameWasDisabled = true;
        bool hintWasShown = true;
    };

    // A stand-in for engine work driven through the scope's step hook: it calls the hook at a
    // stride with a little work between calls, runs `atStep` at step `trigger`, and goes on until the
    // hook stops it or `steps` steps are done. Every run lasts well over one yield interval.
    JobOutcome runJob(JobScope& job, std::uint64_t steps, std::uint64_t trigger,
                      const std::function<void()>& atStep) {
        JobOutcome outcome;
        const orvane::StepHook hook = job.stepHook([&](std::uint64_t done) {
            outcome.frameWasDisabled = outcome.frameWasDisabled && !m_workspace.window().isEnabled();
            outcome.hintWasShown = outcome.hintWasShown && m_hint->isVisible();
            if (done == trigger && atStep) {
                atStep();
            }
        });
        for (std::uint64_t done = 0; done <= steps; ++done) {
            spin(std::chrono::microseconds(200));
            if (!hook(done)) {
                outcome.canceled = true;
                outcome.stoppedAt = done;
                return outcome;
            }
        }
        return outcome;
    }

    static void spin(std::chrono::microseconds duration) {
        const auto until = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < until) {
        }
    }

    TestWorkspace m_workspace;
    QLabel* m_hint = new QLabel(QStringLiteral("Press <ESCAPE> to stop current process."));
    QLineEdit* m_edit = new QLineEdit;
    EscapeWatcher m_watcher;
};

TEST_F(EscapeFixture, TheWatcherSetsTheFlagOnEscapeAndOnKeysWhileEscapeIsHeld) {
    struct Case {
        const char* name;
        std::function<void(EscapeFixture&)> keys;
        bool flagged;
    };
    const std::vector<Case> cases = {
        {"Escape pressed", [](EscapeFixture& f) { f.press(Qt::Key_Escape); }, true},
        {"Escape auto-repeat", [](EscapeFixture& f) { f.press(Qt::Key_Escape, true); }, true},
        {"another key alone", [](EscapeFixture& f) { f.press(Qt::Key_A); }, false},
        {"a key after Escape was released",
         [](EscapeFixture& f) {
             f.press(Qt::Key_Escape);
             f.release(Qt::Key_Escape);
             escapePressed = false;
             f.press(Qt::Key_A);
         },
         false},
        {"a key while Escape is held",
         [](EscapeFixture& f) {
             f.press(Qt::Key_Escape);
             escapePressed = false;
             f.press(Qt::Key_A);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        escapePressed = false;
        c.keys(*this);
        EXPECT_EQ(escapePressed, c.flagged);
        release(Qt::Key_Escape);
    }
}

TEST_F(EscapeFixture, TheWatcherLetsEscapeThroughAndStopsWatchingWhenRemoved) {
    // Escape still reaches the widgets (it closes dialogs and message boxes as usual).
    bool seenByWidget = false;
    struct Spy final : QObject {
        bool* seen;
        explicit Spy(bool* flag) : seen(flag) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress) {
                *seen = true;
            }
            return false;
        }
    } spy(&seenByWidget);
    m_edit->installEventFilter(&spy);
    press(Qt::Key_Escape);
    release(Qt::Key_Escape);
    EXPECT_TRUE(escapePressed);
    EXPECT_TRUE(seenByWidget);

    m_watcher.remove();
    escapePressed = false;
    press(Qt::Key_Escape);
    EXPECT_FALSE(escapePressed);
    release(Qt::Key_Escape);
}

TEST_F(EscapeFixture, EscapeWhileIdleDoesNotCancelTheNextJob) {
    press(Qt::Key_Escape);
    release(Qt::Key_Escape);
    ASSERT_TRUE(escapePressed);

    JobScope job(m_workspace, m_hint);
    EXPECT_FALSE(escapePressed) << "beginning a job clears the flag";
    const JobOutcome outcome = runJob(job, 400, 0, {});
    EXPECT_FALSE(outcome.canceled);
    EXPECT_TRUE(m_workspace.script().messages().empty());
}

TEST_F(EscapeFixture, EscapeDuringAJobStopsItAtItsNextPoll) {
    struct Case {
        const char* name;
        std::function<void(EscapeFixture&)> keys;
        bool heldBefore; // Escape held down (and the flag cleared) before the job begins
    };
    const std::vector<Case> cases = {
        {"Escape through the disabled frame's window", [](EscapeFixture& f) { f.press(Qt::Key_Escape); },
         false},
        {"Escape posted to the focused widget",
         [](EscapeFixture& f) {
             QCoreApplication::postEvent(f.m_edit,
                                         new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
         },
         false},
        {"another key while Escape is held", [](EscapeFixture& f) { f.press(Qt::Key_A); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.heldBefore) {
            press(Qt::Key_Escape);
        }
        JobOutcome outcome;
        {
            JobScope job(m_workspace, m_hint);
            outcome = runJob(job, 2000, 50, [&] { c.keys(*this); });
            if (outcome.canceled) {
                job.reportCancel();
            }
        }
        release(Qt::Key_Escape);
        EXPECT_TRUE(outcome.canceled);
        EXPECT_GE(outcome.stoppedAt, 50u) << "not before the key";
        EXPECT_TRUE(outcome.frameWasDisabled);
        EXPECT_TRUE(outcome.hintWasShown);
        EXPECT_FALSE(escapePressed);
        ASSERT_EQ(m_workspace.script().prompts().size(), 1u);
        EXPECT_EQ(m_workspace.script().prompts()[0].text, QStringLiteral("Canceled by user."));
        EXPECT_EQ(m_workspace.script().prompts()[0].icon, gui::MessageIcon::Warning);
        m_workspace.script().clear();

        // The next job runs to its end.
        JobScope next(m_workspace, m_hint);
        EXPECT_FALSE(runJob(next, 200, 0, {}).canceled);
    }
}

TEST_F(EscapeFixture, TheCancelIsReportedWhileBusyAndTheFlagClearedAfterTheBox) {
    JobScope job(m_workspace, m_hint);
    press(Qt::Key_Escape);
    bool frameDisabledDuringBox = false;
    m_workspace.script().onMessage([&](const Prompt&) {
        frameDisabledDuringBox = !m_workspace.window().isEnabled();
        // Escape closes the box: that press must not outlive the cancel.
        press(Qt::Key_Escape);
        release(Qt::Key_Escape);
    });
    job.reportCancel();
    EXPECT_TRUE(frameDisabledDuringBox);
    EXPECT_FALSE(escapePressed);
}

TEST_F(EscapeFixture, EndingAJobRestoresTheWindowOnEveryPathOut) {
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "left by an exception" : "left normally");
        try {
            JobScope job(m_workspace, m_hint);
            EXPECT_FALSE(m_workspace.window().isEnabled());
            EXPECT_TRUE(m_hint->isVisible());
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            if (throws) {
                throw std::runtime_error("disk full");
            }
            job.end();
            job.end(); // a second end changes nothing
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(m_workspace.window().isEnabled());
        EXPECT_FALSE(m_hint->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

} // namespace
} // namespace orvane::test
