// The program's faces on a machine with few fonts: a face the desktop names but the machine lacks,
// for the whole program or for one kind of text (Wine without its fonts names Tahoma for menus),
// gives way to the Liberation Sans the program carries, at the size asked for. Its own binary: the
// fonts are installed once per run.
#include "gui/app/application_font.h"
#include "gui/app/layout_font.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace orvane::gui {
namespace {

TEST(ApplicationFont, AFaceTheMachineLacksGivesWayToTheBundledOne) {
    installLayoutFonts();
    const QFont missing(QStringLiteral("Orvane No Such Face"), 11);
    EXPECT_FALSE(faceIsInstalled(missing));
    EXPECT_TRUE(faceIsInstalled(layoutFont()));
    EXPECT_FALSE(desktopChoseFont(missing));
    EXPECT_FALSE(desktopChoseFont(QFont(QStringLiteral("Sans Serif"))));
    EXPECT_TRUE(desktopChoseFont(QFont(QStringLiteral("Liberation Sans"))));

    // As on Windows: the desktop's face for the whole program is there, the menus' is missing, the
    // message boxes' is there.
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    QApplication::setFont(missing, "QMenu");
    const QFont present(QStringLiteral("Liberation Serif"), 12);
    QApplication::setFont(present, "QMessageBox");
    installApplicationFont();
    EXPECT_EQ(QApplication::font("QMenu").family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QApplication::font("QMenu").pointSizeF(), 11);
    EXPECT_EQ(QApplication::font("QMessageBox").family(), QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(faceIsInstalled(QApplication::font()));
}

} // namespace
} // namespace orvane::gui
