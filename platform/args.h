#pragma once
// Reading command-line arguments the same way in all four programs.
//
// Options start with '-' or, as on DOS, with '/'. On Linux an absolute path
// also starts with '/', so a '/' argument is a path, not an option, when
//   - it contains a second '/' ("/home/u/t.c", "/data/t.asm"), existing or
//     not: an option that takes a path is written with '-' then
//     ("-fo/tmp/t.obj"); or
//   - it names an existing file and is no valid option ("/t.c").
// "--" ends the options: every argument after it is a name.
#include <string>
#include <string_view>

namespace platform {

// True when arg starts with '/' and contains a second '/'.
bool isLinuxPath(std::string_view arg);

// An argument that starts with '/', is not a valid option (the caller
// decides that) and names an existing file is a file name.
bool isSlashFileName(std::string_view arg);

// Whether arg is an option: it starts with '-' or '/' and is no path by the
// rules above. validOption tells whether the program takes it as an option.
// "--" itself is not an option (the caller ends the options there).
bool isOptionArgument(std::string_view arg, bool validOption);

// The name of a file given on the command line: taken as named when a file
// of that name exists, else with ext added when the name has no extension.
std::string nameWithDefaultExtension(std::string_view name, std::string_view ext);

}  // namespace platform
