#include "gui/app/application_font.h"

#include "gui/app/layout_font.h"

#include <QApplication>

namespace orvane::gui {

namespace {

// The family Qt's own platform themes (the generic and the plain GNOME one) name when no desktop
// chose a face.
const QString kGenericFamily = QStringLiteral("Sans Serif");
constexpr double kDefaultPointSize = 9;

} // namespace

bool desktopChoseFont(const QFont& themeFont) {
    const QString family = themeFont.family();
    return !family.isEmpty() && family.compare(kGenericFamily, Qt::CaseInsensitive) != 0 &&
           family.compare(QStringLiteral("sans-serif"), Qt::CaseInsensitive) != 0;
}

QFont bundledApplicationFont(const QFont& themeFont) {
    QFont font = layoutFont();
    font.setPointSizeF(themeFont.pointSizeF() > 0 ? themeFont.pointSizeF() : kDefaultPointSize);
    return font;
}

void installApplicationFont() {
    [[maybe_unused]] static const bool installed = [] {
        const QFont themeFont = QApplication::font();
        if (desktopChoseFont(themeFont)) {
            return false;
        }
        QApplication::setFont(bundledApplicationFont(themeFont));
        return true;
    }();
}

} // namespace orvane::gui
