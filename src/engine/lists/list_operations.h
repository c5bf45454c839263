#pragma once

#include "engine/common/file_io.h"
#include "engine/lists/list_file.h"
#include "engine/lists/list_operation_messages.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The List manager's four operations on its action list: purge the entries found in a reference
// list, merge a reference list into it, reformat it, or split it into numbered files. The List
// manager window and orvane-cli drive them; each call runs the whole operation from loading to
// saving and tells its observer what it is doing, stage by stage, so the window can show every text
// in order without doing any of the work itself.

// Watches a running operation. Every function has a do-nothing default.
class ListOperationObserver {
public:
    virtual ~ListOperationObserver() = default;

    // A stage begins. `maximum` is the progress bar's maximum for the stages that count up to one
    // (PurgingDoubles, BuildingSplitFiles), else 0.
    virtual void stageStarted(ListOperationStage stage, std::uint64_t maximum);

    // Progress within the current stage (see ListOperationStage for what the values count), called at
    // a stride and always with the stage's last value. Returning false cancels the operation. Only the
    // loading and work stages ask; backing up, saving and reloading run to their end.
    virtual bool step(std::uint64_t value);

    // Split: file number `fileNumber` (from 1) is about to be written.
    virtual void splitFileStarted(std::size_t fileNumber, const std::string& path);

    // Split: an older split of the action list lies in its folder. `question` is
    // listtext::kOverwriteSplit. True deletes the old split and goes on; false stops, nothing deleted.
    virtual bool confirmOverwrite(std::string_view question);

    // Purge, merge, reformat: another Orvane program is changing the action list (it holds the
    // list's lock). Asked about every 50 ms while it does: true waits on, false gives up (Failed,
    // nothing done). The default gives up at once.
    virtual bool waitForActionList(const std::string& path);
};

// The options of the window that the operations read.
struct ListOperationOptions {
    ListSeparator separator = ListSeparator::OnePerLine; // how the action list is saved (split: written)
    bool backup = true;                                  // copy the action file to its ".bak" first
    bool deleteDoubles = true;                           // merge and reformat only
};

enum class ListOperationOutcome {
    Done,      // finished; `message` is the closing text (split: listtext::kSeeSplitFiles)
    Refused,   // a validation or the split's size check; `message` says why; nothing was written
    Declined,  // split: the old split is to be kept; nothing was deleted or written
    Cancelled, // the observer stopped it; `message` is "Canceled by user."
    Failed,    // a file could not be read, listed, copied, written or deleted; see `error`
};

struct ListOperationResult {
    ListOperationOutcome outcome = ListOperationOutcome::Done;
    // The closing text, the refusal, "Canceled by user." or the failure with path and reason.
    std::string message;
    // Failed: the path concerned and the system's reason.
    std::optional<FileError> error;
    // Purge, merge and reformat when Done: the action list as loaded back from the saved file (its
    // entries in file order, their count, its separator and the saved file's identity).
    ListContents reloaded;
    // Where the backup was written; empty when none was made.
    std::string backupPath;
    // Split: the files written, in order (after a cancel or failure: those completed).
    std::vector<std::string> writtenFiles;
};

// Checks of the inputs, made before the window asks for confirmation; the operations check again.
// An empty reference path means that no reference list is chosen. With `backup` on, a reference list
// that is the action list's backup file (however the two are spelled, links followed) is refused:
// the backup would overwrite it. Nothing when the choice is good.
std::optional<std::string_view> checkReferenceChoice(std::string_view actionPath,
                                                     std::string_view referencePath, bool backup = true);
// The split's maximum number of entries per file: digits only, at least 1.
struct MaximumPerList {
    std::size_t value = 0; // valid when `refusal` is empty
    std::optional<std::string_view> refusal;
};
MaximumPerList parseMaximumPerList(std::string_view text);

// Purge, merge and reformat hold the action list's lock (ListFileLock) from before it is loaded until
// it is saved, so that two of them on one list take turns, and save only while the file is still the
// one they loaded: a list changed meanwhile by another program fails with kChangedSinceLoadedReason
// and nothing written (no backup either).

// Removes from the action list every entry found in the reference list; both are compared in lower
// case. Saves the action list (backup first when asked) and loads it back.
ListOperationResult purgeReferenced(const std::string& actionPath, const std::string& referencePath,
                                    const ListOperationOptions& options, ListOperationObserver& observer);

// Appends the reference list (in its own letter case) to the action list (lower-cased), removes the
// later copies of equal entries when asked, saves and loads back.
ListOperationResult mergeLists(const std::string& actionPath, const std::string& referencePath,
                               const ListOperationOptions& options, ListOperationObserver& observer);

// Rewrites the action list in lower case in the chosen separator, without doubles when asked.
ListOperationResult reformatActionList(const std::string& actionPath, const ListOperationOptions& options,
                                       ListOperationObserver& observer);

// Writes the action list, entries as they stand, into numbered files of at most `maximumPerList`
// entries beside it, after deleting an older split (when the observer agrees). The action file is
// never changed. Only `options.separator` is read.
ListOperationResult splitActionList(const std::string& actionPath, std::size_t maximumPerList,
                                    const ListOperationOptions& options, ListOperationObserver& observer);

} // namespace orvane
