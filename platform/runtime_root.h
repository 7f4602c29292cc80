#pragma once
#include <string>

namespace platform {

// The runtime library's root beside the running program: the directory of
// its executable, then "../lib/kestrel/" (in the build tree and in an
// install alike). Empty when the executable's path cannot be read.
std::string runtimeRoot();

}  // namespace platform
