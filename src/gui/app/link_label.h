#pragma once

#include <QLabel>

namespace orvane::gui {

// An address shown in blue with the pointing hand; a left click on it emits clicked().
class LinkLabel final : public QLabel {
    Q_OBJECT

public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(LinkLabel)

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace orvane::gui
