#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Every temporary file the engine names lies beside the file it replaces and is named
// kTemporaryPrefix + six letters or digits (".orvane-" then [A-Za-z0-9]{6}). Extraction never reads
// such a file as a source.
inline constexpr const char* kTemporaryPrefix = ".orvane-";

// True for a name that begins like one (a file name, without its folder): extraction leaves out
// every such file, also one a killed run of another version left behind.
inline bool isTemporaryName(std::string_view name) {
    return name.starts_with(kTemporaryPrefix);
}

// A fresh temporary name in `folder` ("folder/.orvane-XXXXXX"); it may exist already (try again).
std::string temporaryNameIn(const std::string& folder);

// Keeps the name of a temporary file that exists on disk for a moment (between its creation and the
// rename over its target) so that SIGINT or SIGTERM, when they end the process, remove it first.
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
