#include "engine/lists/list_operation_frame.h"

namespace orvane {

namespace {

ListOperationResult mergeListsWithin(const std::string& actionPath, const std::string& referencePath,
                                     const ListOperationOptions& options, ListOperationObserver& observer) {
    ListOperationFrame frame(ListOperation::Merge, actionPath, options, observer);
    if (const auto refusal = checkReferenceChoice(actionPath, referencePath, options.backup)) {
        return frame.refused(*refusal);
    }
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

    // The reference entries follow the action entries, in their own letter case; both lists share
    // the one table's capacity, and the running count goes on from the action count.
    const std::size_t actionCount = table.size();
    observer.stageStarted(ListOperationStage::LoadingReferenceList, 0);
    auto reference = frame.load(referencePath, false, actionCount, kOperationTableCapacity - actionCount,
                                "reference list", capacityReason("together with the action list it holds"));
    if (!reference) {
        return frame.stopped();
    }
    // A file of zero bytes adds nothing (one holding a line break adds its one empty entry).
    if (!reference->bytes().empty()) {
        table.append(std::move(*reference));
    }

    if (options.deleteDoubles && !frame.purgeDoubles(table)) {
        return frame.stopped();
    }
    return frame.saveAndReload(std::move(table));
}

} // namespace

ListOperationResult mergeLists(const std::string& actionPath, const std::string& referencePath,
                               const ListOperationOptions& options, ListOperationObserver& observer) {
    return runWithinMemory(actionPath,
                           [&] { return mergeListsWithin(actionPath, referencePath, options, observer); });
}

} // namespace orvane
