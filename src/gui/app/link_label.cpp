/*
 * A plain-text label that behaves as a link: blue text, pointing hand, Tab focus. clicked() is
 * emitted on a left release inside it or on an unmodified Return, Enter or Space. The style's
 * focus frame is drawn over the label while it has focus.
 */
#include "gui/app/link_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace orvane::gui {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleDescription(QStringLiteral("Link"));
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Any modifier, e.g. Ctrl+Space, falls through to QLabel.
    if (event->modifiers() == Qt::NoModifier &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        Q_EMIT clicked();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = contentsRect();
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // As with a button, a press dragged off the label and released outside does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

} // namespace orvane::gui
