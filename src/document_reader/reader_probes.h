#pragma once

// Built into the test build of the reader only (orvane-document-reader-probes), never into the
// reader that is installed: the calls that code taking over the reader would make, tried once the
// reader is shut in, so that a test sees each one refused.

#include <functional>
#include <string_view>

namespace orvane {

// The request that asks for the probes: kProbeRequest, then lines naming a folder the probes may try
// to write in (holding kept.txt) and the address, in hexadecimal, of 8 bytes in the engine's memory.
inline constexpr std::string_view kProbeRequest = "orvane-reader-probes\n";

bool isProbeRequest(std::string_view document);
// Tries each forbidden call and reports it by name: "denied (...)" with the error it failed with,
// or "ALLOWED".
void runProbes(std::string_view document,
               const std::function<void(std::string_view probe, std::string_view outcome)>& report);
// With ORVANE_PROBE_REFUSE_SANDBOX set, makes the system refuse the sandbox (as a container runtime
// that forbids seccomp filters does), so that a test sees the reader refuse to read.
void refuseSandboxIfAsked();

} // namespace orvane
