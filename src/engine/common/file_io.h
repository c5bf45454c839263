#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// A failed file operation: the path it concerned and the system's reason, ready to show the user.
struct FileError {
    std::string path;
    std::string reason;

    // "<what> <path>: <reason>", e.g. "Cannot read /tmp/a.txt: Permission denied".
    std::string describe(std::string_view what) const;
};

// Reads the whole file into `buffer` (replacing its contents, reusing its capacity).
std::optional<FileError> readWholeFile(const std::string& path, std::string& buffer);

// Writes `bytes` to a temporary file in the target's folder, flushes it to disk and renames it over
// the target, so a failure leaves the old file whole. `syncToDisk` false skips the flush, for files
// that replace nothing (such as the numbered files of a split).
std::optional<FileError> writeFileAtomically(const std::string& path, std::string_view bytes,
                                             bool syncToDisk = true);

// True when a regular file (or a link to one) exists at `path`.
bool isRegularFile(const std::string& path);

} // namespace orvane
