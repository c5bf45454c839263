#pragma once

#include <QRect>

namespace orvane::gui {

// Window geometry is given in twips (1/1440 inch); 15 twips make one device-independent pixel.
constexpr int twips(int value) {
    return (value + 7) / 15;
}

constexpr QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

} // namespace orvane::gui
