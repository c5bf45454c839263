#pragma once

#include "engine/extract/extraction.h"
#include "gui/app/frame_services.h"
#include "gui/app/outside_programs.h"
#include "gui/common/escape_watcher.h"
#include "gui/common/workspace.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QLabel;
class QMdiArea;
class QMenu;

namespace orvane::gui {

class AboutWindow;
class AgreementWindow;
class ExtractionOptionsDialog;
class HelpWindow;
class SettingsSaver;

// The application frame "Integrator": a maximised main window with the MDI workspace that hosts
// every working window, the menus, and the status bar "sbStatusBar" with its one panel. It is the
// Workspace of every window and routes the menu commands; the windows do their own work.
//
// start() runs the start-up: clear the Escape flag and install the Escape watcher, then either show
// the frame (the agreement was accepted before) or keep it hidden and show the agreement window.
// The frame opens where it was when the program last ended (size, position, maximised), maximised
// the first time. Ctrl+Q quits, F1 opens the user guide in the
// help window. Settings that cannot be written are
// reported once (SettingsSaver).
// Closing the frame ("&Quit" or the close box) closes the child windows first (each with its own
// closing steps; one that refuses keeps the program running), then removes the Escape watcher,
// closes the About and agreement windows and ends the program. While a job runs the frame is
// disabled and does not close.
class MainFrame final : public QMainWindow, public Workspace {
    Q_OBJECT

public:
    explicit MainFrame(FrameServices services = FrameServices::production(), QWidget* parent = nullptr);
    ~MainFrame() override;
    Q_DISABLE_COPY_MOVE(MainFrame)

    void start();

    Prompter& prompter() override;
    void setStatusText(const QString& text) override;
    QString statusText() const override;
    QMdiArea* mdiArea() override;
    QWidget* frameWindow() override;
    QString programFolder() const override;

    const EscapeWatcher& escapeWatcher() const { return m_escapeWatcher; }
    AgreementWindow* agreementWindow() const;
    AboutWindow* aboutWindow() const;
    HelpWindow* helpWindow() const;
    ExtractionOptionsDialog* extractionOptionsDialog() const;
    // The extraction options as last confirmed in Configure > "Extraction options...".
    ReadingOptions readingOptions() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    QAction* addItem(QMenu* menu, const QString& name, const QString& text);
    void addSeparator(QMenu* menu, const QString& name);
    void route(const WindowOpeners::Opener& opener);
    // The extraction commands: the window gets the extraction options (Configure) when it opens.
    void routeExtraction(const WindowOpeners::Opener& opener);
    void handReadingOptions();
    void showAbout();
    void showHelp();
    void showExtractionOptions();
    void aboutClosed();
    void setCommandMenusEnabled(bool enabled);
    void agreementAccepted();
    void showAtRememberedPlace();
    void rememberPlace();
    void unload();

    FrameServices m_services;
    OutsidePrograms m_outside;
    std::unique_ptr<SettingsSaver> m_saver;
    EscapeWatcher m_escapeWatcher;
    QMdiArea* m_mdi;
    QLabel* m_statusPanel;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_toolsMenu = nullptr;
    QMenu* m_configureMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QPointer<AboutWindow> m_about;
    QPointer<HelpWindow> m_help;
    QPointer<ExtractionOptionsDialog> m_options;
    QPointer<AgreementWindow> m_agreement;
    bool m_unloaded = false;
};

} // namespace orvane::gui
