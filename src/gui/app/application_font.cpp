#include "gui/app/application_font.h"

#include "gui/app/layout_font.h"

#include <QApplication>
#include <QFontDatabase>

namespace orvane::gui {

namespace {

// The family Qt's own platform themes (the generic and the plain GNOME one) name when no desktop
// chose a face.
const QString kGenericFamily = QStringLiteral("Sans Serif");
constexpr double kDefaultPointSize = 9;

// The kinds of text a platform theme may give faces of their own (Windows names its menu, message,
// status bar and caption faces), by the class names Qt keeps them under.
constexpr const char* kThemedClasses[] = {"QMenu",
                                          "QMenuBar",
                                          "QMessageBox",
                                          "QTipLabel",
                                          "QStatusBar",
                                          "QMdiSubWindowTitleBar",
                                          "QDockWidgetTitle",
                                          "QAbstractItemView"};

} // namespace

bool faceIsInstalled(const QFont& font) {
    // The font database's own list: what a font resolves to cannot tell, since Windows hands out a
    // font under any name asked for and draws it in a stand-in.
    return QFontDatabase::families().contains(font.family(), Qt::CaseInsensitive);
}

bool desktopChoseFont(const QFont& themeFont) {
    const QString family = themeFont.family();
    return !family.isEmpty() && family.compare(kGenericFamily, Qt::CaseInsensitive) != 0 &&
           family.compare(QStringLiteral("sans-serif"), Qt::CaseInsensitive) != 0 &&
           faceIsInstalled(themeFont);
}

QFont bundledApplicationFont(const QFont& themeFont) {
    QFont font = layoutFont();
    font.setPointSizeF(themeFont.pointSizeF() > 0 ? themeFont.pointSizeF() : kDefaultPointSize);
    return font;
}

void installApplicationFont() {
    [[maybe_unused]] static const bool installed = [] {
        // First the whole program's font, which drops the faces set for single kinds of text.
        const QFont themeFont = QApplication::font();
        const bool bundled = !desktopChoseFont(themeFont);
        if (bundled) {
            QApplication::setFont(bundledApplicationFont(themeFont));
        }
        // A face for one kind of text that the machine lacks (Wine without its own fonts names Tahoma
        // for menus) would be drawn in whatever the font machinery falls back to, often a serif.
        for (const char* className : kThemedClasses) {
            const QFont font = QApplication::font(className);
            if (!faceIsInstalled(font)) {
                QApplication::setFont(bundledApplicationFont(font), className);
            }
        }
        return bundled;
    }();
}

} // namespace orvane::gui
