#include "engine/lists/entry_set.h"
#include "engine/lists/list_operation_frame.h"

namespace orvane {

namespace {

// Loads the reference list (lower-cased) and marks every action entry found in it. The pairwise
// loop this replaces marked every action entry equal to some reference entry; a set of the reference
// entries gives the same marks with one lookup per action entry. The reference list and its set
// are gone when this returns, before the action list is saved. False when it stopped.
bool markReferenced(const std::string& referencePath, EntryTable& table, ListOperationFrame& frame) {
    auto referenceTable =
        frame.loadTable(ListOperationStage::LoadingReferenceList, referencePath, "reference list");
    if (!referenceTable) {
        return false;
    }
    EntryTable reference = std::move(*referenceTable);
    const std::size_t referenceCount = reference.size();
    EntrySet referenced(reference, referenceCount);
    const bool built =
        referenced.forEachHashed(reference, referenceCount, [&](std::size_t index, std::uint64_t hash) {
            referenced.insert(index, hash);
            return (index + 1) % ListOperationFrame::kEntryStride != 0 || frame.step(referenceCount);
        });
    if (!built) {
        return false;
    }

    const std::size_t count = table.size();
    frame.observer().stageStarted(ListOperationStage::PurgingDoubles, count);
    return referenced.forEachHashed(table, count, [&](std::size_t index, std::uint64_t hash) {
        if (referenced.contains(table.entry(index), hash)) {
            table.remove(index);
        }
        return frame.stepAtStride(index + 1, count);
    });
}

} // namespace

namespace {

ListOperationResult purgeReferencedWithin(const std::string& actionPath, const std::string& referencePath,
                                          const ListOperationOptions& options,
                                          ListOperationObserver& observer) {
    ListOperationFrame frame(ListOperation::Purge, actionPath, options, observer);
    if (const auto refusal = checkReferenceChoice(actionPath, referencePath, options.backup)) {
        return frame.refused(*refusal);
    }
    if (auto readOnly = frame.refuseReadOnlyAction()) {
        return std::move(*readOnly);
    }

    auto action = frame.loadTable(ListOperationStage::LoadingActionList, actionPath, "action list");
    if (!action) {
        return frame.stopped();
    }
    EntryTable table = std::move(*action);

    if (!markReferenced(referencePath, table, frame)) {
        return frame.stopped();
    }
    return frame.saveAndReload(std::move(table));
}

} // namespace

ListOperationResult purgeReferenced(const std::string& actionPath, const std::string& referencePath,
                                    const ListOperationOptions& options, ListOperationObserver& observer) {
    return runWithinMemory(
        actionPath, [&] { return purgeReferencedWithin(actionPath, referencePath, options, observer); });
}

} // namespace orvane
