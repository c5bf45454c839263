#pragma once

#include <QProgressBar>

namespace orvane::gui {

// A progress bar with a fractional maximum and value, as the extraction job's bars need (a maximum
// of m x n for a file of n bytes, values such as (i - 1) + v / n). The exact figures are kept; the
// bar draws them on a fixed scale of kScale steps, so no maximum ever overflows the bar's int range.
class ScaledProgressBar final : public QProgressBar {
    Q_OBJECT

public:
    static constexpr int kScale = 100'000;

    explicit ScaledProgressBar(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(ScaledProgressBar)

    void setExactMaximum(double maximum);
    void setExactValue(double value);
    double exactMaximum() const { return m_maximum; }
    double exactValue() const { return m_value; }

private:
    void showScaled();

    double m_maximum = 100;
    double m_value = 0;
};

} // namespace orvane::gui
