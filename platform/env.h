#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value of an environment variable, or nullopt when it is not set.
std::optional<std::string> getEnv(std::string_view name);

}  // namespace platform
