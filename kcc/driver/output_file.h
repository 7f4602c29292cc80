#pragma once
// A text file that kcc writes (the assembly or the preprocessed source):
// buffered, and checked on every step, so that a file that cannot be opened,
// written or closed ends the run with the fatal message 1110 instead of
// leaving a short file behind as if all were well.
#include <string>

#include "kcc/framework/buffered_text_stream.h"
#include "kcc/framework/file_stream.h"

namespace kcc {

class OutputFile {
 public:
  // Opens name for writing, replacing an existing file. Reports 1110 when
  // it cannot be opened or when it is the source file itself.
  explicit OutputFile(const std::string& name);
  ~OutputFile();

  BufferedTextStream& stream() { return buffer_; }
  // Flushes and closes; reports 1110 when anything failed.
  void finish();

 private:
  std::string name_;
  FileStream file_;
  BufferedTextStream buffer_;
  bool finished_ = false;
};

}  // namespace kcc
