#pragma once
// Writing an output file without destroying what its name stands for.
//
// A regular file, or a name that does not exist yet, is written under a
// unique temporary name in the same directory and renamed over the target
// when the output is complete (commit), so that a failed or interrupted run
// leaves the previous file as it was, and a reader never sees half a file.
// The new file keeps the permissions (and, where allowed, the owner) of the
// file it replaces; a new one gets those a newly created file has.
// A device, a named pipe or a socket (/dev/null, a pipe read by another
// program) is opened and written in place, never removed or replaced; a
// symbolic link is followed, so its target is written and the link stays.
// A regular file without write permission is refused, as the system would
// refuse to open it for writing.
//
// Temporary names still on disk when the process exits (an exit from the
// middle of a write) are removed then.
#include <string>
#include <string_view>

#include "platform/file.h"

namespace platform {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { discard(); }
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens the output; isOpen() is false when it cannot be written (a
  // directory, a read-only file, no temporary in the directory); lastError()
  // of the file layer tells why.
  static OutputFile open(std::string_view name);

  bool isOpen() const { return file_.isOpen(); }
  // The descriptor to write to (the temporary file, or the target in place).
  File& file() { return file_; }
  // True when the target is written in place (not a regular file).
  bool inPlace() const { return temporary_.empty(); }

  // Closes the output and, for a temporary, renames it over the target.
  // False when the close or the rename failed; the temporary is gone then
  // and the target is as it was.
  bool commit();
  // Closes and removes the temporary; the target is left as it was.
  void discard();

 private:
  File file_;
  std::string target_;     // host path of the file written
  std::string temporary_;  // empty when writing in place
};

// Writes bytes as the whole output name (open, write, commit).
bool writeOutputFile(std::string_view name, std::string_view bytes);

// Removes the output name after a failed run, so that no older file of that
// name is taken for this run's result; only a regular file (or a symbolic
// link's regular target) is removed, never a device or a pipe.
void removeOutput(std::string_view name);

// True when a and b name the same output: the same existing file, or the
// same name for files that do not exist yet.
bool sameOutput(std::string_view a, std::string_view b);

}  // namespace platform
