#pragma once

#include "cli/cli.h"

namespace orvane::cli {

// One function per subcommand; `invocation.args` starts after the subcommand's name.
int runExtract(const Invocation& invocation, std::ostream& out, std::ostream& err);
int runShow(const Invocation& invocation, std::ostream& out, std::ostream& err);
int runPurge(const Invocation& invocation, std::ostream& out, std::ostream& err);
int runMerge(const Invocation& invocation, std::ostream& out, std::ostream& err);
int runReformat(const Invocation& invocation, std::ostream& out, std::ostream& err);
int runSplit(const Invocation& invocation, std::ostream& out, std::ostream& err);

} // namespace orvane::cli
