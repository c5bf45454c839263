#pragma once

#include "engine/lists/list_file.h"
#include "gui/common/job_scope.h"
#include "gui/lists/list_text.h"

#include <string>
#include <utility>

namespace orvane::gui {

// Runs `load` (which gives a LoadOutcome) so that running out of memory, or any other failure the
// engine throws, ends as a file that cannot be read, with the reason, instead of ending the program.
template <typename Load> LoadOutcome guardedLoad(const std::string& path, Load&& load) {
    LoadOutcome outcome;
    const std::optional<QString> reason = JobScope::failureOf(
        [&] { outcome = std::forward<Load>(load)(); }, QStringLiteral("Not enough memory to hold the file"));
    if (reason) {
        outcome = LoadOutcome();
        outcome.status = LoadStatus::CannotRead;
        outcome.error = FileError{path, toFileSystemPath(*reason)};
    }
    return outcome;
}

} // namespace orvane::gui
