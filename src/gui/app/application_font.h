#pragma once

#include <QFont>

namespace orvane::gui {

// The font of the menus, the status bar, the windows' titles and texts and the help window.
//
// A desktop that has chosen a face (GNOME, KDE and the like, through Qt's platform theme) keeps it.
// Without one, Qt's generic themes only ask for the family "Sans Serif", and fontconfig decides what
// that is: on a machine with few fonts it can be a fixed-width face (Liberation Mono where only
// Liberation is installed). The program then uses the Liberation Sans it carries, at the size the
// theme asked for; so it does for a face the desktop names but the machine lacks, for the whole
// program or for one kind of text (menus, message boxes, the status bar).

// True when the face `font` names is one this machine has, rather than one the font machinery stands
// in for.
bool faceIsInstalled(const QFont& font);

// True when `themeFont` (what the platform theme gave the application before Orvane changed it)
// names a face of the desktop's choosing, installed here, rather than the generic "Sans Serif".
bool desktopChoseFont(const QFont& themeFont);

// The font the application uses when the desktop chose none: Liberation Sans at `themeFont`'s size.
QFont bundledApplicationFont(const QFont& themeFont);

// Makes the bundled face the application's font unless the desktop chose one (once per run; call
// before the first window is built).
void installApplicationFont();

} // namespace orvane::gui
