/*
 * Sorts command-line arguments into options and file names, consulting the disk where spelling
 * alone does not decide.
 */
#include "platform/args.h"

#include "platform/file.h"
#include "platform/path.h"

namespace platform {

bool isLinuxPath(std::string_view arg) {
  return !arg.empty() && arg[0] == '/' && arg.find('/', 1) != std::string_view::npos;
}

bool isSlashFileName(std::string_view arg) { return !arg.empty() && arg[0] == '/' && fileExists(arg); }

bool isOptionArgument(std::string_view arg, bool validOption) {
  if (arg.empty() || arg == "--") return false;
  if (arg[0] == '-') return true;
  if (arg[0] != '/') return false;
  // Tested before the disk lookup, so "/rsub/a.obj" is a name, whether or not it exists.
  if (isLinuxPath(arg)) return false;
  return validOption || !isSlashFileName(arg);
}

std::string nameWithDefaultExtension(std::string_view name, std::string_view ext) {
  if (fileExists(name)) return std::string(name);
  return defaultExtension(name, ext);
}

}  // namespace platform
