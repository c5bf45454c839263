// Placeholder until the extraction commands land; removed by the change that implements them.
#include "cli/commands.h"

#include <ostream>

namespace orvane::cli {

int runExtract(const Invocation&, std::ostream&, std::ostream& err) {
    err << "orvane-cli: extract is not available yet\n";
    return kExitFailed;
}

int runShow(const Invocation&, std::ostream&, std::ostream& err) {
    err << "orvane-cli: show is not available yet\n";
    return kExitFailed;
}

} // namespace orvane::cli
