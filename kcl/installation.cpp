/*
 * Finds the tools and the runtime folder from the place of the running executable. A missing tool
 * ends the search with a message; the runtime folder is just a computed path, whose existence
 * checkRuntime() tests when linking.
 */
#include "kcl/installation.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <system_error>

namespace kcl {

namespace {

namespace fs = std::filesystem;

std::optional<fs::path> ownDirectory() {
  std::error_code ec;
  // The link names the real executable, so a driver started through a symbolic link still finds
  // its neighbours.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return self.parent_path();
}

std::optional<std::string> findTool(const fs::path& dir, const std::string& name) {
  for (const fs::path& candidate : {dir / name, dir.parent_path() / name / name}) {
    // access() with X_OK also succeeds on a folder that can be searched, hence the second test.
    if (::access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate)) return candidate.string();
  }
  return std::nullopt;
}

}  // namespace

std::optional<Installation> locateInstallation(std::string& problem) {
  std::optional<fs::path> dir = ownDirectory();
  if (!dir) {
    problem = "cannot find the driver's own directory";
    return std::nullopt;
  }
  Installation found;
  // The slots point into `found`, so the loop fills the result directly.
  const std::array<std::pair<const char*, std::string*>, 3> tools = {{
      {"kcc", &found.kcc}, {"kasm", &found.kasm}, {"kil", &found.kil}}};
  for (auto& [name, slot] : tools) {
    std::optional<std::string> path = findTool(*dir, name);
    if (!path) {
      problem = std::string("cannot find ") + name + " beside the driver in " + dir->string();
      return std::nullopt;
    }
    *slot = *path;
  }
  found.runtimeRoot = (dir->parent_path() / "lib" / "kestrel").string();
  return found;
}

}  // namespace kcl
