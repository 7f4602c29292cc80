/*
 * Holds one process-wide handler and passes it each failure before ending the run; raiseAbort
 * exits on its own when the handler comes back, so its callers need no failure path after it.
 */
#include "rtl/abort.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace rtl {

namespace {
AbortHandler currentHandler = nullptr;

const char* kindName(AbortKind kind) {
  switch (kind) {
    case AbortKind::CannotOpen: return "cannot open";
    case AbortKind::TemporaryFile: return "cannot create temporary file";
    case AbortKind::WriteFailed: return "write failed";
    case AbortKind::SeekFailed: return "seek failed";
    case AbortKind::ReadFailed: return "read failed";
    case AbortKind::OutOfMemory: return "out of memory";
  }
  return "failure";
}
}  // namespace

AbortHandler setAbortHandler(AbortHandler handler) {
  AbortHandler old = currentHandler;
  currentHandler = handler;
  return old;
}

void raiseAbort(AbortKind kind, std::string_view text) {
  if (currentHandler) currentHandler(kind, text);
  // The view need not end in a NUL, so it is copied before %s.
  std::fprintf(stderr, "%s: %s\n", kindName(kind), std::string(text).c_str());
  std::exit(2);
}

}  // namespace rtl
