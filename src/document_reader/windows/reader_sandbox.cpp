// Windows has no system call filter for a process to put on itself: the reader's hold there is what
// the engine starts it with (a job object: memory, processor time, no other process, no desktop or
// clipboard, killed with the engine; a restricted token at low integrity: no writing the user's
// files). What the process can still give up, it gives up here, where the system offers it: code
// made at run time, and libraries loaded from shares or hooked into it by other programs.
#include "document_reader/reader_sandbox.h"

#include <windows.h>

namespace orvane {

std::string enterSandbox() {
    PROCESS_MITIGATION_DYNAMIC_CODE_POLICY dynamicCode{};
    dynamicCode.ProhibitDynamicCode = 1;
    ::SetProcessMitigationPolicy(ProcessDynamicCodePolicy, &dynamicCode, sizeof dynamicCode);
    PROCESS_MITIGATION_IMAGE_LOAD_POLICY imageLoad{};
    imageLoad.NoRemoteImages = 1;
    imageLoad.NoLowMandatoryLabelImages = 1;
    ::SetProcessMitigationPolicy(ProcessImageLoadPolicy, &imageLoad, sizeof imageLoad);
    PROCESS_MITIGATION_EXTENSION_POINT_DISABLE_POLICY extensionPoints{};
    extensionPoints.DisableExtensionPoints = 1;
    ::SetProcessMitigationPolicy(ProcessExtensionPointDisablePolicy, &extensionPoints,
                                 sizeof extensionPoints);
    // These mitigations come on top of the job and the token, and older systems (and Wine) lack some:
    // the reader reads without them.
    return {};
}

} // namespace orvane
