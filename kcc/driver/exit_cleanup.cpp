#include "kcc/driver/exit_cleanup.h"

#include <cstdlib>

#include "kcc/driver/diagnostics.h"
#include "kcc/driver/options.h"
#include "platform/file.h"

namespace kcc {

namespace {

// An output this run did not finish never replaced its file (outputs are
// written under a temporary name, which the file layer removes at exit);
// after errors the default assembly file goes, as it always has.
void cleanUpAtExit() {
  if (diagnostics().errorCount > 0) platform::removeFile(kDefaultAsmOutput);
}

}  // namespace

void installExitCleanup() {
  static bool installed = false;
  if (!installed) {
    installed = true;
    std::atexit(cleanUpAtExit);
  }
}

}  // namespace kcc
