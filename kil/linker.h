#pragma once
// The linker's entry: the whole run from the arguments to the exit code.
#include <string>
#include <vector>

namespace kil {

// Runs one link with the arguments after the program name; returns the exit
// code (0 success, 1 warnings with /r, 2 errors; 0 always with /re0).
int runLinker(const std::vector<std::string>& args);

}  // namespace kil
