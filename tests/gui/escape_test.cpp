/*
 * Checks how JobScope and the EscapeWatcher work together around a running job. The fixture puts a
 * hint label and a focused text box in a TestWorkspace and installs the watcher. Each test opens a
 * JobScope, sends keys to the frame's window as the window system would, and reads whether the job
 * saw Escape. runJob stands in for engine work: it calls the scope's step hook in a loop and
 * records whether the frame stayed disabled and the hint stayed shown at every step. The tests
 * cover which keys count, when Escape is remembered or cleared, the cancel and failure messages,
 * and restoring the window.
 */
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
#include <new>
#include <stdexcept>
#include <vector>

namespace orvane::test {
namespace {

using gui::EscapeWatcher;
using gui::JobScope;

// A window with a hint label and a focused text box inside the stand-in frame, and the watcher the
// frame installs at start-up.
class EscapeFixture : public testing::Test {
public:
    // The hint is hidden until a job shows it. The text box gets focus so keys have a focused
    // target. The watcher is installed last, as the frame does at start-up.
    EscapeFixture() {
        m_workspace.window().setMenuWidget(m_hint);
        m_hint->hide();
        m_workspace.mdiArea()->addSubWindow(m_edit)->show();
        m_workspace.window().activateWindow();
        m_edit->setFocus();
        m_watcher.install();
    }

    QWindow* frameWindow() { return m_workspace.window().windowHandle(); }

    // Keys as the window system delivers them to the frame's window, the way a user's keyboard does
    // (through the disabled frame while a job runs).
    void press(Qt::Key key, bool autoRepeat = false) {
        // Keys go to the QWindow rather than to a widget, so they follow the same route even while
        // the frame's widgets are disabled. A second press with no release in between stands for a
        // held key repeating.
        QTest::sendKeyEvent(QTest::Press, frameWindow(), key, QString(), Qt::NoModifier);
        if (autoRepeat) {
            QTest::sendKeyEvent(QTest::Press, frameWindow(), key, QString(), Qt::NoModifier);
        }
    }
    void release(Qt::Key key) {
        QTest::sendKeyEvent(QTest::Release, frameWindow(), key, QString(), Qt::NoModifier);
    }

    // frameWasDisabled and hintWasShown start true and are ANDed at each hook call, so a single
    // step with the frame enabled or the hint hidden makes them false. stoppedAt is only set when
    // the job is canceled.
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
        // The callback captures outcome by reference, so the hook is only used within this call.
        const orvane::StepHook hook = job.stepHook([&](std::uint64_t done) {
            outcome.frameWasDisabled = outcome.frameWasDisabled && !m_workspace.window().isEnabled();
            outcome.hintWasShown = outcome.hintWasShown && m_hint->isVisible();
            // atStep runs once, at step trigger. An empty function is skipped.
            if (done == trigger && atStep) {
                atStep();
            }
        });
        // Steps run from 0 to steps inclusive. For example, steps 400 gives 401 hook calls of
        // about 200 µs each.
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

    // This is a busy wait rather than a sleep, so the thread stays occupied the way engine work
    // keeps it.
    static void spin(std::chrono::microseconds duration) {
        const auto until = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < until) {
        }
    }

    TestWorkspace m_workspace;
    // Raw new is used because the window takes these widgets over when they are set as its menu
    // widget and added as a sub-window.
    QLabel* m_hint = new QLabel(QStringLiteral("Press <ESCAPE> to stop current process."));
    QLineEdit* m_edit = new QLineEdit;
    EscapeWatcher m_watcher;
};

TEST_F(EscapeFixture, TheWatcherReportsEscapeToTheRunningJobOnly) {
    struct Case {
        const char* name;
        std::function<void(EscapeFixture&)> keys;
        bool flagged;
    };
    const std::vector<Case> cases = {
        {"Escape pressed", [](EscapeFixture& f) { f.press(Qt::Key_Escape); }, true},
        {"Escape auto-repeat", [](EscapeFixture& f) { f.press(Qt::Key_Escape, true); }, true},
        {"another key alone", [](EscapeFixture& f) { f.press(Qt::Key_A); }, false},
    };
    // Each case gets a new scope, so a flag from one case cannot leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobScope job(m_workspace, m_hint);
        c.keys(*this);
        EXPECT_EQ(job.escapePressed(), c.flagged);
        // Every case ends with an Escape release, so the next case starts with no Escape held.
        release(Qt::Key_Escape);
    }
}

