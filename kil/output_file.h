#pragma once
// An output of the link: the program file, the map or the debug information
// file.
//
// Its bytes are kept in memory while the link runs and go to disk only when
// the link has succeeded (commit). A failed link therefore leaves every file
// of these names as it was before the run, and a half-written output never
// appears: the file is written as a platform::OutputFile (a temporary
// renamed over the target; devices and pipes in place).
#include <cstdint>
#include <string>
#include <string_view>

namespace kil {

class OutputFile {
 public:
  explicit OutputFile(std::string name) : name_(std::move(name)) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(const void* data, size_t n);
  void writeByte(uint8_t b);
  void writeWord(uint16_t w);
  void writeDword(uint32_t d);
  void writeString(std::string_view s) { write(s.data(), s.size()); }
  // A text file for people (the map): its Shift-JIS text is written in the
  // output character set (platform/message_output.h).
  void convertCharset() { convert_ = true; }
  // Later writes go to position; a gap below it reads as zero bytes.
  void seek(uint64_t position) { position_ = position; }

  // Writes the file to disk: fatal 1005 when it cannot be created (or is a
  // read-only file), 1008 when the bytes cannot all be written (the file of
  // that name is then as it was).
  void commit();
  // Drops the bytes; removes the file only if commit() wrote it (and only a
  // regular file).
  void discard();

 private:
  std::string name_;
  std::string bytes_;
  uint64_t position_ = 0;
  bool created_ = false;
  bool convert_ = false;
};

}  // namespace kil
