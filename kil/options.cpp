/*
 * Turns the command line and the environment into linker settings. Each argument goes through one
 * function that tells options, response files and object names apart, and the tokens of a response
 * file come back to that same function one level deeper. Settings change as the arguments are met,
 * so those before a help request or a fatal message have already taken effect. Library directories
 * from the environment and from the command line share one list and one limit.
 */
#include "kil/options.h"

#include <cstdlib>

#include "kil/diagnostics.h"
#include "platform/args.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "rtl/console.h"

namespace kil {

namespace {

// Command line arguments have depth 0 and each response file adds 1, so tokens at depth 11 are
// fatal. This also ends a response file that names itself.
constexpr int kMaxResponseDepth = 10;

// Folds ASCII letters only; other bytes must match exactly.
bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool startsNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equalNoCase(s.substr(0, prefix.size()), prefix);
}

// Wholly hexadecimal text with a value of at most max.
bool parseHex(std::string_view t, uint64_t max, uint32_t* value) {
  if (t.empty() || t.size() > 16) return false;
  uint64_t v = 0;
  for (char c : t) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * 16 + static_cast<uint64_t>(d);
    // Testing after each digit also prevents overflow: v never exceeds a 32-bit maximum before it
    // is multiplied by 16. Leading zeros are accepted up to 16 digits, so "0000FFFF" passes a
    // limit of 0xFFFF and "10000" does not.
    if (v > max) return false;
  }
  *value = static_cast<uint32_t>(v);
  return true;
}

