#include "engine/lists/entry_set.h"
#include "engine/lists/list_operation_frame.h"

#include <atomic>
#include <thread>

namespace orvane {

namespace {

// Below this many action entries the lookups stay on one thread: starting another costs more.
constexpr std::size_t kParallelFrom = 65536;

// Entries [base, base + n) of a table, seen as entries 0 to n - 1 (for EntrySet::forEachHashed).
struct TableRange {
    const EntryTable& table;
    std::size_t base;
    std::string_view entry(std::size_t index) const { return table.entry(base + index); }
};

// Marks every action entry found in the reference set. The lookups only read the set and each marks
// its own entry, so the second half of a big table is looked up on a thread of its own while this
// thread takes the first half and reports the steps of both; a cancel stops both. False when it
// stopped.
bool markFound(EntrySet& referenced, EntryTable& table, ListOperationFrame& frame) {
    const std::size_t count = table.size();
    const std::size_t half = count < kParallelFrom ? count : count / 2;
    std::atomic<std::size_t> otherDone{0};
    std::atomic<bool> stop{false};
    const auto lookUp = [&](std::size_t from, std::size_t to, auto afterEach) {
        return referenced.forEachHashed(TableRange{table, from}, to - from,
                                        [&](std::size_t offset, std::uint64_t hash) {
                                            const std::size_t index = from + offset;
                                            if (referenced.contains(table.entry(index), hash)) {
                                                table.remove(index);
                                            }
                                            return afterEach(offset + 1);
                                        });
    };
    std::thread other;
    if (half < count) {
        other = std::thread([&] {
            lookUp(half, count, [&](std::size_t done) {
                if (done % ListOperationFrame::kEntryStride == 0) {
                    otherDone.store(done, std::memory_order_relaxed);
                }
                return !stop.load(std::memory_order_relaxed);
            });
            otherDone.store(count - half, std::memory_order_relaxed);
        });
    }
    // Steps at every stride of this thread's entries (with the other's so far), and the count last.
    const bool looked = lookUp(0, half, [&](std::size_t done) {
        return done % ListOperationFrame::kEntryStride != 0 || done == count ||
               frame.step(done + otherDone.load(std::memory_order_relaxed));
    });
    stop = !looked;
    if (other.joinable()) {
        other.join();
    }
    return looked && (count == 0 || frame.step(count));
}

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

    frame.observer().stageStarted(ListOperationStage::PurgingDoubles, table.size());
    return markFound(referenced, table, frame);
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
    if (auto busy = frame.lockActionList()) {
        return std::move(*busy);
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
