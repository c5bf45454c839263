#include "gui/common/child_window.h"

#include <QMdiSubWindow>

namespace orvane::gui {

void closeChildWindow(QWidget& content) {
    if (auto* window = qobject_cast<QMdiSubWindow*>(content.parentWidget())) {
        window->close();
    } else {
        content.close();
    }
}

} // namespace orvane::gui
