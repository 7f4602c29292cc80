#pragma once
// FileStream: a Stream over an operating-system file. Every write goes
// straight to the file. Failures are reported through the error reporter
// (collected, not printed, in the compiler) and remembered in failed().
#include <string>

#include "kcc/framework/stream.h"
#include "platform/file.h"

namespace kcc {

class FileStream : public Stream {
 public:
  FileStream() = default;
  FileStream(std::string_view name, std::string_view mode) { open(name, mode); }
  ~FileStream() override;

  // mode "r": read, existing file; "w": write, create or replace; "a": open
  // or create for writing, then seek to the end. Any other mode reports
  // "internal : file" and opens as "w". An empty name opens nothing. Returns
  // isOpen().
  bool open(std::string_view name, std::string_view mode);

  int64_t read(ByteString& text, int64_t n) override;
  int64_t write(const char* data, int64_t n) override;
  using Stream::write;
  int64_t seek(int64_t position) override;
  int64_t tell() override;
  void flush() override;
  bool isOpen() const override { return file_.isOpen(); }
  void close() override;

  void setReportOpenFailure(bool on) { reportOpenFailure_ = on; }
  const std::string& name() const { return name_; }
  // True once a read, write, seek or close failed.
  bool failed() const { return failed_; }

 private:
  platform::File file_;
  std::string name_;
  bool reportOpenFailure_ = true;
  bool failed_ = false;
};

}  // namespace kcc
