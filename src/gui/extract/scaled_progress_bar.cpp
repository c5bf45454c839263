#include "gui/extract/scaled_progress_bar.h"

#include <algorithm>
#include <cmath>

namespace orvane::gui {

ScaledProgressBar::ScaledProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, kScale);
    setValue(0);
    setTextVisible(false);
}

void ScaledProgressBar::setExactMaximum(double maximum) {
    m_maximum = maximum;
    showScaled();
}

void ScaledProgressBar::setExactValue(double value) {
    m_value = value;
    showScaled();
}

void ScaledProgressBar::showScaled() {
    int shown = 0;
    if (m_maximum > 0 && m_value > 0) {
        shown = static_cast<int>(std::lround(std::min(m_value / m_maximum, 1.0) * kScale));
    }
    // QProgressBar repaints at once when the change shows; an unchanged value costs nothing.
    if (shown != value()) {
        setValue(shown);
    }
}

} // namespace orvane::gui
