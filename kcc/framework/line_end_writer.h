#pragma once
// LineEndWriter: a filter that converts line ends on their way to an inner
// stream. With the newline flag a text that does not end in LF gets one (an
// empty text becomes LF); with the CR flag every LF not already preceded by CR
// gets a CR in front of it.
#include <string>

#include "kcc/framework/stream.h"

namespace kcc {

class LineEndWriter : public Stream {
 public:
  LineEndWriter(Stream& inner, bool addNewline, bool addCr) : inner_(inner), newline_(addNewline), cr_(addCr) {}
  int64_t write(const char* data, int64_t n) override;
  using Stream::write;
  void flush() override { inner_.flush(); }
  bool isOpen() const override { return inner_.isOpen(); }
  void close() override { inner_.close(); }

 private:
  Stream& inner_;
  bool newline_;
  bool cr_;
  std::string copy_;
};

// The CR rule on its own: text with a CR put before every LF that has none.
// previousByte is the byte written just before text (-1 for none).
void appendWithCrLf(std::string& out, std::string_view text, int previousByte = -1);

}  // namespace kcc
