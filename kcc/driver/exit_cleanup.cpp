#include "kcc/driver/exit_cleanup.h"

#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "kcc/driver/diagnostics.h"
#include "kcc/driver/options.h"
#include "platform/file.h"
#include "platform/path.h"

namespace kcc {

namespace {

struct OutputFile {
  std::string name;
  platform::FileIdentity identity;
};

std::vector<OutputFile>& unfinished() {
  static std::vector<OutputFile>* files = new std::vector<OutputFile>;
  return *files;
}

bool isRegularFile(const std::string& name) {
  struct stat st;
  return ::stat(platform::toHostPath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void cleanUpAtExit() {
  // Remove what this run started to write and did not finish, but only when
  // the name still denotes that same regular file (never a device).
  for (const OutputFile& f : unfinished()) {
    if (platform::identityOf(f.name) == f.identity && isRegularFile(f.name)) platform::removeFile(f.name);
  }
  unfinished().clear();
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

void registerOutputFile(const std::string& name) {
  if (auto id = platform::identityOf(name)) unfinished().push_back(OutputFile{name, *id});
}

void finishOutputFile(const std::string& name) {
  auto& files = unfinished();
  for (auto it = files.begin(); it != files.end(); ++it) {
    if (it->name == name) {
      files.erase(it);
      return;
    }
  }
}

}  // namespace kcc
