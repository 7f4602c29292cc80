/*
 * Copies the value, so later environment changes leave it intact; a variable set to nothing gives
 * an empty string, not nullopt.
 */
#include "platform/env.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> getEnv(std::string_view name) {
  const char* v = std::getenv(std::string(name).c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

}  // namespace platform
