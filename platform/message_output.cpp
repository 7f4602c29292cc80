#include "platform/message_output.h"

#include <iconv.h>

#include <cstring>

#include "platform/env.h"
#include "platform/sjis.h"

namespace platform {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

// The lead byte held back from the last write to each stream.
struct Pending {
  std::FILE* stream;
  int lead;
};
Pending pending[2] = {{stdout, -1}, {stderr, -1}};

Pending& pendingOf(std::FILE* stream) { return stream == stderr ? pending[1] : pending[0]; }

// One character (one or two bytes) converted with iconv; false when it is
// no valid Shift-JIS.
bool convertCharacter(iconv_t cd, const char* in, size_t n, std::string& out) {
  char buf[8];
  char* ip = const_cast<char*>(in);
  char* op = buf;
  size_t il = n, ol = sizeof buf;
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return false;
  }
  out.append(buf, sizeof buf - ol);
  return true;
}

// The length of a three- or four-byte UTF-8 sequence at text[i], else 0.
// The programs' own Shift-JIS texts never look like one; source text quoted
// from a UTF-8 source (kcc -utf8, kasm /utf8) does, and stays as it is.
size_t utf8SequenceLength(std::string_view text, size_t i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  size_t n = c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    unsigned char d = static_cast<unsigned char>(text[i + k]);
    if (d < 0x80 || d > 0xBF) return 0;
  }
  return n;
}

}  // namespace

std::FILE* messageStream() {
  static std::FILE* stream = [] {
    auto v = getEnv("KESTREL_MESSAGES");
    return v && equalsIgnoringCase(*v, "stderr") ? stderr : stdout;
  }();
  return stream;
}

bool utf8Output() {
  static bool utf8 = [] {
    auto v = getEnv("KESTREL_CHARSET");
    return v && (equalsIgnoringCase(*v, "utf-8") || equalsIgnoringCase(*v, "utf8"));
  }();
  return utf8;
}

std::string sjisToUtf8(std::string_view text) {
  static iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += text[i++];
      continue;
    }
    size_t utf8 = utf8SequenceLength(text, i);
    if (utf8) {
      out.append(text.data() + i, utf8);
      i += utf8;
      continue;
    }
    size_t n = isSjisLead(c) && i + 1 < text.size() ? 2 : 1;
    if (!convertCharacter(cd, text.data() + i, n, out)) out.append(text.data() + i, n);
    i += n;
  }
  return out;
}

std::string toOutputCharset(std::string_view text) { return utf8Output() ? sjisToUtf8(text) : std::string(text); }

void writeText(std::FILE* stream, std::string_view text) {
  if (!utf8Output()) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return;
  }
  Pending& p = pendingOf(stream);
  std::string chunk;
  if (p.lead >= 0) chunk += static_cast<char>(p.lead);
  p.lead = -1;
  chunk.append(text.data(), text.size());
  // Hold a lead byte that ends the chunk: its trail byte comes next.
  size_t i = 0;
  while (i < chunk.size()) {
    unsigned char c = static_cast<unsigned char>(chunk[i]);
    if (isSjisLead(c) && i + 1 == chunk.size()) {
      p.lead = c;
      chunk.pop_back();
      break;
    }
    i += isSjisLead(c) ? 2 : 1;
  }
  std::string out = sjisToUtf8(chunk);
  std::fwrite(out.data(), 1, out.size(), stream);
}

}  // namespace platform
