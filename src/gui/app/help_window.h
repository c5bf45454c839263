#pragma once

#include <QWidget>

#include <functional>

class QTextBrowser;
class QUrl;

namespace orvane::gui {

// The user guide inside the program: a window of its own beside the frame with the HTML guide in a
// text browser "helptext". Links within the guide (its table of contents, "#sections") move inside
// the window; every other link (the home page, the support address) goes to `openOutside`, which
// hands it to the desktop. Escape or the close box close it. It opens centred over the frame, on the
// frame's screen.
class HelpWindow final : public QWidget {
    Q_OBJECT

public:
    HelpWindow(const QString& guidePath, std::function<void(const QUrl&)> openOutside, QWidget* parent);
    Q_DISABLE_COPY_MOVE(HelpWindow)

    QTextBrowser* browser() const { return m_browser; }

private:
    static constexpr int kWidth = 860;
    static constexpr int kHeight = 720;
    static constexpr int kScreenMargin = 20;

    void follow(const QUrl& link);
    void placeOver(const QWidget* parent);

    QTextBrowser* m_browser;
    std::function<void(const QUrl&)> m_openOutside;
};

} // namespace orvane::gui
