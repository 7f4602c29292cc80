#include "kcc/driver/output_file.h"

#include "kcc/driver/diagnostics.h"
#include "kcc/driver/options.h"
#include "platform/file.h"

namespace kcc {

namespace {
enum : int { kSubOutputSameAsSource = 10, kSubOutputOpen, kSubOutputWrite };
constexpr size_t kOutputBufferSize = 64 * 1024;
}  // namespace

int64_t OutputFile::Sink::write(const char* data, int64_t n) {
  n = writeLength(data, n);
  if (n <= 0 || !out_.isOpen()) return 0;
  if (!out_.file().writeAll(data, static_cast<size_t>(n))) {
    failed_ = true;
    return 0;
  }
  return n;
}

OutputFile::OutputFile(const std::string& name)
    : name_(name), sink_(out_), buffer_(sink_, BufferedTextStream::Direction::Write, kOutputBufferSize) {
  buffer_.setHold(true);
  // Writing over the source file would destroy it before it is read.
  if (!options().sourceFile.empty() && platform::sameFile(options().sourceFile, name)) {
    report(1110, kSubOutputSameAsSource, name);
  }
  out_ = platform::OutputFile::open(name);
  if (!out_.isOpen()) report(1110, kSubOutputOpen, name);
}

// An output that was not finished (a fatal message on the way) is dropped:
// the file it would have replaced stays as it was.
OutputFile::~OutputFile() {
  if (!finished_) out_.discard();
}

void OutputFile::finish() {
  buffer_.flush();
  finished_ = true;
  if (sink_.failed()) {
    out_.discard();
    report(1110, kSubOutputWrite, name_);
    return;
  }
  if (!out_.commit()) report(1110, kSubOutputWrite, name_);
}

}  // namespace kcc
