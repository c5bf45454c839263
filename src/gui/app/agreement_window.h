#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace orvane::gui {

// The first-run agreement window "FirstTime": a top-level window of its own (the frame stays hidden
// behind it) with the agreement, the check box "I have read and agree to all of the above." and the
// buttons "Start" (enabled only while the box is ticked) and "Exit". It beeps once when it opens.
//
// It decides once: "Start" closes it accepted; "Exit", or closing it any other way without "Start",
// refuses. The frame listens to accepted() (record the marker, show the frame) and refused() (end
// the program).
class AgreementWindow final : public QWidget {
    Q_OBJECT

public:
    explicit AgreementWindow(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(AgreementWindow)

Q_SIGNALS:
    void accepted();
    void refused();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void start();
    void exit();

    QCheckBox* m_agree;
    QPushButton* m_start;
    QPushButton* m_exit;
    bool m_acceptValue = false; // set by "Start"
    bool m_decided = false;
    bool m_beeped = false;
};

} // namespace orvane::gui
