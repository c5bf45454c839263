/*
 * Builds the fixed-size About window. At the top are the icon, the product name and the version;
 * below them come two sunken rules, then the agreement panel taking the spare height, then the
 * support and home-page links, and last a Close button. The links call into the OutsidePrograms
 * passed in. Close, Escape or the title-bar button all end in closeEvent, which emits closed, and
 * the window then deletes itself.
 */
#include "gui/app/about_window.h"

#include "gui/app/agreement_panel.h"
#include "gui/app/layout_font.h"
#include "gui/app/link_label.h"
#include "gui/app/outside_programs.h"
#include "gui/app/product_info.h"
#include "gui/common/label_button.h"
#include "gui/common/twips.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace orvane::gui {

namespace {

QFrame* horizontalRule(QWidget* parent, const QString& name) {
    auto* rule = new QFrame(parent);
    rule->setObjectName(name);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    return rule;
}

} // namespace

// `outside` is captured by reference in the link handlers, so it must outlive this window.
AboutWindow::AboutWindow(OutsidePrograms& outside, QWidget* parent)
    : QWidget(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setFont(layoutFont());
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About Orvane"));
    setWindowIcon(QIcon(kProgramIcon));
    // close() destroys the window, so a holder must drop its pointer when closed is emitted.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("programicon"));
    icon->setPixmap(QIcon(kProgramIcon).pixmap(32, 32));
    icon->setAccessibleName(QStringLiteral("Orvane icon"));

    auto* name = new QLabel(kProductName, this);
    name->setObjectName(QStringLiteral("productname"));
    QFont bold = name->font();
    bold.setBold(true);
    // One and a half times the layout font's size, e.g. 8 pt becomes 12 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.5);
    name->setFont(bold);
    auto* version = new QLabel(versionText(), this);
    version->setObjectName(QStringLiteral("version"));

    auto* nameAndVersion = new QVBoxLayout;
    nameAndVersion->addWidget(name);
    nameAndVersion->addWidget(version);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(twips(240));
    top->addLayout(nameAndVersion, 1);

    auto* support = new LinkLabel(kSupportAddress, this);
    support->setObjectName(QStringLiteral("supportaddress"));
    auto* homePage = new LinkLabel(kHomePage, this);
    homePage->setObjectName(QStringLiteral("homepage"));
    auto* supportText = new QLabel(QStringLiteral("Support or feedback? Write to:"), this);
    supportText->setObjectName(QStringLiteral("supportlabel"));
    auto* homePageText = new QLabel(QStringLiteral("Orvane home page:"), this);
    homePageText->setObjectName(QStringLiteral("homepagelabel"));
    auto* links = new QGridLayout;
    links->addWidget(supportText, 0, 0);
    links->addWidget(support, 0, 1);
    links->addWidget(homePageText, 1, 0);
    links->addWidget(homePage, 1, 1);
    links->setColumnStretch(1, 1);

    auto* closeButton = new LabelButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("Close"));
    closeButton->useInactiveCaptionColours();
    closeButton->setFixedSize(twips(1530), twips(255));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(horizontalRule(this, QStringLiteral("Line1")));
    layout->addWidget(horizontalRule(this, QStringLiteral("Line2")));
    // Stretch 1 gives the agreement panel all the spare height.
    layout->addWidget(new AgreementPanel(this), 1);
    layout->addLayout(links);
    layout->addLayout(bottom);

    connect(support, &LinkLabel::clicked, this, [&outside] { outside.openSupportMail(); });
    connect(homePage, &LinkLabel::clicked, this, [&outside] { outside.openHomePage(); });
    connect(closeButton, &LabelButton::clicked, this, &QWidget::close);

    // 6150 by 5430 twips, grown to the minimum size hint if the content needs more. It is fixed so
    // the user cannot resize it.
    setFixedSize(twipsRect(0, 0, 6150, 5430).size().expandedTo(minimumSizeHint()));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centres the window on the primary screen's available area; it stays where it is when
        // there is no screen.
        move(screen->availableGeometry().center() - rect().center());
    }
}

void AboutWindow::keyPressEvent(QKeyEvent* event) {
    // Escape closes it, as it closes a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Any other key goes to the default handling.
    QWidget::keyPressEvent(event);
}

void AboutWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // Emitted before the deferred deletion that WA_DeleteOnClose starts.
    Q_EMIT closed();
}

} // namespace orvane::gui
