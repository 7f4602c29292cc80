/*
 * Gives the base stream inert defaults, so a stream overrides just the operations it supports. The
 * helpers below all end in the virtual write and so work on any stream.
 */
#include "kcc/framework/stream.h"

#include <cstring>
#include <string>

namespace kcc {

Stream::~Stream() = default;
int64_t Stream::read(ByteString&, int64_t) { return 0; }
int64_t Stream::write(const char*, int64_t) { return 0; }
int64_t Stream::seek(int64_t) { return -1; }
int64_t Stream::tell() { return -1; }
void Stream::flush() {}
bool Stream::isOpen() const { return false; }
void Stream::close() {}

// A null pointer with a negative n counts as length 0, since strlen must not see it.
int64_t writeLength(const char* data, int64_t n) {
  if (n >= 0) return n;
  return data ? static_cast<int64_t>(std::strlen(data)) : 0;
}

int64_t Stream::writeByte(int byte) {
  char c = static_cast<char>(byte);
  return write(&c, 1);
}

int64_t Stream::writeCharacter(int code) {
  if (code >= 256) {
    // Code 0x82A0 goes out as the bytes 82 A0 in one write.
    char pair[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
    return write(pair, 2);
  }
  return writeByte(code);
}

int64_t Stream::writeRepeated(char byte, int64_t n) {
  if (n <= 0) return 0;
  std::string run(static_cast<size_t>(n), byte);
  return write(run.data(), n);
}

// Each repeat is its own write, so a LineEndWriter that adds newlines ends every copy.
int64_t Stream::writeTimes(std::string_view text, int64_t n) {
  int64_t total = 0;
  for (int64_t i = 0; i < n; ++i) total += write(text);
  return total;
}

}  // namespace kcc
