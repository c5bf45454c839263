#pragma once

#include <QWidget>

namespace orvane::gui {

class OutsidePrograms;

// The About window: a fixed dialog of its own beside the frame with the program icon, name and
// version, the agreement, the support address and the home page (blue, clickable) and the
// label-button "Close". It is built afresh each time it is shown and discarded when it closes;
// closed() tells the frame to enable its menus again.
class AboutWindow final : public QWidget {
    Q_OBJECT

public:
    AboutWindow(OutsidePrograms& outside, QWidget* parent);
    Q_DISABLE_COPY_MOVE(AboutWindow)

Q_SIGNALS:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

} // namespace orvane::gui