TEST_F(EscapeFixture, TheWatcherLetsEscapeThroughAndStopsWatchingWhenRemoved) {
    // Escape still reaches the widgets (it closes dialogs and message boxes as usual).
    bool seenByWidget = false;
    // The filter returns false, so the key still reaches the text box. It only records that a
    // press arrived.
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
    {
        // Not begun yet, so the frame and the text box are enabled.
        JobScope job(m_workspace, nullptr, JobScope::Start::Later);
        press(Qt::Key_Escape);
        release(Qt::Key_Escape);
        EXPECT_TRUE(job.escapePressed());
        EXPECT_TRUE(seenByWidget);
    }

    // Once the watcher is removed, Escape no longer reaches the job.
    m_watcher.remove();
    JobScope job(m_workspace, nullptr);
    press(Qt::Key_Escape);
    EXPECT_FALSE(job.escapePressed());
    release(Qt::Key_Escape);
}

TEST_F(EscapeFixture, EscapeOutsideAJobDoesNotCancelTheNextJob) {
    // Pressed while idle; pressed while a job still asks its questions (Start::Later).
    press(Qt::Key_Escape);
    release(Qt::Key_Escape);
    JobScope job(m_workspace, m_hint, JobScope::Start::Later);
    press(Qt::Key_Escape);
    release(Qt::Key_Escape);
    // A scope started later neither shows the hint nor disables the frame until begin().
    EXPECT_FALSE(m_hint->isVisible()) << "not begun";
    EXPECT_TRUE(m_workspace.window().isEnabled());
    job.begin();
    EXPECT_FALSE(job.escapePressed()) << "beginning a job clears the state";
    // Runs 400 steps with no key action, which must run to the end.
    const JobOutcome outcome = runJob(job, 400, 0, {});
    EXPECT_FALSE(outcome.canceled);
    EXPECT_TRUE(outcome.frameWasDisabled);
    EXPECT_TRUE(outcome.hintWasShown);
    // No messages means no cancel box appeared.
    EXPECT_TRUE(m_workspace.script().messages().empty());
}

