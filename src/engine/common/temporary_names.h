#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

// Every temporary file the engine names lies beside the file it replaces and is named
// kTemporaryPrefix, the writing process's id, "-" and six letters or digits (".orvane-4711-aB3dE9").
// Extraction never reads such a file as a source.
inline constexpr const char* kTemporaryPrefix = ".orvane-";
// How many random letters or digits end the name.
inline constexpr std::size_t kTemporaryLetters = 6;

// True for a name (a file name, without its folder) of exactly that form, or of the form without
// the process id (".orvane-aB3dE9") that older versions wrote: extraction leaves out every such
// file, also one a killed run left behind. Any other name is the user's, such as ".orvane-notes.txt".
bool isTemporaryName(std::string_view name);

// The process id a temporary name carries; 0 for the older form without one (or any other name).
long temporaryNameWriter(std::string_view name);

// A fresh temporary name in `folder` ("folder/.orvane-<pid>-XXXXXX"); it may exist already (try
// again).
std::string temporaryNameIn(const std::string& folder);

// Removes the temporary files in `folder` whose writing process no longer runs (left by a process
// that was killed outright, which no handler sees). Best effort: what cannot be removed stays.
void removeStaleTemporaries(const std::string& folder);

// Keeps the name of a temporary file that exists on disk for a moment (between its creation and the
// rename over its target) so that SIGINT, SIGTERM, SIGHUP or SIGQUIT (on Windows Ctrl+C, Ctrl+Break
// or closing the console), when they end the process, remove it first.
// A handler the program installed itself is called as before, and the file is left to the code that
// made it, since the process goes on. At most a few names are pending at a time (one per thread
// saving); past that a name is simply not watched.
class PendingTemporaryName {
public:
    explicit PendingTemporaryName(const std::string& path);
    ~PendingTemporaryName();
    PendingTemporaryName(const PendingTemporaryName&) = delete;
    PendingTemporaryName& operator=(const PendingTemporaryName&) = delete;

private:
    int m_slot = -1;
};

} // namespace orvane
