#include "gui/app/help_window.h"

#include "gui/app/product_info.h"
#include "gui/common/accessible_windows.h"

#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane::gui {

HelpWindow::HelpWindow(const QString& guidePath, std::function<void(const QUrl&)> openOutside,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this)), m_openOutside(std::move(openOutside)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Orvane Help"));
    setWindowIcon(QIcon(kProgramIcon));
    setAttribute(Qt::WA_DeleteOnClose);

    m_browser->setObjectName(QStringLiteral("helptext"));
    m_browser->setAccessibleName(QStringLiteral("User guide"));
    nameScrollBars(*m_browser, QStringLiteral("User guide"));
    // Every link comes to follow(): the browser itself would try to show a web page as a document.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setSource(QUrl::fromLocalFile(guidePath));
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::follow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);

    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    placeOver(parent);
}

void HelpWindow::placeOver(const QWidget* parent) {
    // Wide enough for the guide's tables and command lines without a sideways scroll bar, as tall as
    // the screen allows, centred over the frame and wholly on its screen (the margin leaves room for
    // the window's own frame).
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect free = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect room = free.adjusted(kScreenMargin, kScreenMargin, -kScreenMargin, -kScreenMargin);
    const QSize size(std::min(kWidth, room.width()), std::min(kHeight, room.height()));
    resize(size);
    QRect place(QPoint(0, 0), size);
    place.moveCenter(parent != nullptr && parent->isVisible() ? parent->frameGeometry().center()
                                                              : room.center());
    place.moveLeft(
        std::clamp(place.left(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
    place.moveTop(
        std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
    move(place.topLeft());
}

void HelpWindow::follow(const QUrl& link) {
    const QUrl target = m_browser->source().resolved(link);
    if (target.isLocalFile() || target.scheme() == QLatin1String("qrc")) {
        m_browser->setSource(target);
        return;
    }
    if (m_openOutside) {
        m_openOutside(target);
    }
}

} // namespace orvane::gui
