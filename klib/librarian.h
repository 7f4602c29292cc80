#pragma once
// The librarian klib: builds and edits .klb libraries for the linker.
//
//   klib <library> [<obj>...] [/r<obj>] [/d<member>] [/x<member>] [/l] [/c]
//        [/nologo] [/re0] [@<response file>]
//
// Object files named alone are added as new members (an existing member of
// that name is error 2041); /r replaces a member or adds it; /d deletes, /x
// extracts a member into a file of its name; /l lists the members with their
// public names; /c starts from an empty library. Member names are the object
// files' names without directory and compare without regard to case; member
// order is kept and new members go to the end. The library is written only
// when no error was reported, under a temporary name first and then renamed,
// so a failed run leaves the old library as it was.
//
// A module whose PUBDEF or COMDEF records follow its first data record would
// never be found by the linker's library scan: such records are moved before
// the data where no index changes, else warning 3040 names the module.
//
// Exit codes: 0 success, 2 errors (0 with /re0).
#include <string>
#include <vector>

namespace klib {

int runLibrarian(const std::vector<std::string>& args);

}  // namespace klib
