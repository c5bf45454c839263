#pragma once

#include <QObject>

namespace orvane::gui {

// Watches the keyboard for the whole application and sets `escapePressed` on a key-down of Escape,
// on its auto-repeats, and on any key pressed while Escape is held down. It is an event filter on the
// QApplication, so it sees key events before any widget does, also while the frame is disabled
// during a job. It never consumes an event: Escape still closes dialogs and message boxes.
class EscapeWatcher final : public QObject {
    Q_OBJECT

public:
    explicit EscapeWatcher(QObject* parent = nullptr);
    ~EscapeWatcher() override;
    Q_DISABLE_COPY_MOVE(EscapeWatcher)

    void install(); // starts watching (no effect when already watching)
    void remove();  // stops watching; the flag is left as it is
    bool isInstalled() const { return m_installed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_installed = false;
    bool m_escapeHeld = false;
};

} // namespace orvane::gui
