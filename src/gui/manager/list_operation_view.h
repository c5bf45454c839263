#pragma once

#include "engine/lists/list_file.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace orvane::gui {

class JobScope;

// What a running list operation shows in the List manager: the status line, the progress bar, the
// busy layout, the split's question and the reloaded action list. The runner knows no widget; the
// window implements this, a runner test may implement it with a fake.
class ListOperationView {
public:
    virtual ~ListOperationView() = default;

    // The status line shows `text`, painted at once.
    virtual void showStatus(const QString& text) = 0;

    // The progress bar: shown at 0 of `maximum`; moved to `value`; hidden.
    virtual void startProgress(std::uint64_t maximum) = 0;
    virtual void setProgress(std::uint64_t value) = 0;
    virtual void hideProgress() = 0;

    // The "Press <ESCAPE> ..." hint, shown while the confirmed work runs.
    virtual void showEscapeHint(bool shown) = 0;

    // After a split: the "Yes" / "No" pair that asks whether to see the split's files.
    virtual void showSplitPrompt() = 0;

    // The operation has ended and the status line shows its last word: say it to assistive
    // technology, which hears nothing of a label that changes away from the focus.
    virtual void announceEnd() = 0;

    // The action list as the operation saved it, shown on the action side (entries in `order`).
    virtual void showActionList(const QString& path, ListContents list, std::vector<std::uint32_t> order) = 0;
};

} // namespace orvane::gui
