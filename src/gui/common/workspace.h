#pragma once

#include <QString>

class QMdiArea;
class QWidget;

namespace orvane::gui {

class Prompter;

// What every working window needs of the application frame: the prompter, the frame's status bar,
// the MDI area that hosts the child windows (in creation order), the frame window itself (disabled
// while a long job runs) and the program's folder, where domains.ini and the user guide live.
// The main frame implements it; window tests use a small stand-in frame.
class Workspace {
public:
    virtual ~Workspace() = default;

    virtual Prompter& prompter() = 0;
    virtual void setStatusText(const QString& text) = 0; // first panel of sbStatusBar
    virtual QString statusText() const = 0;
    virtual QMdiArea* mdiArea() = 0;
    virtual QWidget* frameWindow() = 0;
    virtual QString programFolder() const = 0;
};

} // namespace orvane::gui
