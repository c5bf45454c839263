/*
 * Builds and runs the application's main window. The constructor fills in missing services,
 * installs fonts and the layout style, and sets up the MDI workspace, status panel and menus.
 * start() then either shows the frame or the agreement window first. Menu commands call window
 * openers from the services, and extraction commands then pass the stored reading options to the
 * extraction window. One settings store holds the first-run marker, the frame geometry and the
 * reading options, and SettingsSaver writes it after each change. Closing asks every child to
 * close, refuses if one stays visible, then records the place, unloads and quits.
 */
#include "gui/app/main_frame.h"

#include "gui/app/about_window.h"
#include "gui/app/agreement_window.h"
#include "gui/app/application_font.h"
#include "gui/app/extraction_options_dialog.h"
#include "gui/app/first_run_marker.h"
#include "gui/app/help_window.h"
#include "gui/app/layout_font.h"
#include "gui/app/layout_style.h"
#include "gui/app/mdi_arrangement.h"
#include "gui/app/product_info.h"
#include "gui/app/qt_desktop_opener.h"
#include "gui/app/reading_options_store.h"
#include "gui/app/settings_saver.h"
#include "gui/app/window_menu.h"
#include "gui/common/accessible_windows.h"
#include "gui/common/focus_memory.h"
#include "gui/common/qt_prompter.h"
#include "gui/common/twips.h"
#include "gui/extract/extraction_window.h"

#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSizeGrip>
#include <QStatusBar>

#include <algorithm>

// The icon lives in the resources of the static window library; a static library's resources must be
// registered by hand, and only from the global namespace.
static void registerOrvaneResources() {
    Q_INIT_RESOURCE(orvane);
}

