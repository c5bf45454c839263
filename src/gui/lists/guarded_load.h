#pragma once

#include "engine/lists/list_file.h"

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace orvane::gui {

// Runs `load` (which gives a LoadOutcome) so that running out of memory, or any other failure the
// engine throws, ends as a file that cannot be read, with the reason, instead of ending the program.
template <typename Load> LoadOutcome guardedLoad(const std::string& path, Load&& load) {
    std::string reason;
    try {
        return std::forward<Load>(load)();
    } catch (const std::bad_alloc&) {
        reason = "Not enough memory to hold the file";
    } catch (const std::exception& error) {
        reason = error.what();
    }
    LoadOutcome failed;
    failed.status = LoadStatus::CannotRead;
    failed.error = FileError{path, reason};
    return failed;
}

} // namespace orvane::gui
