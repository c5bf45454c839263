/*
 * Supplies the observer's default hooks and the two input checks. With the defaults, every
 * operation runs to its end, an older split stops the split and a locked action list gives up at
 * once. The checks return a refusal text, or nothing when the input is good.
 */
#include "engine/lists/list_operations.h"

#include <charconv>

namespace orvane {

void ListOperationObserver::stageStarted(ListOperationStage, std::uint64_t) {}

bool ListOperationObserver::step(std::uint64_t) {
    return true;
}

void ListOperationObserver::splitFileStarted(std::size_t, const std::string&) {}

bool ListOperationObserver::confirmOverwrite(std::string_view) {
    return false;
}

bool ListOperationObserver::waitForActionList(const std::string&) {
    return false;
}

std::optional<std::string_view> checkReferenceChoice(std::string_view actionPath,
                                                     std::string_view referencePath, bool backup) {
    if (referencePath.empty()) {
        return listtext::kSelectReferenceList;
    }
    if (referencePath == actionPath) {
        return listtext::kSeparateFiles;
    }
    const std::string backupFile = backupPath(actionPath);
    // The backup check runs only when backing up and when the backup path differs from the action
    // path; isSameFile then matches a reference list spelled another way.
    if (backup && backupFile != actionPath && isSameFile(backupFile, std::string(referencePath))) {
        return listtext::kReferenceIsBackup;
    }
    return std::nullopt;
}

MaximumPerList parseMaximumPerList(std::string_view text) {
    MaximumPerList result;
    if (text.empty()) {
        result.refusal = listtext::kSelectMaximum;
        return result;
    }
    const char* end = text.data() + text.size();
    // The digits-only test refuses any sign or space up front, and from_chars then reports
    // overflow. For example, "12a" and "+5" fail the digits test, and "0" parses but is refused
    // for being zero.
    const bool digitsOnly = text.find_first_not_of("0123456789") == std::string_view::npos;
    const auto [stop, error] = std::from_chars(text.data(), end, result.value);
    if (!digitsOnly || error != std::errc{} || stop != end || result.value == 0) {
        result.value = 0;
        result.refusal = listtext::kMaximumNotWhole;
    }
    return result;
}

} // namespace orvane
