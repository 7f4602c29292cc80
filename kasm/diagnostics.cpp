#include "kasm/diagnostics.h"

#include "platform/output_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "kasm/assembler.h"
#include "kasm_messages.h"
#include "kasm_texts.h"
#include "platform/file.h"
#include "platform/message_output.h"
#include "platform/output_file.h"
#include "rtl/console.h"

namespace kasm {

namespace {

// The current token, kept in a fixed buffer: it is set for every operand, so
// it must not allocate.
char currentToken[256];
size_t currentTokenLength = 0;
bool bannerDone = false;

}  // namespace
const char* uiText(std::string_view name) {
  for (unsigned i = 0; i < kasm_texts_count; ++i)
    if (name == kasm_texts[i].f[0]) return kasm_texts[i].f[1];
  return "";
}

namespace {
// The class tells in which passes a message shows: 1 in pass 0, 2 in pass 1, 3 in pass 0 and
// later; 0 and unknown classes show in any pass. Once pass 0 has reported an error, classes 2 and
// 3 stay quiet in pass 1, but class 3 shows again from pass 2.
bool allowedInPass(int cls) {
  switch (cls) {
    case 0: return true;
    case 1: return A->pass == 0;
    case 2: return A->pass == 1 && !A->firstPassError;
    case 3: return A->pass == 0 || (A->pass == 1 && !A->firstPassError) || A->pass >= 2;
    default: return true;
  }
}

bool isSuppressed(int number) {
  for (uint16_t n : A->opt.suppressed)
    if (n == number) return true;
  return false;
}

std::string positionText() {
  if (A->inputs.empty()) return std::string();
  std::vector<int> lines;
  // Macro and repeat-block levels give no line of their own: an error in
  // an expanded line shows the line of the invocation.
  auto shown = [](const InputLevel& in) { return !in.expansion; };
  int i = static_cast<int>(A->inputs.size()) - 1;
  if (shown(A->inputs[static_cast<size_t>(i)])) lines.push_back(A->inputs[static_cast<size_t>(i)].line);
  while (A->inputs[static_cast<size_t>(i)].kind != InputLevel::File && i > 0) {
    --i;
    if (shown(A->inputs[static_cast<size_t>(i)])) lines.push_back(A->inputs[static_cast<size_t>(i)].line);
  }
  // The file name is that of the innermost file level.
  std::string name;
  for (int k = static_cast<int>(A->inputs.size()) - 1; k >= 0; --k)
    if (A->inputs[static_cast<size_t>(k)].kind == InputLevel::File) {
      name = A->inputs[static_cast<size_t>(k)].name;
      break;
    }
  std::string s = name + "(";
  for (size_t k = lines.size(); k-- > 0;) {
    s += std::to_string(lines[k]);
    if (k) s += " / ";
  }
  return s + ") : ";
}

// Other percent signs are copied as they are, and the argument is not rescanned, so a %s inside
// the token is printed literally.
std::string fillArgument(const char* msg, std::string_view arg) {
  std::string out;
  for (const char* p = msg; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += arg;
      ++p;
    } else {
      out.push_back(*p);
    }
  }
  return out;
}

void writeBoth(const std::string& s) {
  rtl::consoleWrite(s);
  if (A->errorFile) {
    std::string f;
    for (char c : s) {
      if (c == '\n') f += "\r\n";
      else f.push_back(c);
    }
    A->errorFile->writeString(platform::toOutputCharset(f));
  }
}

}  // namespace

const char* messageText(int number) {
  std::string key = std::to_string(number);
  for (unsigned i = 0; i < kasm_messages_count; ++i)
    if (key == kasm_messages[i].f[0]) return kasm_messages[i].f[1];
  return nullptr;
}

void consoleAndErrorFile(std::string_view t) { writeBoth(std::string(t)); }

std::string decArg(long v) { return std::to_string(v); }

