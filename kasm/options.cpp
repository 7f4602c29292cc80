/*
 * Turns the text of one option, already stripped of its leading slash or dash, into changes of an
 * Options record. applyOption switches on the first letter in lower case and returns Bad for text
 * it does not know, while the lists with a limit have results of their own for being full.
 * refusedInSource only looks at the text and changes nothing, so a caller that honours it has to
 * ask before calling applyOption. Settings accumulate in the same record: a later option
 * overwrites a plain value, adds to a list or adds jump bits.
 */
#include "kasm/options.h"

#include <cctype>
#include <cstring>

namespace kasm {

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char above 127 can have.
std::string lower(const std::string& s) {
  std::string r = s;
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Empty text counts as no number, so callers may pass the result on to std::stoul without a
// separate test.
bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The jump-optimisation words with the bits each one sets (a plain option
// also sets its "2" form; /or, /o2 and /o combine several).
struct JumpWord {
  const char* word;
  unsigned bits;
};
// Words are compared whole, so the order of the rows does not matter. As an example, "of" sets 4,
// 8, 64 and 128, which together make 204.
const JumpWord kJumpWords[] = {
    {"o", kOptOn | kOptOnr | kOptOf | kOptOfr | kOptOn2 | kOptOnr2 | kOptOf2 | kOptOfr2},
    {"o2", kOptOn2 | kOptOnr2 | kOptOf2 | kOptOfr2},
    {"or", kOptOnr | kOptOfr | kOptOnr2 | kOptOfr2},
    {"of", kOptOf | kOptOfr | kOptOf2 | kOptOfr2},
    {"on", kOptOn | kOptOnr | kOptOn2 | kOptOnr2},
    {"onr", kOptOnr | kOptOnr2},
    {"ofr", kOptOfr | kOptOfr2},
    {"on2", kOptOn2 | kOptOnr2},
    {"of2", kOptOf2 | kOptOfr2},
    {"or2", kOptOnr2 | kOptOfr2},
    {"onr2", kOptOnr2},
    {"ofr2", kOptOfr2},
};

// Gives -1 for a character that is no hexadecimal digit; both letter cases are accepted.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Bits are only added, so "on" followed by "of" leaves both sets active.
void applyJumpOption(Options& o, unsigned bits) { o.jumpOpt |= bits; }

// Decides mostly by the first letter, without checking that the option is well formed. The letter
// f is refused only for words that start with "fo"; other text goes on to applyOption to be judged
// there.
bool refusedInSource(const std::string& text) {
  std::string t = lower(text);
  if (t.empty()) return true;
  // Options that name files, define symbols, size buffers or end the run
  // cannot take effect once the source is being read.
  switch (t[0]) {
    case 'a': case 'd': case 'e': case 'l': case 'y': case '?': return true;
    case 'f': return t.rfind("fo", 0) == 0;
    default: return false;
  }
}

// Keywords are matched on the lower-case copy, but names and symbol definitions are cut from the
// original text to keep their case. Both strings have the same length, so offsets found in one are
// valid in the other.
OptionResult applyOption(Options& o, const std::string& text) {
  if (text.empty()) return OptionResult::Bad;
  std::string t = lower(text);
  std::string rest = text.substr(1);
  switch (t[0]) {
    case 'a':
      if (t != "a") return OptionResult::Bad;
      o.simplified = true;
      return OptionResult::Ok;
    case 'c':
      if (t != "c") return OptionResult::Bad;
      o.codeComments = true;
      return OptionResult::Ok;
    case 'd':
      // The limit is tested before the push, so the twentieth definition is still taken and the
      // next one leaves the list unchanged.
      if (o.defines.size() >= 20) return OptionResult::TooManyDefines;
      o.defines.push_back(rest);
      return OptionResult::Ok;
    case 'e':
      o.errorFile = true;
      o.errorFileName = rest;
      return OptionResult::Ok;
    case 'f':
      // A bare "fo" has length 2 and is refused, because no name follows it.
      if (t.rfind("fo", 0) != 0 || text.size() == 2) return OptionResult::Bad;
      o.objectNameGiven = true;
      o.objectName = text.substr(2);
      return OptionResult::Ok;
    case 'g':
      if (t == "g0") o.offsetGroup = false;
      else if (t == "g1") o.offsetGroup = true;
      else return OptionResult::Bad;
      return OptionResult::Ok;
    case 'i':
      if (rest.empty()) return OptionResult::Bad;
      if (o.includeDirs.size() >= 10) return OptionResult::TooManyIncludes;
      o.includeDirs.push_back(rest);
      return OptionResult::Ok;
    case 'l':
      o.listing = true;
      o.listingName = rest;
      return OptionResult::Ok;
    case 'n':
      if (t == "nowait") {
        o.noWait = true;
        return OptionResult::Ok;
      }
      if (t == "n") {
        o.markInterval = 10;
        return OptionResult::Ok;
      }
      // The length test comes before the conversion: five digits give at most 99999, so std::stoul
      // cannot throw for a value out of range.
      if (!allDigits(rest) || rest.size() > 5) return OptionResult::Bad;
      // /n0 would divide by zero when the listing marks are counted: refused.
      if (std::stoul(rest) == 0 || std::stoul(rest) > 65535) return OptionResult::Bad;
      o.markInterval = static_cast<unsigned>(std::stoul(rest));
      return OptionResult::Ok;
    case 'o':
      for (const JumpWord& w : kJumpWords)
        if (t == w.word) {
          applyJumpOption(o, w.bits);
          return OptionResult::Ok;
        }
      return OptionResult::Bad;
    case 'p':
      if (t == "p") o.phaseInfo = true;
      else if (t == "pl") o.procLocalLabels = true;
      else return OptionResult::Bad;
      return OptionResult::Ok;
    case 'q':
      if (t != "q") return OptionResult::Bad;
      o.callNear = true;
      return OptionResult::Ok;
    case 'r':
      if (t == "r") o.warningsExit = true;
      else if (t == "re0") o.errorsExitZero = true;
      else if (t == "ri") o.trace = true;
      else return OptionResult::Bad;
      return OptionResult::Ok;
    case 's':
      if (t == "s") o.silent = true;
      else if (t == "sa") o.listSource = true;
      else if (t == "se") o.noSignExtendLogic = true;
      else if (t == "snml") o.noMacroMarks = true;
      else return OptionResult::Bad;
      return OptionResult::Ok;
    case 't':
      if (t == "t2") o.tabSize = 2;
      else if (t == "t4") o.tabSize = 4;
      else if (t == "t8") o.tabSize = 8;
      else return OptionResult::Bad;
      return OptionResult::Ok;
    case 'u':
      if (t == "utf8") {
        o.utf8Source = true;
        return OptionResult::Ok;
      }
      if (t != "u") return OptionResult::Bad;
      o.caseSensitive = true;
      return OptionResult::Ok;
    case 'v':
      if (t != "v") return OptionResult::Bad;
      o.memoryReport = true;
      return OptionResult::Ok;
    case 'w':
      if (t == "w0" || t == "w1" || t == "w2") {
        o.warningLevel = t[1] - '0';
        return OptionResult::Ok;
      }
      if (t == "wm") o.oldDialect = true;
      else if (t == "wu") o.markUnreferenced = true;
      else if (t.rfind("wn", 0) == 0) {
        // For a bare "wn" this is empty and allDigits refuses it.
        std::string num = text.substr(2);
        if (!allDigits(num) || num.size() > 5 || std::stoul(num) > 65535) return OptionResult::Bad;
        if (o.suppressed.size() >= 50) return OptionResult::TooManySuppressed;
        // The list is kept with an explicit count, so /wn0 is a number like
        // any other and does not end the list.
        o.suppressed.push_back(static_cast<uint16_t>(std::stoul(num)));
      } else {
        return OptionResult::Bad;
      }
      return OptionResult::Ok;
    case 'y':
      if (t != "y") return OptionResult::Bad;
      o.saveMemory = true;
      return OptionResult::Ok;
    case 'z': {
      if (t == "zh") {
        o.debugOnly = true;
        // An interrupt number set by an earlier option is kept; 3 is filled in only while the
        // field is still 0.
        if (!o.debugInterrupt) o.debugInterrupt = 3;
        return OptionResult::Ok;
      }
      if (t == "zp") {
        o.publicAll = true;
        return OptionResult::Ok;
      }
      if (t.rfind("z_src:", 0) == 0 && text.size() > 6) {
        o.debugSource = text.substr(6);
        if (!o.debugInterrupt) o.debugInterrupt = 3;
        return OptionResult::Ok;
      }
      if (t.rfind("zi", 0) == 0) {
        std::string num = text.substr(2);
        if (num.empty()) {
          o.debugInterrupt = 3;
          return OptionResult::Ok;
        }
        // The value is checked after each digit, so long input stops before it can overflow.
        // "zi4f" gives 4, then 4 * 16 + 15 = 79, and is accepted; "zi3f" gives 63, which is below
        // 0x40, and is refused.
        unsigned v = 0;
        for (char c : num) {
          int d = hexDigit(c);
          if (d < 0) return OptionResult::Bad;
          v = v * 16 + static_cast<unsigned>(d);
          if (v > 0xFF) return OptionResult::Bad;
        }
        if (v < 0x40) return OptionResult::Bad;
        o.debugInterrupt = v;
        return OptionResult::Ok;
      }
      return OptionResult::Bad;
    }
    case '?':
      if (t != "?") return OptionResult::Bad;
      o.help = true;
      return OptionResult::Ok;
    default:
      return OptionResult::Bad;
  }
}

}  // namespace kasm
