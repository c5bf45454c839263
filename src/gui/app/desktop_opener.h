#pragma once

class QUrl;

namespace orvane::gui {

// Hands a file or an address to the desktop (editor, browser, mail program). The program uses
// QtDesktopOpener; tests record what would be opened instead of starting anything.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;

    // True when the desktop accepted the request (a program was started for it).
    virtual bool open(const QUrl& url) = 0;
};

} // namespace orvane::gui
