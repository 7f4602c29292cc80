#pragma once
// kcl, the driver: one command from C and assembly sources, objects and
// libraries to a DOS program. See help.cpp for the options.
#include <string>
#include <vector>

namespace kcl {

// Runs the driver on the arguments (without the program name); returns the
// exit status: 0 on success, 1 on any error.
int runDriver(const std::vector<std::string>& args);

}  // namespace kcl
