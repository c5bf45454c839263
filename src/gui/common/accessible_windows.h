#pragma once

class QAbstractScrollArea;
class QComboBox;
class QString;
class QWidget;

namespace orvane::gui {

// What assistive technology (a screen reader) is told beyond what the controls tell of themselves.

// Plain windows and panes made of a QWidget are exposed by Qt as unnamed "filler". With this, a
// window standing alone is a dialog (when it is one) or a frame, the inside of a workspace window a
// pane, each named by its accessible name or else by its window's title. Installed once by the
// application frame; installing again changes nothing.
void installAccessibleWindows();

// Names the scroll bars of `area` after it ("User guide, vertical").
void nameScrollBars(QAbstractScrollArea& area, const QString& name);

// Names the drop-down list of `combo` and its pop-up list after the label that captions it.
void nameComboBox(QComboBox& combo, const QString& name);

// Says the text of `source` out loud: an alert event, which screen readers read whatever has the
// focus. For the end of a job, whose result only changes a label's text.
void announce(QWidget& source);

} // namespace orvane::gui
