#pragma once

#include "gui/lists/list_holding_window.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace orvane::test {

// Stands in for the List manager in the open-list check: holds an action and a reference list as the
// real window does (an empty path means that side holds nothing).
class FakeListManager final : public QWidget, public gui::ListHoldingWindow {
public:
    QString action;
    QString reference;

    std::vector<HeldList> heldLists() const override {
        std::vector<HeldList> held;
        if (!action.isEmpty()) {
            held.push_back({Role::ActionList, action});
        }
        if (!reference.isEmpty()) {
            held.push_back({Role::ReferenceList, reference});
        }
        return held;
    }
};

} // namespace orvane::test
