#pragma once

#include <QFont>

namespace orvane::gui {

// The font of the menus, the status bar, the windows' titles and texts and the help window.
//
// A desktop that has chosen a face (GNOME, KDE and the like, through Qt's platform theme) keeps it.
// Without one, Qt's generic themes only ask for the family "Sans Serif", and fontconfig decides what
// that is: on a machine with few fonts it can be a fixed-width face (Liberation Mono where only
// Liberation is installed). The program then uses the Liberation Sans it carries, at the size the
// theme asked for.

// True when `themeFont` (what the platform theme gave the application before Orvane changed it)
// names a face of the desktop's choosing rather than the generic "Sans Serif".
bool desktopChoseFont(const QFont& themeFont);

// The font the application uses when the desktop chose none: Liberation Sans at `themeFont`'s size.
QFont bundledApplicationFont(const QFont& themeFont);

// Makes the bundled face the application's font unless the desktop chose one (once per run; call
// before the first window is built).
void installApplicationFont();

} // namespace orvane::gui
