/*
 * Takes object records apart: next copies one record's body into body_, and the field readers move
 * pos_ through it, checking the bytes left before they read. The source is a buffered file or a
 * memory view, told apart by whether file_ is null. Results of name, rest and data point into
 * body_, so they last only until the following call of next.
 */
#include "kil/object_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kil/diagnostics.h"

namespace kil {

int ObjectReader::peekByte() {
  if (file_) return file_->peek();
  return memoryPos_ < memory_.size() ? static_cast<uint8_t>(memory_[memoryPos_]) : -1;
}

int ObjectReader::getByte() {
  if (file_) return file_->get();
  int b = peekByte();
  // Moved only when a byte was there, so memoryPos_ never passes the size and the subtraction in
  // readBytes cannot wrap.
  if (b >= 0) ++memoryPos_;
  return b;
}

size_t ObjectReader::readBytes(void* data, size_t n) {
  if (file_) return file_->read(data, n);
  size_t k = std::min(n, memory_.size() - memoryPos_);
  if (k) std::memcpy(data, memory_.data() + memoryPos_, k);
  memoryPos_ += k;
  return k;
}

void ObjectReader::next() {
  start_ = file_ ? file_->tell() : memoryPos_;
  int t = getByte();
  if (t < 0) fatal(1009);
  uint8_t len[2];
  if (readBytes(len, 2) != 2) fatal(1009);
  type_ = static_cast<uint8_t>(t);
  length_ = static_cast<uint32_t>(len[0] | len[1] << 8);
  // The stored length counts the checksum: a length of 5 means four body bytes and one checksum
  // byte. With a length of 0 neither is read.
  size_t bodyLength = length_ ? length_ - 1 : 0;
  body_.resize(bodyLength);
  if (readBytes(body_.data(), bodyLength) != bodyLength) fatal(1009);
  if (length_ && getByte() < 0) fatal(1009);  // the checksum, never verified
  pos_ = 0;
}

void ObjectReader::expectHeader() {
  if (peekByte() != 0x80) fatal(1009);
  next();
}

void ObjectReader::overrun() { rejectModule("LENGTH", position()); }

uint8_t ObjectReader::byte() {
  if (pos_ >= body_.size()) overrun();
  return body_[pos_++];
}

uint16_t ObjectReader::word() {
  if (left() < 2) overrun();
  uint16_t v = static_cast<uint16_t>(body_[pos_] | body_[pos_ + 1] << 8);
  pos_ += 2;
  return v;
}

uint32_t ObjectReader::dword() {
  // Kept in its own statement because the low word must be read first, and the operands of | have
  // no fixed order.
  uint32_t lo = word();
  return lo | static_cast<uint32_t>(word()) << 16;
}

std::string_view ObjectReader::name() {
  size_t n = byte();
  if (left() < n) overrun();
  std::string_view s(reinterpret_cast<const char*>(body_.data() + pos_), n);
  pos_ += n;
  return s;
}

int ObjectReader::index(unsigned low, unsigned high) {
  uint64_t at = position();
  unsigned v = byte();
  // The high bit marks a two-byte index: 81 02 gives 0x102, which is 258, and 257 is returned.
  if (v & 0x80) v = (v & 0x7F) << 8 | byte();
  if (v < low || v > high) {
    char line[256];
    std::snprintf(line, sizeof line, std::string(text("indexRange")).c_str(), v, low, high);
    printLine(line);
    rejectModule("INDEX", at);
  }
  return static_cast<int>(v) - 1;
}

uint32_t ObjectReader::communalLength() {
  uint64_t at = position();
  uint8_t b = byte();
  if (b <= 0x80) return b;  // 0x80 itself is the value 128, as some writers use it
  switch (b) {
    case 0x81: return word();
    case 0x84: {
      // Three bytes, low first: 00 00 01 gives 65536.
      uint32_t lo = word();
      return lo | static_cast<uint32_t>(byte()) << 16;
    }
    case 0x88: return dword();
    default: rejectModule("V4TYPE", at);
  }
}

std::string_view ObjectReader::rest() {
  std::string_view s(reinterpret_cast<const char*>(body_.data() + pos_), body_.size() - pos_);
  pos_ = body_.size();
  return s;
}

void ObjectReader::skip(size_t n) {
  if (left() < n) overrun();
  pos_ += n;
}

}  // namespace kil
