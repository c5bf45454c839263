/*
 * Shrinks check box and option button indicators to 13 px and their caption gap to 4 px, passing
 * every other metric to the wrapped style; install() wraps the current style once.
 */
#include "gui/app/layout_style.h"

#include <QApplication>
#include <QStyleFactory>

namespace orvane::gui {

LayoutStyle::LayoutStyle(QStyle* base) : QProxyStyle(base) {
    setObjectName(QStringLiteral("LayoutStyle"));
}

int LayoutStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return 13;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
        return 4;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void LayoutStyle::install() {
    if (qobject_cast<LayoutStyle*>(QApplication::style()) != nullptr) {
        return;
    }
    // QProxyStyle owns its base, so it gets a fresh style made from the current style's name
    // rather than the object in use.
    QApplication::setStyle(new LayoutStyle(QStyleFactory::create(QApplication::style()->name())));
}

} // namespace orvane::gui
