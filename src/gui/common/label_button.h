#pragma once

#include <QLabel>

namespace orvane::gui {

// A label drawn as a flat button: grey background, white centred caption, single border, pointing
// hand. It reacts to a left click, and like any button to Space and Enter when it has the keyboard
// focus (Tab reaches it; a dotted frame inside the border shows the focus). Screen readers are told it
// is a button named by its caption. While disabled it shows greyed text and ignores clicks and keys.
class LabelButton final : public QLabel {
    Q_OBJECT

public:
    explicit LabelButton(const QString& caption, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(LabelButton)

    // The "Close" labels of the extraction and About windows use the inactive-caption and window
    // colours of the palette instead of grey and white.
    void useInactiveCaptionColours();

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyStyle();

    bool m_inactiveCaptionColours = false;
};

} // namespace orvane::gui
