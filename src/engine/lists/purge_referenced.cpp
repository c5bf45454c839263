#include "engine/lists/entry_set.h"
#include "engine/lists/list_operation_frame.h"

namespace orvane {

// The pairwise loop this replaces marked every action entry equal to some reference entry; a set of
// the reference entries gives the same marks with one lookup per action entry.
ListOperationResult purgeReferenced(const std::string& actionPath, const std::string& referencePath,
                                    const ListOperationOptions& options, ListOperationObserver& observer) {
    ListOperationFrame frame(ListOperation::Purge, actionPath, options, observer);
    if (const auto refusal = checkReferenceChoice(actionPath, referencePath)) {
        return frame.refused(*refusal);
    }

    observer.stageStarted(ListOperationStage::LoadingActionList, 0);

    auto action =
        frame.load(actionPath, true, 0, kOperationTableCapacity, "action list", capacityReason("it holds"));
    if (!action) {
        return frame.stopped();
    }
    EntryTable table;
    table.append(std::move(*action));

    observer.stageStarted(ListOperationStage::LoadingReferenceList, 0);

    auto referenceList = frame.load(referencePath, true, 0, kOperationTableCapacity, "reference list",
                                    capacityReason("it holds"));
    if (!referenceList) {
        return frame.stopped();
    }
    EntryTable reference;
    reference.append(std::move(*referenceList));
    const std::size_t referenceCount = reference.size();
    EntrySet referenced(reference, referenceCount);
    for (std::size_t index = 0; index < referenceCount; ++index) {
        referenced.insert(index);
        if ((index + 1) % ListOperationFrame::kEntryStride == 0 && !frame.step(referenceCount)) {
            return frame.stopped();
        }
    }

    const std::size_t count = table.size();
    observer.stageStarted(ListOperationStage::PurgingDoubles, count);
    for (std::size_t index = 0; index < count; ++index) {
        if (referenced.contains(table.entry(index))) {
            table.remove(index);
        }
        if (!frame.stepAtStride(index + 1, count)) {
            return frame.stopped();
        }
    }
    return frame.saveAndReload(std::move(table));
}

} // namespace orvane
