/*
 * Decides for each report whether it is printed, counted, or ends the run. The state is shared:
 * the position gives the prefix, and the diagnostics record holds the counts, the pending detail
 * text and lineLevel, which limits the output per report line. newReportLine has to be called
 * between lines, or the first error would silence the later ones.
 */
#include "kcc/driver/diagnostics.h"

#include <cstdio>
#include <cstdlib>

#include "kcc/driver/driver_texts.h"
#include "kcc/driver/options.h"
#include "platform/console.h"
#include "platform/message_output.h"

namespace kcc {

SourcePosition& sourcePosition() {
  static SourcePosition* p = new SourcePosition;
  return *p;
}

Diagnostics& diagnostics() {
  // Allocated and not deleted, so the exit handler can still read errorCount while the process
  // shuts down.
  static Diagnostics* d = new Diagnostics;
  return *d;
}

// Each bound belongs to the class above it: 1999 is fatal, 2000 an error, 8000 a confirmation.
MessageClass messageClass(int number) {
  if (number < 2000) return MessageClass::Fatal;
  if (number < 5000) return MessageClass::Error;
  if (number < 8000) return MessageClass::Warning;
  return MessageClass::Confirmation;
}

namespace {

const char* classWord(MessageClass c) {
  switch (c) {
    case MessageClass::Fatal:
    case MessageClass::Error: return driverText(DriverText::ClassError);
    case MessageClass::Warning: return driverText(DriverText::ClassWarning);
    case MessageClass::Confirmation: return driverText(DriverText::ClassConfirmation);
  }
  return "";
}

void appendPositionPrefix(std::string& out) {
  const SourcePosition& pos = sourcePosition();
  if (!pos.file.empty() && pos.line > 0) {
    formatAppend(out, "%s(%d): ", {pos.file, pos.line});
  } else if (!pos.file.empty()) {
    out += pos.file;
  } else if (pos.line > 0) {
    formatAppend(out, "line %d: ", {pos.line});
  }
}

// Messages go to the message stream in the output character set
// (platform/message_output.h).
void writeStdout(const std::string& text) {
  platform::writeMessage(text);
  std::fflush(platform::messageStream());
}

}  // namespace

void reportWith(int number, int subCode, const FormatArg* values, size_t count) {
  const CompilerOptions& opt = options();
  if (opt.suppressedMessages.contains(number)) return;
  Diagnostics& d = diagnostics();
  MessageClass cls = messageClass(number);
  bool print = false;
  if (cls == MessageClass::Fatal || cls == MessageClass::Error) {
    // Fatal messages obey lineLevel too. A warning followed by two errors on one line prints and
    // counts the warning and the first error.
    if (d.lineLevel < 2) {
      print = true;
      d.lineLevel = 2;
      ++d.errorCount;
    }
  } else if (cls == MessageClass::Warning) {
    if (d.lineLevel < 1) {
      print = true;
      d.lineLevel = 1;
      ++d.warningCount;
    }
  } else if (d.lineLevel < 1) {
    // lineLevel stays 0 here, so a warning or another confirmation can still follow on the line.
    print = true;
  }
  if (print) {
    std::string line;
    appendPositionPrefix(line);
    formatAppend(line, "%s C.%d", {classWord(cls), number});
    if (opt.showSubCode || number == 1000) formatAppend(line, ".%d", {subCode});
    line += ": ";
    formatAppend(line, MessageCatalog::text(number), values, count);
    line += '\n';
    if (opt.showDetail && !d.detail.empty()) formatAppend(line, "\t%s\n", {d.detail});
    writeStdout(line);
  }
  d.detail.clear();
  // Outside the print test: a fatal number ends the run even when an earlier error on the line
  // kept its text from being shown.
  if (number < 2000) std::exit(2);
  if (d.errorCount >= opt.maxErrors) std::exit(2);
  // Counts reports that were not printed as well. A negative pauseEvery turns pausing off.
  ++d.reportsSincePause;
  if (opt.pauseEvery >= 0 && d.reportsSincePause >= opt.pauseEvery) {
    std::fputs(driverText(DriverText::PausePrompt), stderr);
    std::fflush(stderr);
    platform::waitForKey(platform::NoTerminal::DontWait);
    d.reportsSincePause = 0;
  }
}

void reportExpected(int subCode, std::string_view expected, bool expectedQuoted, std::string_view found,
                    bool foundQuoted) {
  const char* quoted = driverText(DriverText::QuotedText);
  std::string f = foundQuoted ? formatText(quoted, found) : std::string(found);
  std::string e = expectedQuoted ? formatText(quoted, expected) : std::string(expected);
  report(2340, subCode, f, e);
}

void reportLaterFeature(int number, int subCode) {
  if (!options().c99) report(number, subCode);
}

void newReportLine() {
  Diagnostics& d = diagnostics();
  d.lineLevel = 0;
  const SourcePosition& pos = sourcePosition();
  if (options().showProgress && pos.line > 0 && pos.line != d.lastShownLine) {
    writeStdout(formatText("%s(%d)\n", pos.file, pos.line));
    d.lastShownLine = pos.line;
  }
}

int32_t parseNumber(std::string_view text, int subCode) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t value = 0;
  bool tooLarge = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    // Masking each time keeps value below 2^32, so the next multiplication by 10 cannot overflow
    // 64 bits. "4294967297" exceeds the limit at its last digit and becomes 1, with tooLarge
    // remembered.
    if (value > 0xFFFFFFFFu) {
      tooLarge = true;
      value &= 0xFFFFFFFFu;
    }
    ++i;
  }
  if (i < text.size()) {
    report(2010, subCode, text);
  } else if (tooLarge) {
    report(2020, subCode, text);
  }
  uint32_t bits = static_cast<uint32_t>(value);
  // Negated as unsigned, where wrapping is defined: "-1" becomes 0xFFFFFFFF and is returned as -1.
  // Text without digits, such as "" or "-", gives 0 with no report.
  if (negative) bits = 0u - bits;
  return static_cast<int32_t>(bits);
}

}  // namespace kcc
