/*
 * Implements DesktopOpener by passing the URL to QDesktopServices::openUrl and returning its
 * success flag.
 */
#include "gui/app/qt_desktop_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace orvane::gui {

bool QtDesktopOpener::open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace orvane::gui
