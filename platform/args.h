#pragma once
#include <string_view>

namespace platform {

// Options may be introduced by '/', as on DOS. On Linux an absolute path also
// begins with '/': an argument that starts with '/', is not a valid option
// (the caller decides that) and names an existing file is taken as a file name.
bool isSlashFileName(std::string_view arg);

}  // namespace platform