bool parseDecimal(std::string_view t, long* value) {
  // Nine digits, at most 999999999, fit even a 32-bit long. Signs are refused.
  if (t.empty() || t.size() > 9) return false;
  long v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

// /s<seg>=[<addr>][:<place>]
bool parsePlacement(std::string_view t, PlacementEntry* e) {
  // "CODE=100:NO" gives paragraph 0x100 and no output, while "CODE=:8000" gives just the place
  // address 0x8000. An empty address or "next" leaves addressGiven as it was. A colon with nothing
  // after it is an error, but "CODE=" is valid.
  size_t eq = t.find('=');
  if (eq == std::string_view::npos || eq == 0) return false;
  e->name = std::string(t.substr(0, eq));
  std::string_view rest = t.substr(eq + 1);
  size_t colon = rest.find(':');
  std::string_view addr = rest.substr(0, colon);
  if (!addr.empty() && !equalNoCase(addr, "next")) {
    if (!parseHex(addr, 0xFFFF, &e->paragraph)) return false;
    e->addressGiven = true;
  }
  if (colon == std::string_view::npos) return true;
  std::string_view place = rest.substr(colon + 1);
  if (equalNoCase(place, "NO")) {
    e->mode = PlaceMode::NoOutput;
    return true;
  }
  if (!parseHex(place, 0xFFFFFFFF, &e->placeAddress)) return false;
  e->mode = PlaceMode::Place;
  return true;
}

void printSecondHelp() { rtl::requestedWrite(text("help2")); }

// One walk over all arguments. The end-of-options mark is kept here and not per file, so a "--"
// inside a response file also holds for the command line arguments after it.
class ArgumentWalk {
 public:
  explicit ArgumentWalk(Settings& s) : s_(s) {}
  ArgumentsResult walk(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
      if (argument(a, 0) == ArgumentsResult::SecondHelp) return ArgumentsResult::SecondHelp;
    }
    return ArgumentsResult::Link;
  }

 private:
  ArgumentsResult argument(const std::string& a, int depth) {
    if (depth > kMaxResponseDepth) fatal(1017);
    // After the mark, a leading '@', '-' or '/' is part of an object name, and so is a second
    // "--".
    if (!optionsEnded_ && a == "--") {
      optionsEnded_ = true;
      return ArgumentsResult::Link;
    }
    if (!optionsEnded_ && a == "--help") return argument("/?", depth);
    if (!optionsEnded_ && !a.empty() && a[0] == '@') return responseFile(a.substr(1), depth);
    // A '/' argument with a second '/' is a path, not an option.
    if (!optionsEnded_ && !a.empty() && (a[0] == '-' || (a[0] == '/' && !platform::isLinuxPath(a)))) {
      // An argument that fails as an option may still be a file name if it begins with '/'. The
      // break then leaves the switch and reaches objectFile(). An argument with '-' has no such
      // second chance. The cases without a break rely on fatal() not returning.
      switch (option(a)) {
        case OptionResult::Done: return ArgumentsResult::Link;
        case OptionResult::Help: return ArgumentsResult::SecondHelp;
        case OptionResult::NotAnOption:
          if (a[0] == '/' && platform::isSlashFileName(a)) break;
          fatal(1002, a);
        case OptionResult::BadValue:
          if (a[0] == '/' && platform::isSlashFileName(a)) break;
          fatal(1023);
        case OptionResult::BadNumber:
          if (a[0] == '/' && platform::isSlashFileName(a)) break;
          // Drops the option sign and "tsd", so "/tsd12x" reports "12x".
          fatal(1030, a.substr(4));
      }
    }
    objectFile(a);
    return ArgumentsResult::Link;
  }

  ArgumentsResult responseFile(const std::string& name, int depth) {
    auto data = platform::readWholeFile(name);
    if (!data) fatal(1005, name);
    for (const std::string& t : responseTokens(*data)) {
      if (argument(t, depth + 1) == ArgumentsResult::SecondHelp) return ArgumentsResult::SecondHelp;
    }
    return ArgumentsResult::Link;
  }

  void objectFile(std::string name) {
    // The semicolon goes before the default extension is applied, so "main;" is treated like
    // "main".
    if (!name.empty() && name.back() == ';') name.pop_back();
    name = platform::nameWithDefaultExtension(name, ".obj");
    s_.objects.push_back(name);
  }

  enum class OptionResult { Done, Help, NotAnOption, BadValue, BadNumber };

  OptionResult option(const std::string& a) {
    std::string_view body = std::string_view(a).substr(1);
    struct Word {
      const char* name;
      bool Settings::*flag;
    };
    static const Word words[] = {
        {"dosseg", &Settings::dosseg},         {"ue", &Settings::keepUnresolved},   {"pf", &Settings::printModules},
        {"pfl", &Settings::printCause},        {"ps", &Settings::mapPerObject},     {"rl", &Settings::preferLinear},
        {"re0", &Settings::errorsExit0},       {"h", &Settings::minimalHeader},     {"hex", &Settings::hex},
        {"32", &Settings::allow32},            {"nologo", &Settings::noLogo},       {"nologo2", &Settings::noBanner},
        {"keepitr", &Settings::keepItr},
    };
    // Whole words come before the single letters. Otherwise "re0" would be taken as the letter r
    // with extra text and refused.
    for (const Word& w : words) {
      if (equalNoCase(body, w.name)) {
        s_.*(w.flag) = true;
        return OptionResult::Done;
      }
    }
    if (startsNoCase(body, "amin") || startsNoCase(body, "amax")) {
      uint32_t v = 0;
      // The value is hexadecimal and required: "/amin10" sets 16, and a bare "/amin" is a bad
      // value.
      if (!parseHex(body.substr(4), 0xFFFF, &v)) return OptionResult::BadValue;
      bool isMin = startsNoCase(body, "amin");
      (isMin ? s_.minAlloc : s_.maxAlloc) = v;
      (isMin ? s_.minAllocGiven : s_.maxAllocGiven) = true;
      return OptionResult::Done;
    }
    if (startsNoCase(body, "tsd")) {
      long v = 0;
      // Unlike the other numbers here, this one is decimal.
      if (!parseDecimal(body.substr(3), &v)) return OptionResult::BadNumber;
      s_.extraStack = v;
      s_.extraStackGiven = true;
      return OptionResult::Done;
    }
    if (body.empty()) return OptionResult::NotAnOption;
    // Setting bit 0x20 folds the case of a letter, and no byte other than a letter turns into one.
    char letter = static_cast<char>(body[0] | 0x20);
    std::string_view rest = body.substr(1);
    switch (letter) {
      case 'e':
        // A bare "/e" is accepted without effect and does not count as the one output name
        // allowed. A later "/e" with a name reports 3006 and the first name stays.
        if (rest.empty()) return OptionResult::Done;
        if (s_.outputGiven) {
          report(3006);
          return OptionResult::Done;
        }
        s_.outputName = platform::nameWithDefaultExtension(rest, ".exe");
        s_.outputGiven = true;
        return OptionResult::Done;
      case 'l':
        // Entries already taken from the environment count towards this limit if they were read
        // into the same settings first.
        if (s_.libraryPath.size() >= kMaxLibraryPaths) fatal(1020);
        s_.libraryPath.emplace_back(rest);
        return OptionResult::Done;
      case 'm':
        // The first request wins even if it had no name: "/m /mfoo" reports 3006 and leaves
        // mapNameGiven unset.
        if (s_.mapRequested) {
          report(3006);
          return OptionResult::Done;
        }
        s_.mapRequested = true;
        if (!rest.empty()) {
          s_.mapName = std::string(rest);
          s_.mapNameGiven = true;
        }
        return OptionResult::Done;
      case 'b': {
        uint32_t v = 0;
        if (!rest.empty() && !parseHex(rest, 0xFFFF, &v)) return OptionResult::BadValue;
        s_.bin = true;
        // The number is a paragraph, so "/b100" sets the base 0x1000. A bare "/b" means base 0.
        s_.binBase = v * 16;
        return OptionResult::Done;
      }
      case 's': {
        PlacementEntry e;
        // The entry is stored only after the whole text has parsed, so a half-filled one never
        // reaches the list.
        if (!parsePlacement(rest, &e)) return OptionResult::BadValue;
        s_.placements.push_back(e);
        return OptionResult::Done;
      }
      default: break;
    }
    struct Single {
      char letter;
      bool Settings::*flag;
    };
    static const Single singles[] = {{'c', &Settings::com},          {'d', &Settings::dosseg},
                                     {'u', &Settings::caseSensitive}, {'y', &Settings::smallBuffers},
                                     {'r', &Settings::warningsExit1}, {'v', &Settings::verbose}};
    if (body[0] == '?') {
      if (!rest.empty()) return OptionResult::NotAnOption;
      printSecondHelp();
      return OptionResult::Help;
    }
    for (const Single& o : singles) {
      if (letter == o.letter) {
        // These letters take no value, so "/cx" is not an option.
        if (!rest.empty()) return OptionResult::NotAnOption;
        s_.*(o.flag) = true;
        return OptionResult::Done;
      }
    }
    return OptionResult::NotAnOption;
  }

  Settings& s_;
  bool optionsEnded_ = false;
};

}  // namespace

