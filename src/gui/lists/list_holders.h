#pragma once

#include <QPointer>
#include <QWidget>

namespace orvane::gui {

// Which open windows hold a given list file: the answer of findOpenList.
struct ListHolders {
    int viewers = 0;          // list viewers whose held path is the file (an asking viewer counts itself)
    bool asAction = false;    // the List manager holds it as its action list
    bool asReference = false; // the List manager holds it as its reference list
    // The control that had the keyboard when the viewers holding the file were brought to the front:
    // a refusal gives the keyboard back to it.
    QPointer<QWidget> askedFrom;
};

} // namespace orvane::gui