TEST_F(EscapeFixture, EscapeDuringAJobStopsItAtItsNextPoll) {
    struct Case {
        const char* name;
        std::function<void(EscapeFixture&)> keys;
    };
    const std::vector<Case> cases = {
        {"Escape through the disabled frame's window", [](EscapeFixture& f) { f.press(Qt::Key_Escape); }},
        {"Escape posted to the focused widget",
         [](EscapeFixture& f) {
             // A posted event is queued, so it can only take effect at a later step. That is why
             // stoppedAt is checked to be at least the trigger step.
             QCoreApplication::postEvent(f.m_edit,
                                         new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobOutcome outcome;
        {
            JobScope job(m_workspace, m_hint);
            // The key comes at step 50 of 2000, leaving many later polls to stop at.
            outcome = runJob(job, 2000, 50, [&] { c.keys(*this); });
            if (outcome.canceled) {
                // reportCancel puts up the warning box and clears the Escape state afterwards.
                job.reportCancel();
                EXPECT_FALSE(job.escapePressed());
            }
        }
        release(Qt::Key_Escape);
        EXPECT_TRUE(outcome.canceled);
        EXPECT_GE(outcome.stoppedAt, 50u) << "not before the key";
        EXPECT_TRUE(outcome.frameWasDisabled);
        EXPECT_TRUE(outcome.hintWasShown);
        EXPECT_FALSE(JobScope::isRunning());
        ASSERT_EQ(m_workspace.script().prompts().size(), 1u);
        EXPECT_EQ(m_workspace.script().prompts()[0].text, QStringLiteral("Canceled by user."));
        EXPECT_EQ(m_workspace.script().prompts()[0].icon, MessageIcon::Warning);
        m_workspace.script().clear();

        // The next job runs to its end.
        JobScope next(m_workspace, m_hint);
        // This proves that the earlier Escape did not carry over into the next job.
        EXPECT_FALSE(runJob(next, 200, 0, {}).canceled);
    }
}

TEST_F(EscapeFixture, AnEscapeReleasedWhileTheCancelBoxIsUpIsNotHeldIntoTheNextJob) {
    {
        JobScope job(m_workspace, m_hint);
        // The press has no release here, because a modal box would receive that release.
        const JobOutcome outcome = runJob(job, 2000, 20, [&] { press(Qt::Key_Escape); });
        ASSERT_TRUE(outcome.canceled);
        // The box is modal: the release goes to it and never reaches the frame's window.
        job.reportCancel();
    }
    // The next job sees other keys (the Space and Enter of its own "Yes", typing) and ends normally.
    m_workspace.script().clear();
    JobScope next(m_workspace, m_hint);
    // Space, Return and A are pressed at step 20. None of them may cancel the job.
    const JobOutcome outcome = runJob(next, 400, 20, [&] {
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_A}) {
            press(key);
            release(key);
        }
    });
    EXPECT_FALSE(outcome.canceled);
    EXPECT_TRUE(m_workspace.script().messages().empty());
}

TEST_F(EscapeFixture, RunRefusesASecondJobAndReportsWhatAJobThrows) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        // An empty failureText keeps the default wording. The last case supplies a function that
        // wraps the reason in its own words.
        JobScope::FailureText failureText;
        QString message;
    };
    const std::vector<Case> cases = {
        {"out of memory",
         [] { throw std::bad_alloc(); },
         {},
         QStringLiteral("The job stopped: there is not enough memory.")},
        {"an error",
         [] { throw std::runtime_error("disk full"); },
         {},
         QStringLiteral("The job stopped: disk full.")},
        {"anything else",
         [] { throw 42; },
         {},
         QStringLiteral("The job stopped: an unexpected error occurred.")},
        {"the caller's words", [] { throw std::bad_alloc(); },
         [](const QString& reason) {
             return QStringLiteral("The load stopped: ") + reason + QLatin1Char('!');
         },
         QStringLiteral("The load stopped: there is not enough memory!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_workspace.script().clear();
        bool secondRan = false;
        bool enabledDuringBox = false;
        // The callback runs when the message box shows, so it records the frame's state at that
        // moment.
        m_workspace.script().onMessage(
            [&](const Prompt&) { enabledDuringBox = m_workspace.window().isEnabled(); });
        // run returns true because the job started, even though it threw. The nested run is
        // refused while this one runs.
        const bool ran = JobScope::run(
            m_workspace, m_hint,
            [&](JobScope&) {
                EXPECT_EQ(m_workspace.statusText(), QStringLiteral("Working..."));
                EXPECT_FALSE(JobScope::run(m_workspace, m_hint, [&](JobScope&) { secondRan = true; }));
                // The job throws after its checks, so the exception passes through run, which
                // turns it into the message.
                c.fail();
            },
            JobScope::Start::Now, c.failureText);
        // The callback is cleared because it captures locals of this loop pass.
        m_workspace.script().onMessage({});
        EXPECT_TRUE(ran);
        EXPECT_FALSE(secondRan) << "a second job is refused while one runs";
        EXPECT_EQ(m_workspace.script().messages(), std::vector<QString>{c.message});
        EXPECT_EQ(m_workspace.script().prompts().back().icon, MessageIcon::Warning);
        EXPECT_TRUE(enabledDuringBox) << "the frame comes back before the message";
        EXPECT_TRUE(m_workspace.window().isEnabled());
        EXPECT_FALSE(m_hint->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(m_workspace.statusText(), QStringLiteral("Idle."));
        EXPECT_FALSE(JobScope::isRunning());
    }
}

// Escape is pressed before the cancel is reported, and again while the box is up. Neither press
// may remain once reportCancel returns.
TEST_F(EscapeFixture, TheCancelIsReportedWhileBusyAndEscapeClearedAfterTheBox) {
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
    EXPECT_FALSE(job.escapePressed());
    EXPECT_FALSE(job.poll());
}

TEST_F(EscapeFixture, EndingAJobRestoresTheWindowOnEveryPathOut) {
    // Both ways out of the scope, by end() and by an exception, must restore the frame, the hint
    // and the cursor.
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
        // These are checked after the scope is gone, so the destructor's restore is what is
        // tested.
        EXPECT_TRUE(m_workspace.window().isEnabled());
        EXPECT_FALSE(m_hint->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

} // namespace
} // namespace orvane::test
