#pragma once

#include "gui/common/workspace.h"
#include "support/gui/scripted_prompter.h"

#include <QMainWindow>
#include <QString>

class QMdiArea;

namespace orvane::test {

// A stand-in for the application frame in window tests: a main window with an MDI area, a status
// text and a scripted prompter. The program folder is chosen by the test (domains.ini lives there).
class TestWorkspace final : public gui::Workspace {
public:
    explicit TestWorkspace(QString programFolder = {});
    ~TestWorkspace() override;

    ScriptedPrompter& script() { return m_prompter; }
    QMainWindow& window() { return m_window; }

    gui::Prompter& prompter() override { return m_prompter; }
    void setStatusText(const QString& text) override { m_status = text; }
    QString statusText() const override { return m_status; }
    QMdiArea* mdiArea() override { return m_mdi; }
    QWidget* frameWindow() override { return &m_window; }
    QString programFolder() const override { return m_programFolder; }

private:
    ScriptedPrompter m_prompter;
    QMainWindow m_window;
    QMdiArea* m_mdi;
    QString m_status = QStringLiteral("Idle.");
    QString m_programFolder;
};

} // namespace orvane::test
