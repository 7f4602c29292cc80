#pragma once
// A text file that kcc writes (the assembly or the preprocessed source):
// buffered, and checked on every step, so that a file that cannot be opened,
// written or closed ends the run with the fatal message 1110 instead of
// leaving a short file behind as if all were well. A regular file is
// written under a temporary name and renamed over the old one when it is
// complete, so that a failed or interrupted run keeps the old file; a
// device or a pipe is written in place; a symbolic link is followed.
#include <string>

#include "kcc/framework/buffered_text_stream.h"
#include "kcc/framework/stream.h"
#include "platform/output_file.h"

namespace kcc {

class OutputFile {
 public:
  // Opens name for writing. Reports 1110 when it cannot be written or when
  // it is the source file itself.
  explicit OutputFile(const std::string& name);
  ~OutputFile();

  BufferedTextStream& stream() { return buffer_; }
  // Flushes and puts the file in place; reports 1110 when anything failed.
  void finish();

 private:
  // The stream the buffer writes into: the output's descriptor.
  class Sink : public Stream {
   public:
    explicit Sink(platform::OutputFile& out) : out_(out) {}
    int64_t write(const char* data, int64_t n) override;
    using Stream::write;
    bool isOpen() const override { return out_.isOpen(); }
    bool failed() const { return failed_; }

   private:
    platform::OutputFile& out_;
    bool failed_ = false;
  };

  std::string name_;
  platform::OutputFile out_;
  Sink sink_;
  BufferedTextStream buffer_;
  bool finished_ = false;
};

}  // namespace kcc
