#include "gui/common/accessible_windows.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFrame>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace orvane::gui {

namespace {

class AccessibleWindow final : public QAccessibleWidget {
public:
    AccessibleWindow(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text kind) const override {
        const QString own = QAccessibleWidget::text(kind);
        if (kind != QAccessible::Name || !own.isEmpty()) {
            return own;
        }
        if (role() == QAccessible::Separator) {
            return QStringLiteral("Separator");
        }
        QWidget* parent = widget()->parentWidget();
        if (auto* holder = qobject_cast<QMdiSubWindow*>(parent)) {
            return holder->windowTitle();
        }
        // The visible part and the scroll bars' holder of a text or a list: named as it is.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent)) {
            return area->accessibleName();
        }
        return widget()->isWindow() ? widget()->windowTitle() : own;
    }
};

QAccessibleInterface* accessibleWindow(const QString& className, QObject* object) {
    // Asked for each class of the object's line, most derived first: "QWidget" is reached only when
    // nothing else (Qt's own controls among it) has answered, "QFrame" only for a plain frame.
    if (!object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("QFrame")) {
        // A rule between areas (a line, or a strip one or two pixels thin) is a separator.
        const auto* frame = static_cast<QFrame*>(widget);
        const bool rule = frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine ||
                          std::min(frame->width(), frame->height()) <= 2;
        return rule ? new AccessibleWindow(widget, QAccessible::Separator) : nullptr;
    }
    if (className != QLatin1String("QWidget")) {
        return nullptr;
    }
    if (widget->isWindow()) {
        const bool dialog = widget->windowType() == Qt::Dialog;
        return new AccessibleWindow(widget, dialog ? QAccessible::Dialog : QAccessible::Window);
    }
    return new AccessibleWindow(widget, QAccessible::Pane);
}

} // namespace

void installAccessibleWindows() {
    QAccessible::removeFactory(accessibleWindow);
    QAccessible::installFactory(accessibleWindow);
}

void nameScrollBars(QAbstractScrollArea& area, const QString& name) {
    area.horizontalScrollBar()->setAccessibleName(name + QStringLiteral(", horizontal"));
    area.verticalScrollBar()->setAccessibleName(name + QStringLiteral(", vertical"));
}

void nameComboBox(QComboBox& combo, const QString& name) {
    combo.setAccessibleName(name);
    combo.view()->setAccessibleName(name);
    nameScrollBars(*combo.view(), name);
}

void announce(QWidget& source) {
    QAccessibleEvent event(&source, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

} // namespace orvane::gui
