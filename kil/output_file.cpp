/*
 * Collects the whole output in memory and puts it on disk in one step at commit(). Writes go to
 * the current position, so text conversion at the end does not disturb positions counted in the
 * unconverted bytes.
 */
#include "kil/output_file.h"

#include <cstring>

#include "kil/diagnostics.h"
#include "platform/message_output.h"
#include "platform/output_file.h"

namespace kil {

void OutputFile::write(const void* data, size_t n) {
  size_t at = static_cast<size_t>(position_);
  // The buffer only grows; a write inside it replaces the bytes there.
  if (at + n > bytes_.size()) bytes_.resize(at + n);
  std::memcpy(bytes_.data() + at, data, n);
  position_ += n;
}

void OutputFile::writeByte(uint8_t b) { write(&b, 1); }

void OutputFile::writeWord(uint16_t w) {
  const uint8_t b[2] = {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8)};
  write(b, 2);
}

void OutputFile::writeDword(uint32_t d) {
  const uint8_t b[4] = {static_cast<uint8_t>(d), static_cast<uint8_t>(d >> 8), static_cast<uint8_t>(d >> 16),
                        static_cast<uint8_t>(d >> 24)};
  write(b, 4);
}

void OutputFile::commit() {
  platform::OutputFile out = platform::OutputFile::open(name_);
  if (!out.isOpen()) fatal(1005, name_);
  std::string converted;
  if (convert_ && platform::utf8Output()) converted = platform::sjisToUtf8(bytes_);
  const std::string& bytes = convert_ && platform::utf8Output() ? converted : bytes_;
  bool ok = out.file().writeAll(bytes.data(), bytes.size());
  if (!ok || !out.commit()) fatal(1008);
  // Set only after the file is complete, so discard() does not remove a file that this object has
  // not committed.
  created_ = true;
}

void OutputFile::discard() {
  bytes_.clear();
  if (created_) platform::removeOutput(name_);
  created_ = false;
}

}  // namespace kil
