/*
 * Writes a text file through a buffer. The constructor compares the name with the source file
 * before opening, because mode "w" empties an existing file; the caller then fills stream() and
 * calls finish(), which reports write errors.
 */
#include "kcc/driver/output_file.h"

#include "kcc/driver/diagnostics.h"
#include "kcc/driver/exit_cleanup.h"
#include "kcc/driver/options.h"
#include "platform/file.h"

namespace kcc {

namespace {
enum : int { kSubOutputSameAsSource = 10, kSubOutputOpen, kSubOutputWrite };
constexpr size_t kOutputBufferSize = 64 * 1024;
}  // namespace

OutputFile::OutputFile(const std::string& name)
    : name_(name), buffer_(file_, BufferedTextStream::Direction::Write, kOutputBufferSize) {
  buffer_.setHold(true);
  // Writing over the source file would destroy it before it is read.
  if (!options().sourceFile.empty() && platform::sameFile(options().sourceFile, name)) {
    report(1110, kSubOutputSameAsSource, name);
  }
  if (!file_.open(name, "w")) report(1110, kSubOutputOpen, name);
  registerOutputFile(name);
}

// Without finish(), closes the file but reports nothing.
OutputFile::~OutputFile() {
  if (!finished_) {
    buffer_.flush();
    file_.close();
  }
}

void OutputFile::finish() {
  buffer_.flush();
  // Failure is checked before and after closing, since closing can fail too.
  bool wrote = !file_.failed();
  file_.close();
  finished_ = true;
  if (!wrote || file_.failed()) report(1110, kSubOutputWrite, name_);
  finishOutputFile(name_);
}

}  // namespace kcc