namespace orvane::gui {

namespace {

// Where the frame's size, position and maximised state are kept (QWidget::saveGeometry()).
const QString kFramePlaceKey = QStringLiteral("frame/geometry");

// Missing services fall back to the program's own, except the settings store and the quit callback,
// which a caller must choose on purpose (tests must never touch the user's store or end the run).
FrameServices withDefaults(FrameServices services) {
    if (!services.settings) {
        // An in-memory stand-in that reads as empty: the agreement is shown and nothing is kept.
        services.settings = std::make_unique<QSettings>(QString(), QSettings::IniFormat);
    }
    // The prompter is built over the settings store, so the store must be filled in first.
    if (!services.prompter) {
        services.prompter = std::make_unique<QtPrompter>(services.settings.get());
    }
    if (!services.opener) {
        services.opener = std::make_unique<QtDesktopOpener>();
    }
    return services;
}

} // namespace

// Members initialise in header order: m_services comes first, so m_outside and m_saver bind to the
// defaulted opener, prompter and settings; putting them ahead of m_services would dereference
// empty pointers.
MainFrame::MainFrame(FrameServices services, QWidget* parent)
    : QMainWindow(parent), m_services(withDefaults(std::move(services))),
      m_outside(*m_services.opener, *m_services.prompter, m_services.programFolder),
      m_saver(std::make_unique<SettingsSaver>(*m_services.settings, *m_services.prompter)),
      m_mdi(new QMdiArea(this)), m_statusPanel(new QLabel(QStringLiteral("Idle."), this)) {
    // Resources and fonts are registered before the window icon and layoutFont() are read below.
    registerOrvaneResources();
    installLayoutFonts();
    installApplicationFont();
    // install() returns at once when the style is already in place, so a second frame does not
    // stack proxies.
    LayoutStyle::install();
    installAccessibleWindows();
    setObjectName(QStringLiteral("Integrator"));
    setWindowTitle(frameTitle());
    setWindowIcon(QIcon(kProgramIcon));

    m_mdi->setObjectName(QStringLiteral("workspace"));
    // The working windows are laid out at fixed places: they take the font they were fitted to.
    m_mdi->setFont(layoutFont());
    // Windows that do not fit the workspace (a small screen, a tile of fixed-size windows) stay in
    // reach: the workspace scrolls to them.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->horizontalScrollBar()->setAccessibleName(QStringLiteral("Workspace, horizontal"));
    m_mdi->verticalScrollBar()->setAccessibleName(QStringLiteral("Workspace, vertical"));
    m_mdi->setAccessibleName(QStringLiteral("Workspace"));
    new FocusMemory(*m_mdi);
    setCentralWidget(m_mdi);

    statusBar()->setObjectName(QStringLiteral("sbStatusBar"));
    statusBar()->setAccessibleName(QStringLiteral("Status"));
    menuBar()->setAccessibleName(QStringLiteral("Menu"));
    // The grip is looked up rather than assumed; findChild returns null when the status bar has
    // none.
    if (auto* grip = statusBar()->findChild<QSizeGrip*>()) {
        grip->setAccessibleName(QStringLiteral("Size"));
    }
    m_statusPanel->setObjectName(QStringLiteral("sbStatusBarPanel1"));
    m_statusPanel->setFrameShape(QFrame::Panel);
    m_statusPanel->setFrameShadow(QFrame::Sunken);
    // Stretch 1 gives the panel all of the status bar's free width.
    statusBar()->addWidget(m_statusPanel, 1);

    buildMenus();

    // The restored size, centred; the frame itself opens maximised.
    resize(twipsRect(0, 0, 7740, 5250).size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Subtracting the frame's own centre from the screen's centre gives the offset that
        // centres it; with no primary screen it stays where it is.
        move(screen->availableGeometry().center() - rect().center());
    }
}

MainFrame::~MainFrame() {
    // The working windows refer to this frame as their Workspace: let them go while it is whole.
    for (QMdiSubWindow* child : m_mdi->subWindowList()) {
        delete child;
    }
    // A QPointer reads null once its window is gone, and deleting null does nothing, so a window
    // already closed is not deleted twice.
    delete m_about.data();
    delete m_help.data();
    if (m_agreement) {
        // Disconnected first so no signal from the window being destroyed reaches a frame that is
        // half torn down.
        m_agreement->disconnect(this);
        delete m_agreement.data();
    }
    m_escapeWatcher.remove();
}

void MainFrame::buildMenus() {
    m_fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    m_fileMenu->setObjectName(QStringLiteral("menuitem_file"));
    // Extraction commands go through routeExtraction so the window that opens receives the current
    // reading options.
    connect(addItem(m_fileMenu, QStringLiteral("menuitem_extractfile"), QStringLiteral("Extract &File")),
            &QAction::triggered, this, [this] { routeExtraction(m_services.windows.extractFile); });
    connect(addItem(m_fileMenu, QStringLiteral("menuitem_extractdirectory"),
                    QStringLiteral("Extract &Directory")),
            &QAction::triggered, this, [this] { routeExtraction(m_services.windows.extractDirectory); });
    addSeparator(m_fileMenu, QStringLiteral("l1"));
    QAction* quit = addItem(m_fileMenu, QStringLiteral("menuitem_quit"), QStringLiteral("&Quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Quit goes through close(), so it takes the same path as the close box, including
    // closeEvent's refusals.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    m_toolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
    m_toolsMenu->setObjectName(QStringLiteral("menuitem_tools"));
    connect(addItem(m_toolsMenu, QStringLiteral("menuitem_orvane"), QStringLiteral("&Orvane")),
            &QAction::triggered, this, [this] { routeExtraction(m_services.windows.extraction); });
    addSeparator(m_toolsMenu, QStringLiteral("l55"));
    connect(
        addItem(m_toolsMenu, QStringLiteral("menuitem_listmanagerstart"), QStringLiteral("List &Manager")),
        &QAction::triggered, this, [this] { route(m_services.windows.listManager); });
    connect(addItem(m_toolsMenu, QStringLiteral("menuitem_listviewer2"), QStringLiteral("List &Viewer")),
            &QAction::triggered, this, [this] { route(m_services.windows.listViewer); });
    connect(addItem(m_toolsMenu, QStringLiteral("menuitem_listcleaner"), QStringLiteral("List &cleaner...")),
            &QAction::triggered, this, [this] { route(m_services.windows.listCleaner); });

    m_configureMenu = menuBar()->addMenu(QStringLiteral("&Configure"));
    m_configureMenu->setObjectName(QStringLiteral("menuitem_configure"));
    connect(addItem(m_configureMenu, QStringLiteral("Menuitem_domainsconfigure"), QStringLiteral("&Domains")),
            &QAction::triggered, this, [this] { m_outside.editDomainTable(); });
    connect(addItem(m_configureMenu, QStringLiteral("menuitem_extractionoptions"),
                    QStringLiteral("&Extraction options...")),
            &QAction::triggered, this, &MainFrame::showExtractionOptions);

    m_viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    m_viewMenu->setObjectName(QStringLiteral("menuitem_viw"));
    connect(addItem(m_viewMenu, QStringLiteral("menuitem_cascade"), QStringLiteral("&Cascade")),
            &QAction::triggered, this, [this] { cascade(*m_mdi); });
    connect(
        addItem(m_viewMenu, QStringLiteral("menuitem_tilehorizontal"), QStringLiteral("Tile &horizontal")),
        &QAction::triggered, this, [this] { tileOneAboveAnother(*m_mdi); });
    connect(addItem(m_viewMenu, QStringLiteral("menuitem_tilevertical"), QStringLiteral("Tile &vertical")),
            &QAction::triggered, this, [this] { tileSideBySide(*m_mdi); });
    connect(addItem(m_viewMenu, QStringLiteral("menuitem_arrangeicons"), QStringLiteral("&Arrange icons")),
            &QAction::triggered, this, [this] { arrangeIcons(*m_mdi); });
    new WindowMenu(*m_viewMenu, *m_mdi);

    m_helpMenu = menuBar()->addMenu(QStringLiteral("&?"));
    m_helpMenu->setObjectName(QStringLiteral("menuitemhelp"));
    QAction* help = addItem(m_helpMenu, QStringLiteral("menuitem_help"), QStringLiteral("&Help"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help, &QAction::triggered, this, &MainFrame::showHelp);
    addSeparator(m_helpMenu, QStringLiteral("l2"));
    connect(addItem(m_helpMenu, QStringLiteral("menuitem_website"), QStringLiteral("Web &site")),
            &QAction::triggered, this, [this] { m_outside.openHomePage(); });
    connect(addItem(m_helpMenu, QStringLiteral("menuitem_about"), QStringLiteral("&About")),
            &QAction::triggered, this, &MainFrame::showAbout);
}

// Each action gets an object name so it can be found by name; the menu that created it keeps
// ownership.
QAction* MainFrame::addItem(QMenu* menu, const QString& name, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

void MainFrame::addSeparator(QMenu* menu, const QString& name) {
    menu->addSeparator()->setObjectName(name);
}

void MainFrame::route(const WindowOpeners::Opener& opener) {
    // An opener that tests false, one the services did not supply, is skipped and the menu item
    // does nothing.
    if (opener) {
        opener(*this);
    }
}

void MainFrame::routeExtraction(const WindowOpeners::Opener& opener) {
    // Options are handed after the opener has run, so a window it has just created is found.
    route(opener);
    handReadingOptions();
}

void MainFrame::handReadingOptions() {
    // find() returning null means no extraction window is open, and nothing is handed.
    if (ExtractionWindow* window = ExtractionWindow::find(*this)) {
        window->setReadingOptions(readingOptions());
    }
}

void MainFrame::start() {
    // The watcher goes in before either branch, so Escape is watched while the agreement is shown
    // too.
    m_escapeWatcher.install();
    // A set first-run marker means the agreement was accepted on an earlier run.
    if (FirstRunMarker(*m_services.settings).isSet()) {
        showAtRememberedPlace();
        return;
    }
    // The frame stays hidden until the agreement is accepted; WA_DeleteOnClose lets the window
    // free itself, after which the QPointer m_agreement reads null.
    hide();
    m_agreement = new AgreementWindow;
    m_agreement->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_agreement, &AgreementWindow::accepted, this, &MainFrame::agreementAccepted);
    // Refusing ends the run only when a quit callback was supplied; without one the frame simply
    // stays hidden.
    connect(m_agreement, &AgreementWindow::refused, this, [this] {
        if (m_services.quit) {
            m_services.quit();
        }
    });
    m_agreement->show();
}

void MainFrame::agreementAccepted() {
    // The marker is recorded and written before the frame shows, so the agreement is not asked
    // again at the next start.
    FirstRunMarker(*m_services.settings).record(QDate::currentDate());
    m_saver->save();
    showAtRememberedPlace();
}

void MainFrame::showAtRememberedPlace() {
    // The first time, and when the place cannot be restored, the frame opens maximised.
    const QByteArray place = m_services.settings->value(kFramePlaceKey).toByteArray();
    // restoreGeometry() returns false for data it cannot read, which takes the same maximised path
    // as a first run.
    if (place.isEmpty() || !restoreGeometry(place)) {
        // Maximising is the window manager's work: without one (a bare X server, a virtual display)
        // the frame would open at its smallest size, so it is first given the whole screen.
        setGeometry(screen()->availableGeometry());
        showMaximized();
        return;
    }
    if (isMaximized()) {
        showMaximized();
    } else {
        show();
    }
}

void MainFrame::rememberPlace() {
    // Called only from closeEvent(), so the place kept is the one the frame had when the program
    // ended.
    m_services.settings->setValue(kFramePlaceKey, saveGeometry());
}

void MainFrame::showAbout() {
    // A second request brings the open window forward instead of making another.
    if (m_about) {
        m_about->raise();
        m_about->activateWindow();
        return;
    }
    // The command menus stay off while About is open and come back in aboutClosed() when it
    // signals closed.
    setCommandMenusEnabled(false);
    m_about = new AboutWindow(m_outside, this);
    connect(m_about, &AboutWindow::closed, this, &MainFrame::aboutClosed);
    m_about->show();
    m_about->activateWindow();
}

void MainFrame::showHelp() {
    if (m_help) {
        m_help->raise();
        m_help->activateWindow();
        return;
    }
    // When findUserGuide() fails nothing opens and m_help stays null, so the next F1 tries again.
    if (!m_outside.findUserGuide()) {
        return;
    }
    m_help = new HelpWindow(
        m_outside.userGuidePath(), [this](const QUrl& link) { m_outside.openLink(link); }, this);
    m_help->show();
    m_help->activateWindow();
}

void MainFrame::showExtractionOptions() {
    if (m_options) {
        m_options->raise();
        m_options->activateWindow();
        return;
    }
    // The dialog starts from the options in the settings store, not from a copy held by the frame.
    m_options = new ExtractionOptionsDialog(loadReadingOptions(*m_services.settings), this);
    m_options->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_options, &QDialog::accepted, this, [this] {
        // Store, write, then hand to an open extraction window, in this order, so the window gets
        // exactly what was saved.
        saveReadingOptions(*m_services.settings, m_options->options());
        m_saver->save();
        handReadingOptions();
    });
    // Window-modal without a nested event loop: the frame waits, nothing else does.
    m_options->open();
}

// Read from the store on every call, so it reflects the last options saved.
ReadingOptions MainFrame::readingOptions() const {
    return loadReadingOptions(*m_services.settings);
}

void MainFrame::aboutClosed() {
    setCommandMenusEnabled(true);
}

void MainFrame::setCommandMenusEnabled(bool enabled) {
    // "&View" stays usable while the About window is shown.
    for (QMenu* menu : {m_fileMenu, m_toolsMenu, m_configureMenu, m_helpMenu}) {
        // menuAction() is the menu's entry in the menu bar; disabling it greys out the whole menu.
        menu->menuAction()->setEnabled(enabled);
    }
}

void MainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // While the About window is shown it stays in front: activating the frame hands it the focus.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_about && m_about->isVisible()) {
        m_about->raise();
        m_about->activateWindow();
    }
}

void MainFrame::closeEvent(QCloseEvent* event) {
    // A running job disables the frame; it cannot be closed under the job's feet.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    // closeAllSubWindows() sends each child its close event; visibility is checked, not the list's
    // length, since a closed child can stay in the list until deleted, while one that refused
    // stays visible.
    m_mdi->closeAllSubWindows();
    const QList<QMdiSubWindow*> children = m_mdi->subWindowList();
    if (std::any_of(children.begin(), children.end(),
                    [](const QMdiSubWindow* child) { return child->isVisible(); })) {
        event->ignore();
        return;
    }
    // The place is taken before unload() closes the other windows, and the saver runs after it so
    // the geometry is written.
    rememberPlace();
    unload();
    m_saver->save();
    event->accept();
    // Without a quit callback the frame closes but the run goes on.
    if (m_services.quit) {
        m_services.quit();
    }
}

void MainFrame::unload() {
    // m_unloaded makes the steps run once even when close events repeat.
    if (m_unloaded) {
        return;
    }
    m_unloaded = true;
    m_escapeWatcher.remove();
    if (m_about) {
        m_about->close();
    }
    if (m_help) {
        m_help->close();
    }
    if (m_agreement) {
        // Disconnected before closing so nothing the agreement window emits while closing reaches
        // the frame.
        m_agreement->disconnect(this);
        m_agreement->close();
    }
}

AgreementWindow* MainFrame::agreementWindow() const {
    return m_agreement;
}

AboutWindow* MainFrame::aboutWindow() const {
    return m_about;
}

HelpWindow* MainFrame::helpWindow() const {
    return m_help;
}

ExtractionOptionsDialog* MainFrame::extractionOptionsDialog() const {
    return m_options;
}

Prompter& MainFrame::prompter() {
    return *m_services.prompter;
}

void MainFrame::setStatusText(const QString& text) {
    m_statusPanel->setText(text);
    // Commands set the text and then work without yielding: paint it now.
    if (m_statusPanel->isVisible()) {
        // repaint() paints at once, where update() would wait for the event loop; a hidden panel
        // is skipped.
        m_statusPanel->repaint();
    }
}

QString MainFrame::statusText() const {
    return m_statusPanel->text();
}

QMdiArea* MainFrame::mdiArea() {
    return m_mdi;
}

QWidget* MainFrame::frameWindow() {
    // The frame is its own Workspace window, for children that need a parent or a dialog owner.
    return this;
}

QString MainFrame::programFolder() const {
    return m_services.programFolder;
}

} // namespace orvane::gui
