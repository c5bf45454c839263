#pragma once

#include <QFont>

namespace orvane::gui {

// The windows whose controls sit at fixed places (the extraction window, the List manager, the list
// viewers, the agreement and About windows) were fitted to the widths of Arial at 8.25 points. The
// program carries Liberation Sans and Liberation Serif, which have exactly those widths, so that every
// caption fits whatever fonts the machine has (a desktop with only DejaVu Sans cuts them off).

// Registers the built-in faces with Qt's font database (once per run) and lets "Arial", "Microsoft
// Sans Serif", "MS Sans Serif" and "Helvetica" fall back on Liberation Sans, "Times New Roman" and
// "MS Serif" on Liberation Serif, where the machine lacks them. Call before the first window is built.
void installLayoutFonts();

// Liberation Sans, 8.25 points, regular, fully hinted: the font of the fixed-layout windows.
QFont layoutFont();

} // namespace orvane::gui
