#pragma once

#include <string>

namespace orvane::cli {

// The bash completion script of orvane-cli, made from the command tables: the commands, each
// command's options, and the values of --separator; file names everywhere else.
std::string bashCompletionScript();

} // namespace orvane::cli
