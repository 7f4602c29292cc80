/*
 * Appends writes to the string and serves reads from a separate position, so writing does not move
 * the reader.
 */
#include "kcc/framework/string_stream.h"

#include "kcc/framework/byte_string.h"

namespace kcc {

int64_t StringStream::read(ByteString& text, int64_t n) {
  // A negative n means at most 1000 bytes, not the whole rest.
  if (n < 0) n = 1000;
  // Also keeps the subtraction below from wrapping.
  if (readPos_ >= text_->size()) return 0;
  size_t take = text_->size() - readPos_;
  if (static_cast<int64_t>(take) > n) take = static_cast<size_t>(n);
  text.append(text_->data() + readPos_, take);
  readPos_ += take;
  return static_cast<int64_t>(take);
}

int64_t StringStream::write(const char* data, int64_t n) {
  n = writeLength(data, n);
  text_->append(data, static_cast<size_t>(n));
  return n;
}

int64_t StringStream::seek(int64_t position) {
  // With 5 bytes stored, seek(9) and seek(-1) both give 5.
  readPos_ = position < 0 || static_cast<size_t>(position) > text_->size() ? text_->size() : static_cast<size_t>(position);
  return static_cast<int64_t>(readPos_);
}

}  // namespace kcc
