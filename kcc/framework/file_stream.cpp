/*
 * Implements a stream directly on a platform::File, without a buffer of its own. A failed system
 * call sets failed_ and is reported through the ErrorReporter, and the caller gets a plain return
 * value. Until open() has succeeded, reads, writes, seeks and tells return 0 without touching the
 * file.
 */
#include "kcc/framework/file_stream.h"

#include "kcc/framework/byte_string.h"
#include "kcc/framework/error_reporter.h"
#include "kcc/framework/framework_texts.h"

namespace kcc {

FileStream::~FileStream() { close(); }

bool FileStream::open(std::string_view name, std::string_view mode) {
  close();
  failed_ = false;
  name_ = std::string(name);
  // An empty name is refused without a report, and failed_ stays false.
  if (name.empty()) return false;
  platform::OpenMode how = platform::OpenMode::Create;
  bool append = false;
  if (mode == "r") {
    how = platform::OpenMode::Read;
  } else if (mode == "a") {
    append = true;
  } else if (mode != "w") {
    ErrorReporter::instance().report(Severity::Error, "internal : file");
  }
  if (append) {
    // Open always: an existing file is kept, a missing one is created.
    file_ = platform::fileExists(name) ? platform::File::open(name, platform::OpenMode::ReadWrite)
                                       : platform::File::open(name, platform::OpenMode::Create);
    // Moves to the end so that writes add to what an existing file holds.
    if (file_.isOpen()) file_.seek(file_.size());
  } else {
    file_ = platform::File::open(name, how);
  }
  if (!file_.isOpen()) {
    failed_ = true;
    if (reportOpenFailure_) ErrorReporter::instance().reportSystemError(frameworkText(FrameworkText::CannotOpenFile), name_);
    return false;
  }
  return true;
}

int64_t FileStream::read(ByteString& text, int64_t n) {
  if (!isOpen()) return 0;
  if (n < 0) n = 1000;
  size_t before = text.size();
  // Grows first so that the file reads straight into text: 10 bytes with n at 1000 make 1010, and
  // 200 bytes read trim it to 210.
  text.resize(before + static_cast<size_t>(n));
  long long got = file_.read(text.data() + before, static_cast<size_t>(n));
  if (got < 0) {
    failed_ = true;
    ErrorReporter::instance().reportSystemError("ReadFile()");
    // The caller sees the same 0 as at the end of the data; failed_ tells the two apart.
    got = 0;
  }
  text.resize(before + static_cast<size_t>(got));
  return got;
}

int64_t FileStream::write(const char* data, int64_t n) {
  if (!isOpen()) return 0;
  n = writeLength(data, n);
  if (n == 0) return 0;
  long long put = file_.write(data, static_cast<size_t>(n));
  // A short write counts as a failure too, though its real count is returned.
  if (put != n) {
    failed_ = true;
    ErrorReporter::instance().reportSystemError("WriteFile()");
    return put < 0 ? 0 : put;
  }
  return put;
}

int64_t FileStream::seek(int64_t position) {
  if (!isOpen()) return 0;
  // A negative position means the end of the file.
  int64_t target = position < 0 ? file_.size() : position;
  if (!file_.seek(target)) {
    failed_ = true;
    ErrorReporter::instance().reportSystemError("seek file");
    return file_.tell();
  }
  return target;
}

int64_t FileStream::tell() {
  if (!isOpen()) return 0;
  int64_t at = file_.tell();
  if (at < 0) {
    failed_ = true;
    ErrorReporter::instance().reportSystemError("seek file");
    return 0;
  }
  return at;
}

// Writes go straight to the system, so there is nothing of ours to push; the
// data is the system's to keep (no forced write to the disk, which would only
// slow every run down).
void FileStream::flush() {}

void FileStream::close() {
  // Lets open() and the destructor call close() without checking first.
  if (!isOpen()) return;
  if (!file_.close()) {
    failed_ = true;
    ErrorReporter::instance().reportSystemError("CloseHandle()");
  }
}

}  // namespace kcc
