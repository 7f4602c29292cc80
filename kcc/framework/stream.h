#pragma once
// Stream: the interface every stream of the framework implements. Every write
// takes (data, n), where n = -1 means "up to the terminating NUL".
#include <cstdint>
#include <string_view>

#include "kcc/framework/text_format.h"

namespace kcc {

class ByteString;

class Stream {
 public:
  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  virtual ~Stream();

  // Appends up to n bytes to text; returns the number appended.
  virtual int64_t read(ByteString& text, int64_t n);
  // Writes n bytes (n = -1: up to the NUL); returns the bytes written.
  virtual int64_t write(const char* data, int64_t n);
  // Moves to an absolute position (negative: the end); returns the new position.
  virtual int64_t seek(int64_t position);
  virtual int64_t tell();
  virtual void flush();
  virtual bool isOpen() const;
  virtual void close();

  int64_t write(std::string_view text) { return write(text.data(), static_cast<int64_t>(text.size())); }

  // Formatted write: the text made from a printf-style format and the
  // arguments (of any length), written as one piece.
  template <typename... Args>
  int64_t print(std::string_view format, const Args&... args) {
    return write(formatText(format, args...));
  }
  int64_t writeByte(int byte);
  // Codes of 256 and above are written as two bytes, high byte first.
  int64_t writeCharacter(int code);
  int64_t writeRepeated(char byte, int64_t n);
  int64_t writeTimes(std::string_view text, int64_t n);
};

// Length of data for a write call: n, or the length up to the NUL when n < 0.
int64_t writeLength(const char* data, int64_t n);

}  // namespace kcc
