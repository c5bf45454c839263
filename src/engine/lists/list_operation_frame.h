#pragma once

#include "engine/common/number_text.h"
#include "engine/lists/entry_table.h"
#include "engine/lists/list_operations.h"
#include "engine/platform/file_lock.h"

#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvane {

// The steps that the list operations share: loading a list with a running count, polling the
// observer at a stride, and backing up, saving and loading back the action list. It also builds the
// result for every way out.
class ListOperationFrame {
public:
    // Entries between two polls of the observer in the work loops.
    static constexpr std::size_t kEntryStride = 4096;

    ListOperationFrame(ListOperation operation, const std::string& actionPath,
                       const ListOperationOptions& options, ListOperationObserver& observer);

    ListOperationObserver& observer() { return m_observer; }
    const std::string& actionPath() const { return m_actionPath; }

    // Loads a list file whole within the current loading stage: lower-cased when asked, the running
    // count shown from `numberOffset` + 1, at most `capacity` entries (`capacityReason` says why when
    // there are more). `what` names the file in messages ("action list", "reference list"). Nothing
    // when it did not load: stopped() says why.
    std::optional<ListContents> load(const std::string& path, bool lowerCase, std::uint64_t numberOffset,
                                     std::size_t capacity, std::string_view what,
                                     std::string_view capacityReason);
    // Starts `stage` and loads one list lower-cased into a table of its own, within the whole
    // capacity: the action list of every rewriting operation, the reference list of the purge.
    // Nothing when it did not load: stopped() says why.
    std::optional<EntryTable> loadTable(ListOperationStage stage, const std::string& path,
                                        std::string_view what);

    // Asks the observer to go on; false records the cancel.
    bool step(std::uint64_t value);
    // Polls only every kEntryStride-th value, and always the last one.
    bool stepAtStride(std::uint64_t value, std::uint64_t last) {
        return (value % kEntryStride != 0 && value != last) || step(value);
    }

    // The duplicate purge over the whole table (merge, reformat): of equal entries only the first in
    // table order stays. False when the observer cancelled.
    bool purgeDoubles(EntryTable& table);

    // Steps 9 to 11: backup when asked, save in the chosen separator without the removed entries
    // (atomically), and the saved list as loaded back. The table is released on the way.
    ListOperationResult saveAndReload(EntryTable table);

    // A failure when the action list exists and the user may not write it: refused before any work.
    std::optional<ListOperationResult> refuseReadOnlyAction();
    // Takes the action list's lock for the rest of the operation, waiting while the observer agrees;
    // a failure when it cannot be had.
    std::optional<ListOperationResult> lockActionList();

    // The ways out.
    ListOperationResult refused(std::string_view message);
    ListOperationResult failed(const FileError& error, std::string_view what);
    // The result recorded by load() or step() when they stopped.
    ListOperationResult stopped();

private:
    ListOperation m_operation;
    const std::string& m_actionPath;
    const ListOperationOptions& m_options;
    ListOperationObserver& m_observer;
    ListOperationResult m_stopped;
    ListFileLock m_lock;
    // The action list as load() read it: it is saved only while it is still that file.
    std::optional<FileIdentity> m_actionLoaded;
};

// Runs a whole operation; running out of memory ends it with a failure that names the action list,
// never with the end of the program.
ListOperationResult outOfMemory(const std::string& actionPath);
template <typename Run> ListOperationResult runWithinMemory(const std::string& actionPath, Run run) {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        return outOfMemory(actionPath);
    } catch (const std::length_error&) {
        return outOfMemory(actionPath);
    }
}

// Why a list is refused: `lists` ("it holds") + " more than 2,000,000 entries, ...".
std::string capacityReason(std::string_view lists);

} // namespace orvane
