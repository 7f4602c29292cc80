/*
 * Formats and prints numbered messages and keeps the outcome of the run in one shared state
 * record. The number alone decides the severity: 1000 to 1999 is fatal, other numbers below 3000
 * are errors, the rest warnings. Fatal messages and a break request set the stopping flag and
 * leave by throwing LinkStopped; while that flag is set, further messages are not printed but
 * still take effect.
 */
#include "kil/diagnostics.h"

#include <map>

#include "kilMessages.h"
#include "kilTexts.h"
#include "rtl/abort.h"
#include "rtl/console.h"

namespace kil {

namespace {

struct MessageState {
  int exitCode = 0;
  // Kept apart from exitCode because an unresolved symbol under keepUnresolved sets the code
  // without setting this.
  bool errorRecorded = false;
  bool stopping = false;
  bool warningsExit1 = false;
  bool keepUnresolved = false;
  // Remembers an earlier warning so that setExitOptions can still raise the exit code afterwards.
  bool warned = false;
  std::string currentFile;
};

MessageState& ms() {
  static MessageState s;
  return s;
}

// The table is built from the message array on the first call; an unknown number yields an empty
// text, so report still prints its severity and number.
std::string_view catalogueText(int number) {
  static const std::map<int, std::string_view> table = [] {
    std::map<int, std::string_view> t;
    for (unsigned i = 0; i < kilMessages_count; ++i) t[std::stoi(kilMessages[i].f[0])] = kilMessages[i].f[1];
    return t;
  }();
  auto it = table.find(number);
  return it == table.end() ? std::string_view() : it->second;
}

}  // namespace

// The digit picks only the decoration, the order picks the argument: "{2}{1}" with a and b gives a
// in parentheses, then b in quotes. A third placeholder repeats arg2, and a brace that starts no
// complete placeholder is copied as it stands.
std::string expandMessage(std::string_view pattern, std::string_view arg1, std::string_view arg2) {
  std::string out;
  std::string_view arg = arg1;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '1' &&
        pattern[i + 1] <= '3') {
      switch (pattern[i + 1]) {
        case '1': out += text("quoteOpen"); out += arg; out += text("quoteClose"); break;
        case '2': out += "("; out += arg; out += ")"; break;
        default: out += " "; out += arg; out += " "; break;
      }
      arg = arg2;
      i += 2;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

namespace {

// No case needs a break because fatal never returns; LinkStopped therefore propagates out through
// the runtime function that called the handler.
void abortHandler(rtl::AbortKind kind, std::string_view what) {
  switch (kind) {
    case rtl::AbortKind::CannotOpen: fatal(1005, what);
    case rtl::AbortKind::TemporaryFile: fatal(1006);
    case rtl::AbortKind::WriteFailed: fatal(1008);
    case rtl::AbortKind::SeekFailed:
    case rtl::AbortKind::ReadFailed: fatal(1007);
    case rtl::AbortKind::OutOfMemory: fatal(1026, what);
  }
  fatal(1022);
}

}  // namespace

std::string_view text(std::string_view key) {
  static const std::map<std::string_view, std::string_view> table = [] {
    std::map<std::string_view, std::string_view> t;
    for (unsigned i = 0; i < kilTexts_count; ++i) t[kilTexts[i].f[0]] = kilTexts[i].f[1];
    return t;
  }();
  auto it = table.find(key);
  return it == table.end() ? std::string_view() : it->second;
}

void print(std::string_view s) { rtl::consoleWrite(s); }
void printLine(std::string_view s) {
  rtl::consoleWrite(s);
  rtl::consolePut('\n');
}

void report(int number, std::string_view arg1, std::string_view arg2) {
  MessageState& s = ms();
  bool isFatal = number >= 1000 && number < 2000;
  if (!s.stopping) {
    std::string line;
    line += text(isFatal ? "severityFatal" : number < 3000 ? "severityError" : "severityWarning");
    line += "L." + std::to_string(number) + " : ";
    if (!s.currentFile.empty() && number != 1005) line += s.currentFile + " : ";
    line += expandMessage(catalogueText(number), arg1, arg2);
    line += ".\n";
    print(line);
  }
  if (isFatal) {
    s.exitCode = 2;
    s.errorRecorded = true;
    s.stopping = true;
    throw LinkStopped{};
  }
  if (number < 3000) {
    s.exitCode = 2;
    // With keepUnresolved, message 2000 still gives exit code 2 but does not count as a recorded
    // error.
    if (!(number == 2000 && s.keepUnresolved)) s.errorRecorded = true;
  } else {
    s.warned = true;
    // Raised only from 0, so a warning cannot lower the 2 left by an earlier error.
    if (s.warningsExit1 && s.exitCode == 0) s.exitCode = 1;
  }
}

void fatal(int number, std::string_view arg1, std::string_view arg2) {
  report(number, arg1, arg2);
  throw LinkStopped{};  // not reached: report throws for fatal numbers
}

void rejectModule(std::string_view tag, uint64_t position) {
  MessageState& s = ms();
  // Read before report, which sets stopping itself; afterwards the flag could not tell whether
  // message 1010 was printed.
  bool wasStopping = s.stopping;
  try {
    report(1010);
  } catch (LinkStopped&) {
  }
  if (!wasStopping) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(position));
    printLine(std::string(text("filePosition")) + hex + "h (" + std::string(tag) + ")");
  }
  throw LinkStopped{};
}

void setCurrentFile(std::string_view displayName) { ms().currentFile = std::string(displayName); }
const std::string& currentFile() { return ms().currentFile; }

// Long loops have to call this themselves, as the break flag is acted on only here.
void pollBreak() {
  if (!rtl::breakRequested()) return;
  MessageState& s = ms();
  if (!s.stopping) printLine(text("aborted"));
  s.exitCode = 2;
  s.errorRecorded = true;
  s.stopping = true;
  throw LinkStopped{};
}

int exitCode() { return ms().exitCode; }
bool errorRecorded() { return ms().errorRecorded; }
void setExitCode(int code) { ms().exitCode = code; }

void setExitOptions(bool warningsExit1, bool keepUnresolved) {
  MessageState& s = ms();
  s.warningsExit1 = warningsExit1;
  s.keepUnresolved = keepUnresolved;
  // /r counts for the warnings given before it on the command line too.
  if (warningsExit1 && s.warned && s.exitCode == 0) s.exitCode = 1;
}

void resetDiagnostics() { ms() = MessageState(); }

void installAbortHandler() { rtl::setAbortHandler(&abortHandler); }

}  // namespace kil
