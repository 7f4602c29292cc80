#pragma once
#include <string>

namespace platform {

// The runtime library's root beside the running program: the directory of
// its executable, then "../lib/kestrel/" (in the build tree and in an
// install alike). The environment variable KESTREL_RUNTIME, when set,
// names the root instead (empty: none). Empty when there is none.
std::string runtimeRoot();

}  // namespace platform
