#pragma once
// BufferedTextStream: reads or writes through an inner stream with a buffer.
//
// Reading: bytes, Shift-JIS characters (a lead byte joined with its trail as
// lead * 256 + trail; CR LF as the single code 0x0D0A), peeking and ungetting.
// The line number starts at 1 and follows the LF bytes that pass through (an
// ungot LF is taken back). At least the two bytes before the read position
// stay in the buffer across a refill, so ungetting a two-byte character is
// always possible. A stream can also read straight from memory (no copy).
//
// Writing: data is collected in the buffer and pushed to the inner stream
// whenever it is full and, unless the hold flag is set, after every write.
#include <cstring>
#include <memory>

#include "kcc/framework/byte_string.h"
#include "kcc/framework/stream.h"

namespace kcc {

class BufferedTextStream : public Stream {
 public:
  enum class Direction { Read, Write };
  static constexpr size_t kDefaultBufferSize = 1000;
  static constexpr int kCrLf = 0x0D0A;

  BufferedTextStream(Stream& inner, Direction direction, size_t bufferSize = kDefaultBufferSize);
  // A read stream over memory that the caller keeps alive.
  BufferedTextStream(const char* data, size_t size);
  ~BufferedTextStream() override;

  // --- reading
  int readByte() {
    if (cur_ != end_) {
      int c = *cur_++;
      if (c == '\n') ++line_;
      return c;
    }
    return readByteSlow();
  }
  // The byte `ahead` positions after the read position (0 or 1), or -1.
  int peekByte(int ahead = 0) {
    if (end_ - cur_ > ahead) return cur_[ahead];
    return peekByteSlow(ahead);
  }
  void ungetByte();
  int readCharacter();
  // Moves back by one byte, or two for a code of 256 or more; nothing for -1.
  void ungetCharacter(int code);
  bool atEnd() const { return eof_; }
  int line() const { return line_; }

  // Direct access to the unread bytes of the buffer for fast scanning; skip()
  // consumes bytes from it (counting the LFs among them).
  const unsigned char* window() const { return cur_; }
  size_t windowSize() const { return static_cast<size_t>(end_ - cur_); }
  void skip(size_t n);
  // The same for bytes the caller knows hold no LF.
  void skipPlain(size_t n) { cur_ += n < windowSize() ? n : windowSize(); }
  // Refills when the window is empty; false at the end of the data.
  bool fillWindow();

  // --- writing
  int64_t write(const char* data, int64_t n) override;
  using Stream::write;
  // Appends to the write buffer without a virtual call when there is room.
  void put(const char* data, size_t n) {
    if (hold_ && pending_ + n <= capacity_) {
      std::memcpy(storage_.get() + pending_, data, n);
      pending_ += n;
      dirty_ = true;
      return;
    }
    write(data, static_cast<int64_t>(n));
  }
  void setHold(bool hold) { hold_ = hold; }

  // --- both
  int64_t read(ByteString& text, int64_t n) override;
  int64_t seek(int64_t position) override;
  int64_t tell() override;
  void flush() override;
  bool isOpen() const override;
  void close() override;

 private:
  int readByteSlow();
  int peekByteSlow(int ahead);
  // Reads more data, keeping the unread bytes and two bytes of history.
  bool refill();

  Stream* inner_ = nullptr;
  Direction direction_;
  std::unique_ptr<unsigned char[]> storage_;
  size_t capacity_ = 0;
  const unsigned char* begin_ = nullptr;  // start of the valid bytes
  const unsigned char* cur_ = nullptr;    // next byte to read
  const unsigned char* end_ = nullptr;    // end of the valid bytes
  int64_t bufferStart_ = 0;               // inner position of begin_
  bool eof_ = false;        // a read returned -1
  bool innerDone_ = false;  // the inner stream has no more data
  bool memory_ = false;
  ByteString chunk_;
  int line_ = 1;

  size_t pending_ = 0;  // bytes waiting in a write buffer
  bool dirty_ = false;
  bool hold_ = false;
};

}  // namespace kcc
