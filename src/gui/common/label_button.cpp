#include "gui/common/label_button.h"

#include <QEvent>
#include <QMouseEvent>

namespace orvane::gui {

LabelButton::LabelButton(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    applyStyle();
}

void LabelButton::useInactiveCaptionColours() {
    m_inactiveCaptionColours = true;
    applyStyle();
}

void LabelButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void LabelButton::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        applyStyle();
    }
}

void LabelButton::applyStyle() {
    QPalette pal = palette();
    if (m_inactiveCaptionColours) {
        const QPalette system;
        pal.setColor(QPalette::Window, system.color(QPalette::Inactive, QPalette::Highlight));
        pal.setColor(QPalette::WindowText, system.color(QPalette::Active, QPalette::Base));
    } else {
        pal.setColor(QPalette::Window, QColor(128, 128, 128));
        pal.setColor(QPalette::WindowText, Qt::white);
    }
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(192, 192, 192));
    pal.setColor(QPalette::Disabled, QPalette::Window, pal.color(QPalette::Active, QPalette::Window));
    setPalette(pal);
}

} // namespace orvane::gui
