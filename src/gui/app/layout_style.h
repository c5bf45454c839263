#pragma once

#include <QProxyStyle>

namespace orvane::gui {

// The desktop's style with the check box and option button metrics the fixed layouts were fitted to:
// a 13 px indicator and 4 px between it and the caption (the common styles take 14 + 6, which cuts the
// end off captions such as "Delete double e-mails" in their fixed width).
class LayoutStyle final : public QProxyStyle {
    Q_OBJECT

public:
    explicit LayoutStyle(QStyle* base = nullptr);
    Q_DISABLE_COPY_MOVE(LayoutStyle)

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

    // Makes it the application's style, around the style in use, unless it already is.
    static void install();
};

} // namespace orvane::gui
