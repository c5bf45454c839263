#pragma once

#include <QtGlobal>

namespace orvane::gui {

class Workspace;

// "Working..." in the frame's status bar and the wait cursor for as long as the scope lives;
// "Idle." and the normal cursor on every path out. A scope inside another (the frame already says
// "Working...") changes nothing: the outer one decides when the frame is idle again.
class BusyScope final {
public:
    explicit BusyScope(Workspace& workspace);
    ~BusyScope();
    Q_DISABLE_COPY_MOVE(BusyScope)

private:
    Workspace& m_workspace;
    bool m_outermost = false;
};

} // namespace orvane::gui
