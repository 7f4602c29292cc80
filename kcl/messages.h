#pragma once
// Messages: the driver's own (English, "kcl: error: ..."), and the tools'
// (Japanese), which the driver passes on line by line as they come, in UTF-8
// when the terminal's locale is UTF-8 and in Shift-JIS otherwise. Everything
// goes to standard error, so that -E can write to standard output.
#include <iconv.h>

#include <string>
#include <string_view>

#include "kcl/options.h"

namespace kcl {

void reportError(std::string_view text);
void reportWarning(std::string_view text);
void reportNote(std::string_view text);  // -v lines

// UTF-8 (true) or Shift-JIS (false): the option if given, else the locale's
// character set.
bool wantsUtf8(Charset choice);

// The value of KESTREL_CHARSET that the tools are started with.
std::string_view toolCharsetSetting(bool utf8);

// Writes whole lines of tool output to standard error. A tool that honours
// KESTREL_CHARSET already prints UTF-8; a line that is not valid UTF-8 comes
// from a tool that prints Shift-JIS regardless and is converted here.
class MessagePrinter {
 public:
  explicit MessagePrinter(bool utf8);
  ~MessagePrinter();
  MessagePrinter(const MessagePrinter&) = delete;
  MessagePrinter& operator=(const MessagePrinter&) = delete;

  void printLine(std::string_view line);

 private:
  std::string toUtf8(std::string_view line);

  bool utf8_;
  iconv_t fromShiftJis_;
};

// Cuts a tool's output stream into lines for the printer; a line is printed
// once its line feed has arrived (or at the end of the stream), so lines of
// tools running in parallel never mix.
class LineCollector {
 public:
  void add(std::string_view bytes, MessagePrinter& printer);
  void finish(MessagePrinter& printer);

 private:
  std::string pending_;
};

}  // namespace kcl
