#pragma once
// Abort reporting of the runtime layer.
//
// The runtime layer never prints a message of its own when something fails
// that the program cannot go on without (a file that cannot be created, a
// failed write, seek or read, exhausted memory). It calls the abort handler
// the program installed, with the kind of failure and a text (a file name or
// a description), and the program reports its own message number and ends the
// run. The assembler and the linker number these failures differently, which
// is why this is a hook and not a message table.
#include <string_view>

namespace rtl {

enum class AbortKind {
  CannotOpen,      // a named file cannot be opened or created; text = the name
  TemporaryFile,   // a temporary file cannot be created; text = its name or directory
  WriteFailed,     // a write was short (disk full and the like); text = file name
  SeekFailed,      // a seek failed; text = file name
  ReadFailed,      // a read failed; text = file name
  OutOfMemory,     // an allocation failed; text = the description of the runtime layer
};

// The handler must not return: it reports and ends the run (or, in tests,
// throws). If it does return, the process exits with status 2.
using AbortHandler = void (*)(AbortKind kind, std::string_view text);

// Installs the handler; returns the previous one. Without a handler the
// failure is printed to standard error and the process exits with status 2.
AbortHandler setAbortHandler(AbortHandler handler);

[[noreturn]] void raiseAbort(AbortKind kind, std::string_view text);

}  // namespace rtl
