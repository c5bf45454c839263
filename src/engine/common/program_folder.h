#pragma once

#include <string>

namespace orvane {

// The folder of the running program, without a closing "/", links followed: the installed links in
// <prefix>/bin lead to the program's own folder, where domains.ini and the document reader program
// lie. Empty when the system does not say.
std::string runningProgramFolder();

} // namespace orvane
