#include "engine/lists/list_operation_frame.h"

namespace orvane {

ListOperationResult reformatActionList(const std::string& actionPath, const ListOperationOptions& options,
                                       ListOperationObserver& observer) {
    ListOperationFrame frame(ListOperation::Reformat, actionPath, options, observer);
    observer.stageStarted(ListOperationStage::LoadingActionList, 0);
    auto action =
        frame.load(actionPath, true, 0, kOperationTableCapacity, "action list", capacityReason("it holds"));
    if (!action) {
        return frame.stopped();
    }
    EntryTable table;
    table.append(std::move(*action));
    if (options.deleteDoubles && !frame.purgeDoubles(table)) {
        return frame.stopped();
    }
    // Entries are in lower case already, so the list loaded back needs no lower-casing of its own.
    return frame.saveAndReload(std::move(table));
}

} // namespace orvane
