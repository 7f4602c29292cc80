/*
 * Converts each write into a reused buffer and passes it on in one call, so the count returned is
 * the inner stream's and covers added bytes.
 */
#include "kcc/framework/line_end_writer.h"

#include <cstring>

namespace kcc {

void appendWithCrLf(std::string& out, std::string_view text, int previousByte) {
  size_t start = 0;
  while (true) {
    size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) break;
    out.append(text.substr(start, lf - start));
    // An LF at index 0 has no neighbour in text, so previousByte decides: with '\r' passed, no
    // second CR is added.
    int before = lf > 0 ? static_cast<unsigned char>(text[lf - 1]) : previousByte;
    if (before != '\r') out += '\r';
    out += '\n';
    start = lf + 1;
  }
  out.append(text.substr(start));
}

int64_t LineEndWriter::write(const char* data, int64_t n) {
  n = writeLength(data, n);
  std::string_view text(data, static_cast<size_t>(n));
  copy_.clear();
  if (cr_) {
    appendWithCrLf(copy_, text);
  } else {
    copy_.assign(text);
  }
  // Runs after the conversion, so the line end added here must bring its own CR.
  if (newline_ && (copy_.empty() || copy_.back() != '\n')) copy_ += cr_ ? "\r\n" : "\n";
  return inner_.write(copy_.data(), static_cast<int64_t>(copy_.size()));
}

}  // namespace kcc
