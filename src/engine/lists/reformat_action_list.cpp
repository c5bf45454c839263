/*
 * Rewrites the action list in lower case in the chosen separator and, when asked, drops later
 * doubles. The frame does the locking, loading, backup, saving and reloading, and the public entry
 * runs all of it inside runWithinMemory.
 */
#include "engine/lists/list_operation_frame.h"

namespace orvane {

namespace {

ListOperationResult reformatActionListWithin(const std::string& actionPath,
                                             const ListOperationOptions& options,
                                             ListOperationObserver& observer) {
    ListOperationFrame frame(ListOperation::Reformat, actionPath, options, observer);
    // Reformat reads no reference list, so the read-only refusal comes first and then the lock,
    // which is held until the save.
    if (auto readOnly = frame.refuseReadOnlyAction()) {
        return std::move(*readOnly);
    }
    if (auto busy = frame.lockActionList()) {
        return std::move(*busy);
    }
    auto action = frame.loadTable(ListOperationStage::LoadingActionList, actionPath, "action list");
    if (!action) {
        return frame.stopped();
    }
    EntryTable table = std::move(*action);
    // With deleteDoubles off, the doubles stay in the table and are saved as they are.
    if (options.deleteDoubles && !frame.purgeDoubles(table)) {
        return frame.stopped();
    }
    // Entries are in lower case already, so the list loaded back needs no lower-casing of its own.
    return frame.saveAndReload(std::move(table));
}

} // namespace

ListOperationResult reformatActionList(const std::string& actionPath, const ListOperationOptions& options,
                                       ListOperationObserver& observer) {
    return runWithinMemory(actionPath,
                           [&] { return reformatActionListWithin(actionPath, options, observer); });
}

} // namespace orvane
