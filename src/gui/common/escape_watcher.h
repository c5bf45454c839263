#pragma once

#include <QObject>

namespace orvane::gui {

// Watches the keyboard for the whole application and reports a key-down of Escape, and its
// auto-repeats, to the job that runs (JobScope::active()). While no job runs it reports nothing, and
// it keeps no state of its own, so no key can be held over from one job to the next. It is an event filter on
// the QApplication, so it sees key events before any widget does, also while the frame is disabled during a
// job. It never consumes an event: Escape still closes dialogs and message boxes.
class EscapeWatcher final : public QObject {
    Q_OBJECT

public:
    explicit EscapeWatcher(QObject* parent = nullptr);
    ~EscapeWatcher() override;
    Q_DISABLE_COPY_MOVE(EscapeWatcher)

    void install(); // starts watching (no effect when already watching)
    void remove();  // stops watching
    bool isInstalled() const { return m_installed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_installed = false;
};

} // namespace orvane::gui
