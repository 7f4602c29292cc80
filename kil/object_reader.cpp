/*
 * Takes object records apart in two stages: next() loads a whole record from the file or from
 * memory into one buffer, and the field readers then move a position through it. A null file
 * pointer selects the memory source. Views from name() and rest() and the pointer from data()
 * refer to that buffer, so they must be used or copied before the next call of next().
 */
#include "kil/object_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kil/diagnostics.h"

namespace kil {

namespace {

// The record kinds the linker reads, or may pass over without changing the
// program: headers, comments, type and line information. Any other kind
// (local names, back patches, COMDAT, library records) would be lost
// silently, so the module is refused.
bool knownRecord(uint8_t type) {
  switch (type) {
    case 0x80: case 0x82: case 0x88: case 0x8A: case 0x8B: case 0x8C: case 0x8E: case 0x90: case 0x91:
    case 0x94: case 0x95: case 0x96: case 0x98: case 0x99: case 0x9A: case 0x9C: case 0x9D:
    case 0xA0: case 0xA1: case 0xA2: case 0xA3: case 0xB0:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The cast to an unsigned byte keeps 0xFF at 255, distinct from the -1 that marks the end.
int ObjectReader::peekByte() {
  if (file_) return file_->peek();
  return memoryPos_ < memory_.size() ? static_cast<uint8_t>(memory_[memoryPos_]) : -1;
}

int ObjectReader::getByte() {
  if (file_) return file_->get();
  int b = peekByte();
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
  // Taken before the type byte is read, because position() adds the three header bytes to it.
  start_ = file_ ? file_->tell() : memoryPos_;
  int t = getByte();
  if (t < 0) fatal(1009);
  uint8_t len[2];
  if (readBytes(len, 2) != 2) fatal(1009);
  type_ = static_cast<uint8_t>(t);
  length_ = static_cast<uint32_t>(len[0] | len[1] << 8);
  // The length counts the checksum byte: 5 means four body bytes and the checksum. A length of 0
  // has neither, and such a record returns before the kind and checksum tests.
  size_t bodyLength = length_ ? length_ - 1 : 0;
  body_.resize(bodyLength);
  if (readBytes(body_.data(), bodyLength) != bodyLength) fatal(1009);
  pos_ = 0;
  if (length_ == 0) return;
  int checksum = getByte();
  if (checksum < 0) fatal(1009);
  if (!knownRecord(type_)) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "RECORD %02Xh", type_);
    rejectModule(tag, start_);
  }
  // A checksum byte of 0 means that the writer did not compute one.
  if (checksum != 0) {
    // All bytes including the checksum must add up to 0 modulo 256: 80 02 00 00 sums to 82h, so
    // its checksum is 7Eh.
    unsigned sum = type_ + len[0] + len[1] + static_cast<unsigned>(checksum);
    for (uint8_t b : body_) sum += b;
    if (sum % 256 != 0) rejectModule("CHECKSUM", start_);
  }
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
  // The low word is read in its own statement because C++ does not fix the order in which the
  // operands of | are evaluated.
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
  // A set high bit means a two-byte index, high part first: 81 05 is 0x105 = 261 and returns 260.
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
