/*
 * Declares a frame that owns a prompter, a main window and an MDI area. answers() gives the
 * benchmark the concrete prompter, so it can set replies and read the message count. prompter()
 * hands that same object to the code under test.
 */
#pragma once

#include "answering_prompter.h"

#include "gui/common/workspace.h"

#include <QMainWindow>

class QMdiArea;

namespace orvane::bench {

// A bare frame: a main window with an MDI area and a status text.
class BenchWorkspace final : public gui::Workspace {
public:
    BenchWorkspace();

    AnsweringPrompter& answers() { return m_prompter; }
    QMainWindow& window() { return m_window; }

    gui::Prompter& prompter() override { return m_prompter; }
    void setStatusText(const QString& text) override { m_status = text; }
    QString statusText() const override { return m_status; }
    QMdiArea* mdiArea() override { return m_mdi; }
    QWidget* frameWindow() override { return &m_window; }
    QString programFolder() const override { return {}; }

private:
    AnsweringPrompter m_prompter;
    // Declared before m_mdi, so the window exists when the constructor makes it the MDI area's
    // parent.
    QMainWindow m_window;
    // Owned by m_window through Qt parenting, so it is never deleted here.
    QMdiArea* m_mdi;
    QString m_status;
};

} // namespace orvane::bench