std::string hexArg(long v) {
  char b[32];
  if (v < 0) std::snprintf(b, sizeof b, "-%lXh", -v);
  else std::snprintf(b, sizeof b, "%lXh", v);
  return b;
}

// Text beyond 256 bytes is cut, and no terminator is stored, so the length must go with the
// buffer.
void setCurrentToken(std::string_view t, bool lineEnd) {
  if (lineEnd) t = uiText("lineEnd");
  currentTokenLength = std::min(t.size(), sizeof currentToken);
  std::memcpy(currentToken, t.data(), currentTokenLength);
}

void report(int code) { report(code, std::string(currentToken, currentTokenLength)); }

void printBanner() {
  if (bannerDone || A->opt.silent) return;
  bannerDone = true;
  rtl::consoleWrite("Kestrel Macro Assembler 32bit Version 2.14G\n");
  rtl::consoleWrite("Assembles segmented x86 source into relocatable object modules.\n\n");
}

void report(int code, std::string_view argument) {
  if (A->aborted) return;
  int cls = code / 10000;
  int number = code % 10000;
  // A hundreds digit of 2 marks a message that the old dialect drops; otherwise it shows under a
  // number 200 lower. Code 23201 gives class 2 and number 3201, printed as 3001.
  if ((number / 100) % 10 == 2) {
    if (A->opt.oldDialect) return;
    number -= 200;
  }
  bool isError = number < 3000;
  bool isAbort = number < 2000;
  // An abort error always ends the run, even on a line that already
  // reported an error (its caller cannot go on).
  if (!isAbort) {
    // An error silences the rest of the line; a warning silences further warnings but lets an
    // error through.
    if (A->lineSeverity == 2) return;
    if (A->lineSeverity == 1 && !isError) return;
    if (!allowedInPass(cls)) return;
  }
  if (!isError) {
    if (A->opt.warningLevel == 0) return;
    if (A->opt.warningLevel == 1 && number >= 4000) return;
    if (isSuppressed(number)) return;
  }
  printBanner();
  std::string line;
  if (number > 1005) line += positionText();
  line += uiText(isAbort ? "abortWord" : isError ? "errorWord" : "warningWord");
  line += "A." + std::to_string(number);
  if (!A->leadingWord.empty()) line += " : (" + A->leadingWord + ")";
  line += "\n\t\t";
  const char* msg = messageText(number);
  if (msg) line += fillArgument(msg, argument);
  line += "\n";
  writeBoth(line);
  if (isError) {
    ++A->errors;
    A->lineSeverity = 2;
    if (A->pass == 0) A->firstPassError = true;
  } else {
    ++A->warnings;
    A->lineSeverity = 1;
  }
  if (isAbort || A->errors >= 20) {
    // Set before finishRun so that the object file is deleted and a report made while closing
    // returns at once.
    A->aborted = true;
    finishRun();
  }
}

void finishRun() {
  rtl::consoleFlush();
  bool failed = A->errors > 0;
  if (A->object) {
    // After a failed write the object of an earlier run stays; after errors
    // in the source it is removed, so that it is not taken for this run's.
    if (A->ioFailed) A->object->discard();
    else if (failed || A->aborted) A->object->closeAndDelete();
    else A->object->close();
  }
  // The listing is written when the passes are done; a run that stops
  // before leaves no listing of an earlier run behind (unless a file
  // operation failed: then the earlier one stays).
  if (!A->listingName.empty() && !A->listingWritten && !A->ioFailed) platform::removeOutput(A->listingName);
  if (A->errorFile) {
    if (A->errors == 0 && A->warnings == 0) A->errorFile->closeAndDelete();
    else A->errorFile->close();
  }
  if (A->itr) A->itr->close();
  for (InputLevel& in : A->inputs)
    if (in.file) in.file->close();
  int code = 0;
  if (failed) code = 2;
  else if (A->warnings > 0 && A->opt.warningsExit) code = 1;
  if (A->opt.errorsExitZero) code = 0;
  rtl::consoleFlush();
  std::exit(code);
}

}  // namespace kasm
