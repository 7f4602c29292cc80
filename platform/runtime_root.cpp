#include "platform/runtime_root.h"

#include <unistd.h>

#include <climits>

namespace platform {

std::string runtimeRoot() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1) + "../lib/kestrel/";
}

}  // namespace platform
