#pragma once

#include "gui/app/desktop_opener.h"

namespace orvane::gui {

// Opens through QDesktopServices: the URL is handed over whole, never as a command line.
class QtDesktopOpener final : public DesktopOpener {
public:
    bool open(const QUrl& url) override;
};

} // namespace orvane::gui
