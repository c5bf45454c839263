/*
 * Gives each list operation and stage its user-facing text. confirmation and closingText switch on
 * the operation, and Reformat breaks out to the return after the switch. progressText picks a
 * stage's status line, building numbered lines from the step value and giving nothing where the
 * stage shows no text.
 */
#include "engine/lists/list_operation_messages.h"

namespace orvane::listtext {

// Reformat has no return in the switch, so it and any value outside the four enumerators reach the
// reformat question below.
std::string_view confirmation(ListOperation operation) {
    switch (operation) {
    case ListOperation::Purge:
        return "Orvane will now start purging the action list of e-mail addresses\n"
               "found in the reference list with the desired options. Proceed?";
    case ListOperation::Merge:
        return "Orvane will now start merging the lists\nwith the desired options. Proceed?";
    case ListOperation::Split:
        return "Orvane will now start splitting the action file list\nwith the desired options. Proceed?";
    case ListOperation::Reformat:
        break;
    }
    return "Orvane will now start reformatting the action list\nwith the desired options. Proceed?";
}

std::string_view closingText(ListOperation operation) {
    switch (operation) {
    case ListOperation::Purge:
        return "Finished deleting referenced e-mail addresses.";
    case ListOperation::Merge:
        return "Finished merging files.";
    case ListOperation::Split:
        // An empty text rather than nothing, so every operation still yields a string_view and
        // split simply shows a blank status.
        return "";
    case ListOperation::Reformat:
        break;
    }
    return "Finished.";
}

// std::to_string prints without digit grouping, so 1234567 gives "Loading e-mail addresses from
// action list... 1234567".
std::string loadingActionList(std::uint64_t number) {
    return "Loading e-mail addresses from action list... " + std::to_string(number);
}

std::string loadingReferenceList(std::uint64_t number) {
    return "Loading e-mail addresses from reference list... " + std::to_string(number);
}

std::string purgingItem(std::uint64_t item, std::uint64_t count) {
    return "Purging double e-mail addresses found... item #" + std::to_string(item) + " of " +
           std::to_string(count) + ".";
}

std::string buildingSplitFiles(std::size_t fileNumber) {
    return "Building " + std::to_string(fileNumber) + " separate e-mail lists...";
}

// The value's meaning depends on the stage. For Purge in PurgingDoubles, value 3 and maximum 40
// give "Purging double e-mail addresses found... item #3 of 40.".
std::optional<std::string> progressText(ListOperation operation, ListOperationStage stage,
                                        std::uint64_t value, std::uint64_t maximum) {
    const bool split = operation == ListOperation::Split;
    switch (stage) {
    case ListOperationStage::LoadingActionList:
        // Split's action-list load shows no text, while the other operations show the running
        // entry number.
        return split ? std::nullopt : std::optional<std::string>(loadingActionList(value));
    case ListOperationStage::LoadingReferenceList:
        return loadingReferenceList(value);
    case ListOperationStage::PurgingDoubles:
        // Reformat ignores value and maximum here and shows one fixed line for the whole stage.
        if (operation == ListOperation::Reformat) {
            return std::string(kPurgingDoubles);
        }
        return purgingItem(value, maximum);
    case ListOperationStage::BackingUp:
        return std::string(kBackingUp);
    case ListOperationStage::Saving:
        return std::string(kSaving);
    case ListOperationStage::LoadingNewActionList:
        return std::string(kLoadingNewActionList);
    case ListOperationStage::BuildingSplitFiles:
        break;
    }
    return std::nullopt; // the split's file texts follow the file numbers, not the step values
}

} // namespace orvane::listtext
