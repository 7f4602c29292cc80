/*
 * Writes the driver's own messages and the tools' output to standard error, past stdio. Tool
 * output comes in pieces of any size: a LineCollector joins them into lines and hands these to a
 * MessagePrinter, which converts a line if need be. A collector holds the unfinished end of one
 * stream, so parallel streams need one each, and finish() must follow the last add() or a final
 * line without a line feed is lost.
 */
#include "kcl/messages.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <vector>

namespace kcl {

namespace {

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write() may take fewer bytes than offered, so the loop goes on with the rest; after an error
    // other than an interrupt the rest is dropped.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void report(std::string_view kind, std::string_view text) {
  std::string line = "kcl: ";
  line += kind;
  line += text;
  line += '\n';
  writeAll(2, line);
}

// True when the bytes are well-formed UTF-8 (ASCII included).
bool isUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xE3 shifted right by 4 is 0xE, so 3 bytes. A continuation
    // byte such as 0x82 in this place gives 0, which means not UTF-8.
    size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || (length == 2 && c < 0xC2) || i + length > s.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

void reportError(std::string_view text) { report("error: ", text); }
void reportWarning(std::string_view text) { report("warning: ", text); }
void reportNote(std::string_view text) {
  std::string line(text);
  line += '\n';
  writeAll(2, line);
}

bool wantsUtf8(Charset choice) {
  if (choice != Charset::FromLocale) return choice == Charset::Utf8;
  if (!std::setlocale(LC_CTYPE, "")) return false;
  const char* codeset = ::nl_langinfo(CODESET);
  bool utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  // Back to the "C" locale, so that character tests elsewhere do not depend on the user's. The
  // comparison comes first because setlocale may overwrite the string `codeset` points to.
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}

std::string_view toolCharsetSetting(bool utf8) { return utf8 ? "utf-8" : "sjis"; }

MessagePrinter::MessagePrinter(bool utf8)
    : utf8_(utf8), fromShiftJis_(utf8 ? ::iconv_open("UTF-8", "CP932") : reinterpret_cast<iconv_t>(-1)) {}

MessagePrinter::~MessagePrinter() {
  if (fromShiftJis_ != reinterpret_cast<iconv_t>(-1)) ::iconv_close(fromShiftJis_);
}

void MessagePrinter::printLine(std::string_view line) {
  if (!utf8_ || isUtf8(line)) {
    writeAll(2, line);
  } else {
    writeAll(2, toUtf8(line));
  }
}

// Bytes that do not convert are kept as they are.
std::string MessagePrinter::toUtf8(std::string_view line) {
  if (fromShiftJis_ == reinterpret_cast<iconv_t>(-1)) return std::string(line);
  ::iconv(fromShiftJis_, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  // A one-byte half-width katakana becomes 3 bytes in UTF-8, hence the factor: a line of 10 bytes
  // gets a buffer of 46.
  std::vector<char> buffer(line.size() * 3 + 16);
  char* in = const_cast<char*>(line.data());
  size_t inLeft = line.size();
  while (inLeft > 0) {
    char* to = buffer.data();
    size_t toLeft = buffer.size();
    size_t rc = ::iconv(fromShiftJis_, &in, &inLeft, &to, &toLeft);
    out.append(buffer.data(), to);
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      // What was converted before the bad byte is already in `out`; copying this one byte and
      // stepping over it guarantees progress. A full buffer (E2BIG) just goes round again.
      out += *in;
      ++in;
      --inLeft;
      ::iconv(fromShiftJis_, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

void LineCollector::add(std::string_view bytes, MessagePrinter& printer) {
  pending_.append(bytes);
  size_t start = 0;
  for (size_t nl; (nl = pending_.find('\n', start)) != std::string::npos; start = nl + 1) {
    // The line feed is passed on with the line: "ab\ncd" prints "ab\n" and keeps "cd" for the next
    // call.
    printer.printLine(std::string_view(pending_).substr(start, nl + 1 - start));
  }
  pending_.erase(0, start);
}

void LineCollector::finish(MessagePrinter& printer) {
  if (pending_.empty()) return;
  pending_ += '\n';
  printer.printLine(pending_);
  pending_.clear();
}

}  // namespace kcl
