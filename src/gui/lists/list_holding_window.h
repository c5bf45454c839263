#pragma once

#include <QString>

#include <vector>

namespace orvane::gui {

// A window that shows list files, as the open-list check sees it. The list viewer and the List
// manager implement it next to their QWidget base; findOpenList asks the widget of every MDI child
// window for it (dynamic_cast), so a window kind joins the check by implementing this and nothing else.
class ListHoldingWindow {
public:
    enum class Role {
        Viewer,        // a list viewer's shown file (counted in ListHolders::viewers)
        ActionList,    // the List manager's action list (ListHolders::asAction)
        ReferenceList, // the List manager's reference list (ListHolders::asReference)
    };

    struct HeldList {
        Role role;
        QString path; // the full path exactly as the window holds it
    };

    virtual ~ListHoldingWindow() = default;

    // The list files this window shows right now. A side without a file reports nothing (a viewer
    // in its no-file state returns an empty vector), so it never conflicts with anything.
    virtual std::vector<HeldList> heldLists() const = 0;
};

} // namespace orvane::gui