// Quotes have no special meaning, so a token cannot contain a blank. Byte 0x1A separates tokens
// like a blank and does not end the text.
std::vector<std::string> responseTokens(std::string_view t) {
  std::vector<std::string> tokens;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) tokens.push_back(cur);
    cur.clear();
  };
  for (size_t i = 0; i < t.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    // 81 40 is the full-width space of Shift-JIS. It must be tested before the general lead byte
    // case, which would copy it into the token.
    if (c == 0x81 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) == 0x40) {
      flush();
      ++i;
    } else if (platform::isSjisLead(c)) {
      cur += t[i];
      // Both bytes are taken together so that the second is not read as a new start. In 83 81
      // followed by '@' (40), the 81 would otherwise form a full-width space with the 40.
      if (i + 1 < t.size()) cur += t[++i];
    } else if (c == '\t' || c == '\n' || c == '\r' || c == 0x1A || c == ' ') {
      flush();
    } else {
      cur += t[i];
    }
  }
  flush();
  return tokens;
}

std::string libraryPathEntry(std::string_view entry) {
  std::string e(entry);
  // An entry ending in ':' stays as it is, because a backslash would turn the current directory of
  // a drive into its root.
  if (!e.empty() && !platform::isSeparatorAt(e, e.size() - 1) && e.back() != ':') e += '\\';
  return e;
}

void readLibraryEnvironment(Settings& s) {
  for (const char* var : {"KILOBJ", "KCLIB"}) {
    auto value = rtl::environment(var);
    if (!value) continue;
    size_t start = 0;
    // Empty entries are skipped: "a;;b" adds two. After the last entry start becomes size + 1,
    // which ends the loop.
    while (start <= value->size()) {
      size_t end = value->find(';', start);
      if (end == std::string::npos) end = value->size();
      std::string_view entry = std::string_view(*value).substr(start, end - start);
      if (!entry.empty()) {
        if (s.libraryPath.size() >= kMaxLibraryPaths) fatal(1020);
        s.libraryPath.push_back(libraryPathEntry(entry));
      }
      start = end + 1;
    }
  }
}

ArgumentsResult processArguments(const std::vector<std::string>& args, Settings& s) {
  return ArgumentWalk(s).walk(args);
}

}  // namespace kil
