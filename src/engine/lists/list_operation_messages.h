#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The four operations of the List manager on its action list.
enum class ListOperation { Purge, Merge, Split, Reformat };

// What a running list operation is doing, in the order the stages come.
enum class ListOperationStage {
    LoadingActionList,    // values: the running entry number
    LoadingReferenceList, // values: the running entry number (merge: counting on from the action count)
    PurgingDoubles,       // progress maximum n; values: item number 1..n
    BackingUp,
    Saving,
    LoadingNewActionList,
    BuildingSplitFiles, // progress maximum n; values: entries written so far
};

// Every text the list operations show or print, in one place so the List manager window and
// orvane-cli use the same words. A line break is "\n"; two sentences are separated by an empty line.
namespace listtext {

inline constexpr std::string_view kSelectReferenceList = "Please select a reference file list.";
inline constexpr std::string_view kSeparateFiles =
    "The action file list and the reference file list have to be two separate files.";
inline constexpr std::string_view kReferenceIsBackup =
    "The reference file list is the backup file of the action file list: the backup would overwrite it.\n\n"
    "Choose another reference file list, or do not back up the action list.";
inline constexpr std::string_view kSelectMaximum =
    "Please select how many maximum e-mails per list you desire.";
inline constexpr std::string_view kMaximumNotWhole =
    "The maximum number of e-mails per listing has to be a whole number of at least 1.";
inline constexpr std::string_view kSplitTooSmall =
    "The number of e-mails per listing that you have specified is bigger or equal to\n"
    "the number of items in the action list. No split list can therefore be built.";
inline constexpr std::string_view kOverwriteSplit =
    "A split of the action file already exists in this directory.\n"
    "Overwrite?";
inline constexpr std::string_view kOpenInViewer =
    "The file that you are trying to modify is open in a List Viewer.\n\n"
    "Close the ListViewer and request the changes again.";
inline constexpr std::string_view kCanceledByUser = "Canceled by user.";
inline constexpr std::string_view kBackingUp = "Backing up original file...";
inline constexpr std::string_view kSaving = "Saving action list...";
inline constexpr std::string_view kLoadingNewActionList = "Loading new action list file...";
inline constexpr std::string_view kPurgingDoubles = "Purging double e-mail addresses...";
inline constexpr std::string_view kSeeSplitFiles = "Do you wish to see the splitted output files?";
inline constexpr std::string_view kIdle = "Idle.";

// The Yes/No question asked before the operation starts.
std::string_view confirmation(ListOperation operation);
// The status text after the operation (also after its validation messages and the answer No); split
// has none.
std::string_view closingText(ListOperation operation);

std::string loadingActionList(std::uint64_t number);    // "Loading e-mail addresses from action list... 7"
std::string loadingReferenceList(std::uint64_t number); // "... from reference list... 7"
std::string purgingItem(std::uint64_t item, std::uint64_t count); // "... found... item #3 of 40."
std::string buildingSplitFiles(std::size_t fileNumber);           // "Building 2 separate e-mail lists..."

// The status text a window shows for a stage of an operation and a step value (the progress maximum
// of the stage as announced). Nothing when the stage shows no text for that operation (split's
// load, the stages split does not have).
std::optional<std::string> progressText(ListOperation operation, ListOperationStage stage,
                                        std::uint64_t value, std::uint64_t maximum);

} // namespace listtext

} // namespace orvane
