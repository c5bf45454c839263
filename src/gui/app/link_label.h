#pragma once

#include <QLabel>

namespace orvane::gui {

// An address shown in blue with the pointing hand; a left click on it emits clicked(). It takes the
// keyboard focus with Tab like any control (a dotted frame shows it), and Enter or Space opens it.
class LinkLabel final : public QLabel {
    Q_OBJECT

public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(LinkLabel)

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvane::gui
