/*
 * Makes a QLabel act as a push button. A release inside it, or an unmodified Space or Enter, emits
 * clicked, and a dotted rectangle marks the focus. An accessibility factory, installed once for
 * the process, presents each instance as a button whose press action emits the same signal.
 */
#include "gui/common/label_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace orvane::gui {

namespace {

// What assistive technology sees of a LabelButton: a push button named by its caption, with the
// press action.
class LabelButtonAccessible final : public QAccessibleWidget {
public:
    explicit LabelButtonAccessible(LabelButton* button) : QAccessibleWidget(button, QAccessible::Button) {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            return static_cast<const LabelButton*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }

    void doAction(const QString& action) override {
        if (action == pressAction() && widget()->isEnabled()) {
            Q_EMIT static_cast<LabelButton*>(widget())->clicked();
        }
    }
};

QAccessibleInterface* labelButtonAccessible(const QString& className, QObject* object) {
    // The factory is asked about every object; only this exact qualified class name matches, and
    // anything else gets nullptr so Qt tries its other factories.
    if (className == QLatin1StringView("orvane::gui::LabelButton") && object->isWidgetType()) {
        return new LabelButtonAccessible(static_cast<LabelButton*>(object));
    }
    return nullptr;
}

} // namespace

LabelButton::LabelButton(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    // A function-local static initialiser runs once, so only the first button constructed installs
    // the factory.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(labelButtonAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled)
    setFocusPolicy(Qt::StrongFocus);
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
    // The click fires on release, not press, and only inside the rect, so dragging off the label
    // before letting go cancels it.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void LabelButton::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool activates = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, which is masked out; any other modifier, such as
    // Ctrl+Enter, passes the key on to QLabel.
    if (activates && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && isEnabled()) {
        // Auto-repeats are accepted but emit nothing, so holding Space gives one click.
        if (!event->isAutoRepeat()) {
            Q_EMIT clicked();
        }
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void LabelButton::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    // The focus frame sits just inside the single border, in the caption's colour.
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    // The extra pixel off the right and bottom keeps the 1-pixel pen's rectangle inside the area
    // that is drawn.
    painter.drawRect(contentsRect().adjusted(2, 2, -3, -3));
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
        // A default-constructed QPalette is the application's palette, so these colours follow the
        // system theme, not the widget's inherited palette.
        const QPalette system;
        pal.setColor(QPalette::Window, system.color(QPalette::Inactive, QPalette::Highlight));
        pal.setColor(QPalette::WindowText, system.color(QPalette::Active, QPalette::Base));
    } else {
        pal.setColor(QPalette::Window, QColor(128, 128, 128));
        pal.setColor(QPalette::WindowText, Qt::white);
    }
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(192, 192, 192));
    // The disabled background copies the active one, so a disabled button greys only its text.
    pal.setColor(QPalette::Disabled, QPalette::Window, pal.color(QPalette::Active, QPalette::Window));
    setPalette(pal);
}

} // namespace orvane::gui
