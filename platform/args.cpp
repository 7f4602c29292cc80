/*
 * Tells an absolute path from a slash option by asking whether such a file exists.
 */
#include "platform/args.h"

#include "platform/file.h"

namespace platform {

bool isSlashFileName(std::string_view arg) { return !arg.empty() && arg[0] == '/' && fileExists(arg); }

}  // namespace platform
