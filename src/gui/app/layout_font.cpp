#include "gui/app/layout_font.h"

#include <QFontDatabase>
#include <QStringList>

// The faces live in the resources of the static window library; a static library's resources must be
// registered by hand, and only from the global namespace.
static void registerFontResources() {
    Q_INIT_RESOURCE(orvane_fonts);
}

namespace orvane::gui {

namespace {

const QString kSans = QStringLiteral("Liberation Sans");
const QString kSerif = QStringLiteral("Liberation Serif");

bool registerFaces() {
    registerFontResources();
    for (const char* face : {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf",
                             ":/fonts/LiberationSerif-Regular.ttf"}) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(face));
    }
    // Substitutes are tried only after every family a font asks for is missing, so a machine that has
    // Arial keeps it.
    for (const char* family : {"Arial", "Microsoft Sans Serif", "MS Sans Serif", "Helvetica"}) {
        QFont::insertSubstitution(QString::fromLatin1(family), kSans);
    }
    for (const char* family : {"Times New Roman", "MS Serif"}) {
        QFont::insertSubstitution(QString::fromLatin1(family), kSerif);
    }
    return true;
}

} // namespace

void installLayoutFonts() {
    [[maybe_unused]] static const bool registered = registerFaces();
}

QFont layoutFont() {
    installLayoutFonts();
    QFont font(kSans);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Normal);
    // The layouts were fitted to fully hinted glyphs, whose widths are whole pixels; the light or no
    // hinting most desktops ask fontconfig for gives fractional widths that add up to a few pixels
    // more over a caption ("Delete double e-mails" would lose its last letter).
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace orvane::gui
