#pragma once

#include "cli/command_table.h"

#include <string>

namespace orvane::cli {

// The help texts, made from the command tables (help2man builds the manual page from them).
std::string programHelp();
std::string commandHelp(const CommandDeclaration& command);
// "orvane-cli 2.2.0", the version of project(VERSION).
std::string versionText();

} // namespace orvane::cli
