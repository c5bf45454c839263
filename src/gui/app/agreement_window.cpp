/*
 * Runs the first-run agreement window. The constructor lays out the shared panel above a row
 * holding the check box, "Start" and "Exit", sizes the window from twips and centres it on the
 * primary screen. The outcome is decided only once, guarded by m_decided. "Start" sets
 * m_acceptValue and closes the window, so closeEvent emits accepted(). "Exit" emits refused() at
 * once. Any other close emits refused().
 */
#include "gui/app/agreement_window.h"

#include "gui/app/agreement_panel.h"
#include "gui/app/layout_font.h"
#include "gui/app/product_info.h"
#include "gui/common/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace orvane::gui {

AgreementWindow::AgreementWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_agree(new QCheckBox(QStringLiteral("I have read and agree to all of the above."), this)),
      m_start(new QPushButton(QStringLiteral("Start"), this)),
      m_exit(new QPushButton(QStringLiteral("Exit"), this)) {
    setFont(layoutFont());
    setObjectName(QStringLiteral("FirstTime"));
    setWindowTitle(kProductName);
    setWindowIcon(QIcon(kProgramIcon));

    m_agree->setObjectName(QStringLiteral("agreecheck"));
    m_start->setObjectName(QStringLiteral("startbutton"));
    m_exit->setObjectName(QStringLiteral("exitbutton"));
    // "Start" begins disabled because the box begins unticked; the toggled connection below then
    // keeps the two in step.
    m_start->setEnabled(false);

    // The window is 385 px wide: the buttons are narrower than the style's minimum so that the
    // check box's caption fits beside them.
    // Enter presses the focused button, as in a dialog (outside one Qt leaves that off).
    for (QPushButton* button : {m_start, m_exit}) {
        button->setFixedWidth(twips(960));
        button->setAutoDefault(true);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(twips(90));
    buttons->addWidget(m_agree, 1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_exit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twips(120), twips(120), twips(120), twips(120));
    layout->addWidget(new AgreementPanel(this), 1);
    layout->addLayout(buttons);

    connect(m_agree, &QCheckBox::toggled, m_start, &QPushButton::setEnabled);
    connect(m_start, &QPushButton::clicked, this, &AgreementWindow::start);
    connect(m_exit, &QPushButton::clicked, this, &AgreementWindow::exit);

    // The designed size, 5775 by 3195 twips. expandedTo stops the window from being smaller than
    // the layout needs, for example when a larger font makes the captions wider.
    const QRect size = twipsRect(0, 0, 5775, 3195);
    resize(size.size().expandedTo(minimumSizeHint()));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Moves the window's own centre onto the centre of the primary screen's free area; this
        // step is skipped when there is no screen.
        move(screen->availableGeometry().center() - rect().center());
    }
}

void AgreementWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag limits the beep to the first show; showing the window again after hiding it stays
    // silent.
    if (!m_beeped) {
        m_beeped = true;
        QApplication::beep();
    }
}

void AgreementWindow::start() {
    // The close that follows reaches closeEvent, which reads this flag and emits accepted().
    m_acceptValue = true;
    close();
}

void AgreementWindow::exit() {
    // A second press of "Exit", or a later close after one, emits nothing more.
    if (m_decided) {
        return;
    }
    m_decided = true;
    Q_EMIT refused();
}

void AgreementWindow::closeEvent(QCloseEvent* event) {
    // The close is always accepted, so the window cannot be kept open by refusing it.
    event->accept();
    if (m_decided) {
        return;
    }
    m_decided = true;
    // If "Start" was not pressed first, a close by the title-bar box or by the system counts as a
    // refusal.
    if (m_acceptValue) {
        Q_EMIT accepted();
    } else {
        Q_EMIT refused();
    }
}

} // namespace orvane::gui
