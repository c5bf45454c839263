#pragma once

#include <string>

namespace orvane {

// Shuts the reader in for the rest of its life, once its libraries are loaded and before it reads a
// document. On Linux: every capability dropped (run as root), no new privileges, and a system call
// filter that allows only what reading needs: its channel, files opened for reading (poppler's data),
// memory, and its own end; every other call fails with "operation not permitted" (see
// docs/document-reader.md for the list and why each call is there). On Windows the hold comes from the
// engine (a job object and a low-integrity, restricted token); the reader only adds the process
// mitigations it can set on itself.
// Empty when done; otherwise what could not be done, in words: the reader then reads nothing.
std::string enterSandbox();

} // namespace orvane
