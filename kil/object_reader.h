#pragma once
// Reading OMF records from a buffered file or from bytes held in memory.
//
// next() reads one whole record (type, length, body and checksum) and the
// field readers take the body apart. Every read is checked: a file that ends
// inside a record is fatal 1009, a field that runs past the end of its record
// rejects the module with the tag "LENGTH", and an index outside its range
// prints the index line and rejects the module with the tag "INDEX". A record
// of a kind the linker does not know ("RECORD xxh") or with a wrong checksum
// ("CHECKSUM") rejects the module with the record's position.
#include <cstdint>
#include <string_view>
#include <vector>

#include "rtl/buffered_file.h"

namespace kil {

class ObjectReader {
 public:
  explicit ObjectReader(rtl::BufferedFile& file) : file_(&file) {}
  // Records held in memory (a module kept from pass one).
  explicit ObjectReader(std::string_view bytes) : memory_(bytes) {}

  // Reads the next record. Fatal 1009 at the end of the file or inside a
  // record.
  void next();
  // Reads the first record of a module, which must be THEADR (fatal 1009).
  void expectHeader();

  uint8_t type() const { return type_; }
  uint32_t length() const { return length_; }
  bool atEnd() const { return pos_ >= body_.size(); }
  size_t left() const { return body_.size() - pos_; }

  uint8_t byte();
  uint16_t word();
  uint32_t dword();
  // Word in the 16-bit record variants, dword in the 32-bit ones (odd types).
  uint32_t offset() { return (type_ & 1) ? dword() : word(); }
  std::string_view name();
  // An index in low..high (1-based bounds); returns index - 1 (-1 for 0).
  int index(unsigned low, unsigned high);
  // A communal length of COMDEF.
  uint32_t communalLength();
  std::string_view rest();
  const uint8_t* data() const { return body_.data() + pos_; }
  void skip(size_t n);

  // The position in the file of the record read last (for messages).
  uint64_t recordStart() const { return start_; }
  // The position in the file of the next body byte (for messages).
  uint64_t position() const { return start_ + 3 + pos_; }

 private:
  [[noreturn]] void overrun();
  // The next byte of the file or the memory, -1 at its end.
  int peekByte();
  int getByte();
  size_t readBytes(void* data, size_t n);

  rtl::BufferedFile* file_ = nullptr;
  std::string_view memory_;
  size_t memoryPos_ = 0;
  uint8_t type_ = 0;
  uint32_t length_ = 0;
  uint64_t start_ = 0;
  std::vector<uint8_t> body_;
  size_t pos_ = 0;
};

}  // namespace kil
