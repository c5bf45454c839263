#include "gui/app/help_window.h"

#include "gui/app/product_info.h"

#include <QIcon>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace orvane::gui {

HelpWindow::HelpWindow(const QString& guidePath, std::function<void(const QUrl&)> openOutside,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this)), m_openOutside(std::move(openOutside)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Orvane Help"));
    setWindowIcon(QIcon(kProgramIcon));
    setAttribute(Qt::WA_DeleteOnClose);

    m_browser->setObjectName(QStringLiteral("helptext"));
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

    resize(760, 600);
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
