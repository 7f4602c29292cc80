#include "platform/runtime_root.h"

#include <unistd.h>

#include <climits>

#include "platform/env.h"
#include "platform/path.h"

namespace platform {

std::string runtimeRoot() {
  if (auto chosen = getEnv("KESTREL_RUNTIME")) return chosen->empty() ? std::string() : withTrailingSeparator(*chosen);
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1) + "../lib/kestrel/";
}

}  // namespace platform
