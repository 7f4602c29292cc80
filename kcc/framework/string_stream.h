#pragma once
// StringStream: a Stream over a string in memory, its own or one given at
// construction. Writes append; reads take from a read position that advances.
#include <string>

#include "kcc/framework/stream.h"

namespace kcc {

class StringStream : public Stream {
 public:
  StringStream() : text_(&own_) {}
  explicit StringStream(std::string& target) : text_(&target) {}

  int64_t read(ByteString& text, int64_t n) override;
  int64_t write(const char* data, int64_t n) override;
  using Stream::write;
  int64_t seek(int64_t position) override;
  int64_t tell() override { return static_cast<int64_t>(readPos_); }
  bool isOpen() const override { return true; }

  const std::string& text() const { return *text_; }
  void clear() {
    text_->clear();
    readPos_ = 0;
  }

 private:
  std::string own_;
  std::string* text_;
  size_t readPos_ = 0;
};

}  // namespace kcc
