#pragma once
// Putting a finished output where the user asked for it, so that it never
// destroys what it replaces until it is complete:
//   - a regular file (or a name not yet taken) is replaced at once by a
//     rename, from a copy in the same folder when the output was made on
//     another file system; an existing file keeps its permission bits;
//   - a symbolic link is followed, and its target replaced the same way;
//   - a device or a pipe (/dev/null, a FIFO) is opened and written in place;
//   - a file that is not writable is refused.
#include <string>

namespace kcl {

// Moves (or copies) `produced` to `destination`; on failure `problem` says why
// and the destination is untouched.
bool placeOutput(const std::string& produced, const std::string& destination, std::string& problem);

// Copies a file's bytes to standard output (for -E).
bool copyToStandardOutput(const std::string& path, std::string& problem);

// True when both names exist and are the same file.
bool sameExistingFile(const std::string& a, const std::string& b);

}  // namespace kcl
