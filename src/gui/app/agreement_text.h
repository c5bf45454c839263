#pragma once

#include <QString>

namespace orvane::gui {

// The heading and the text of Orvane's licence agreement, shown by the first-run agreement window
// and by the About window.
QString agreementHeading();
QString agreementText();

} // namespace orvane::gui
