/*
 * Parses option arguments and stores their effects in the single option record. Each argument is
 * split into a name and a value, the name is looked up in a table, and the row's kind decides how
 * the value is checked before the row's function or a special case changes the record. The same
 * routine serves isValidOption, which changes nothing, and applyOption, which also reports
 * failures. Options act in the order given, so a later one overrides an earlier one where they
 * touch the same field.
 */
#include "kcc/driver/options.h"

#include <algorithm>
#include <cstdlib>

#include "kcc/driver/diagnostics.h"
#include "kcc/framework/interned_names.h"
#include "kcc/framework/source_charset.h"

namespace kcc {

namespace {

// Sub-codes of the option messages.
enum : int { kSubUnknownOption = 1, kSubBadNumber = 2, kSubBadDefine = 3, kSubRefused = 4 };

// While this is null, a define option passes its checks but defines nothing, so setMacroDefiner
// has to run before the options are applied.
MacroDefiner macroDefiner = nullptr;

// How an option reads its value.
enum class ValueKind {
  Number,      // a decimal number in [min, max]; empty gives `bare`
  KeepIfBare,  // a decimal number in [min, max]; empty leaves the field alone
  Ignored,     // any value, not read
  Text,        // any text
  FileName,    // a text that must not be empty
  Define,      // NAME or NAME=VALUE
  Segment,     // "code:" etc. followed by a name
  Os,          // "none" or "dos"
};

using Apply = void (*)(CompilerOptions&, int64_t number, std::string_view text);

// One row of the option table. The bounds are read only for Number and KeepIfBare, and bare only
// for Number. apply may be null only for Define, Segment and Os, which processOption handles
// itself; a row of another kind without a function would crash when applied.
struct OptionEntry {
  const char* name;
  ValueKind kind;
  int64_t min, max, bare;
  Apply apply;
};

// The largest int32_t, so the casts in the rows that use it as their upper bound lose nothing.
constexpr int64_t kMaxInt = 2147483647;

// The lambdas capture nothing, which lets them convert to the plain function pointer Apply. FLAG
// narrows to 8 bits, so its rows keep their range at 0 to 1.
#define FLAG(field) [](CompilerOptions& o, int64_t v, std::string_view) { o.field = static_cast<uint8_t>(v); }
// Changes only the bits of the mask and leaves the others as earlier options set them, so "-o
// -ogl:0" turns on the low 16 bits and then clears those of kOptGl.
#define BITS(mask)                                     \
  [](CompilerOptions& o, int64_t v, std::string_view) { \
    if (v) o.optimizeFlags |= (mask);                   \
    else o.optimizeFlags &= ~static_cast<uint32_t>(mask); \
  }
// Sets both halves of the memory model at once, so the last model option wins completely: after
// "-al -am" farCode is 1 and farData is 0.
#define MODEL(code, data)                                        \
  [](CompilerOptions& o, int64_t, std::string_view) {            \
    o.farCode = (code);                                          \
    o.farData = (data);                                          \
  }

// Searched from the top, so a name needs to appear only once. The columns after the kind are min,
// max and bare. A row with 1, 1, 1 is a plain switch: "-as" and "-as:1" are accepted, "-as:0"
// gives message 1040. Rows may share an effect, as "ov1" and "ogc" do.
const OptionEntry kOptions[] = {
    {"as", ValueKind::Number, 1, 1, 1, MODEL(0, 0)},
    {"ac", ValueKind::Number, 1, 1, 1, MODEL(0, 1)},
    {"am", ValueKind::Number, 1, 1, 1, MODEL(1, 0)},
    {"al", ValueKind::Number, 1, 1, 1, MODEL(1, 1)},
    {"alignloc", ValueKind::Number, 1, 4, 1,
     [](CompilerOptions& o, int64_t v, std::string_view) { o.localAlign = static_cast<int8_t>(v); }},
    {"alignst", ValueKind::Number, 1, 4, 1,
     [](CompilerOptions& o, int64_t v, std::string_view) { o.structAlign = static_cast<int8_t>(v); }},
    {"ansi", ValueKind::Number, 0, 1, 1,
     [](CompilerOptions& o, int64_t v, std::string_view) {
       // One option sets three fields, and a later -ansikey, -ansicom or -c99 can change one of
       // them again. c99 gets the opposite value: "-ansi" turns it off and "-ansi:0" turns it on.
       o.ansiKeywords = static_cast<uint8_t>(v);
       o.ansiComments = static_cast<uint8_t>(v);
       o.c99 = static_cast<uint8_t>(!v);
     }},
    {"ansikey", ValueKind::Number, 0, 1, 1, FLAG(ansiKeywords)},
    {"ansicom", ValueKind::Number, 0, 1, 1, FLAG(ansiComments)},
    {"c99", ValueKind::Number, 0, 1, 1, FLAG(c99)},
    {"ccc", ValueKind::Number, 0, 1, 1, FLAG(checkFlag)},
    {"cn", ValueKind::Number, 0, 1, 1, FLAG(nestedComments)},
    {"colc", ValueKind::KeepIfBare, 1, 1000, 0,
     [](CompilerOptions& o, int64_t v, std::string_view) { o.commentColumn = static_cast<int32_t>(v); }},
    {"cold", ValueKind::KeepIfBare, 1, 1000, 0,
     [](CompilerOptions& o, int64_t v, std::string_view) { o.operandColumn = static_cast<int32_t>(v); }},
    {"coli", ValueKind::KeepIfBare, 1, 1000, 0,
     [](CompilerOptions& o, int64_t v, std::string_view) { o.instrColumn = static_cast<int32_t>(v); }},
    {"8086", ValueKind::Ignored, 0, 0, 0, [](CompilerOptions& o, int64_t, std::string_view) { o.cpu186 = 0; }},
    {"186", ValueKind::Ignored, 0, 0, 0, [](CompilerOptions& o, int64_t, std::string_view) { o.cpu186 = 1; }},
    {"d", ValueKind::Define, 0, 0, 0, nullptr},
    {"dbg", ValueKind::Text, 0, 0, 0,
     [](CompilerOptions& o, int64_t, std::string_view t) { o.debugText = std::string(t); }},
    {"emul", ValueKind::Number, 0, 1, 1, FLAG(fpEmulation)},
    {"evall", ValueKind::Number, 0, 1, 1, FLAG(evalLeftFirst)},
    {"evalr", ValueKind::Number, 0, 1, 1, FLAG(evalRightFirst)},
    {"fa", ValueKind::FileName, 0, 0, 0,
     [](CompilerOptions& o, int64_t, std::string_view t) { o.asmOutput = std::string(t); }},
    {"fp", ValueKind::FileName, 0, 0, 0,
     [](CompilerOptions& o, int64_t, std::string_view t) { o.preprocessOutput = std::string(t); }},
    {"pi", ValueKind::FileName, 0, 0, 0,
     [](CompilerOptions& o, int64_t, std::string_view t) { o.includeDirs.emplace_back(t); }},
    {"gf", ValueKind::Number, 0, 1, 1, FLAG(mergeStrings)},
    {"gs", ValueKind::Number, 0, 1, 1, FLAG(stackCheck)},
    {"rc", ValueKind::Number, 0, 1, 1, FLAG(registerConvention)},
    {"j", ValueKind::Number, 0, 1, 1,
     [](CompilerOptions& o, int64_t v, std::string_view) { o.plainCharType = v ? 4 : 2; }},
    {"kcp", ValueKind::Number, 0, 1, 1, FLAG(keepComments)},
    {"masm", ValueKind::Number, 0, 1, 1, FLAG(masmSyntax)},
    {"zl", ValueKind::Number, 0, 1, 1, FLAG(noDefaultLib)},
    {"pad", ValueKind::Number, 0, 255, 1,
     [](CompilerOptions& o, int64_t v, std::string_view) { o.padByte = static_cast<int32_t>(v); }},
    {"o", ValueKind::Number, 0, 1, 1,
     [](CompilerOptions& o, int64_t v, std::string_view) {
       if (v) o.optimizeFlags |= 0xFFFF;
       else o.optimizeFlags &= ~0xFFFFu;
       // Cleared for "-o:0" as well as "-o", so -gs has to come after this option to have an
       // effect.
       o.stackCheck = 0;
     }},
    {"ox", ValueKind::Number, 0, 1, 1,
     [](CompilerOptions& o, int64_t v, std::string_view) {
       // The 16 bits of "o" plus bit 29. Since "-o:0" does not touch bit 29, "-ox -o:0" leaves it
       // set; "-ox:0" clears it.
       if (v) o.optimizeFlags |= 0x2000FFFF;
       else o.optimizeFlags &= ~0x2000FFFFu;
       o.stackCheck = 0;
     }},
    {"oasm", ValueKind::Number, 0, 1, 1, BITS(kOptAsm)},
    {"odn", ValueKind::Number, 0, 1, 1, BITS(kOptDn)},
    {"ogc", ValueKind::Number, 0, 1, 1, BITS(kOptGc)},
    {"oge", ValueKind::Number, 0, 1, 1, BITS(kOptGe)},
    {"ogl", ValueKind::Number, 0, 1, 1, BITS(kOptGl)},
    {"ona", ValueKind::Number, 0, 1, 1, BITS(kOptNa)},
    {"onp", ValueKind::Number, 0, 1, 1, BITS(kOptNp)},
    {"or", ValueKind::Number, 0, 1, 1, BITS(kOptR)},
    {"ov1", ValueKind::Number, 0, 1, 1, BITS(kOptGc)},
    {"opt1", ValueKind::Number, 0, 1, 1, BITS(kOpt1)},
    {"opt2", ValueKind::Number, 0, 1, 1, BITS(kOpt2)},
    {"opt3", ValueKind::Number, 0, 1, 1, BITS(kOpt3)},
    {"opt4", ValueKind::Number, 0, 1, 1, BITS(kOpt4)},
    {"opt5", ValueKind::Number, 0, 1, 1, BITS(kOpt5)},
    {"opt6", ValueKind::Number, 0, 1, 1, BITS(kOpt6)},
    {"omisc", ValueKind::Number, 0, 1, 1, BITS(0xFF00u)},
    {"segn", ValueKind::Segment, 0, 0, 0, nullptr},
    {"segc", ValueKind::Segment, 0, 0, 0, nullptr},
    {"subec", ValueKind::Number, 0, 1, 1, FLAG(showSubCode)},
    {"tab", ValueKind::Number, 1, 1000, 1,
     [](CompilerOptions& o, int64_t v, std::string_view) { o.tabWidth = static_cast<uint8_t>(v); }},
    {"useas", ValueKind::Number, 0, 1, 1, FLAG(useAssemblerDirectives)},
    {"utf8", ValueKind::Number, 0, 1, 1, [](CompilerOptions&, int64_t v, std::string_view) { setUtf8Source(v != 0); }},
    {"errd", ValueKind::Number, 0, 1, 1, FLAG(showDetail)},
    {"errcon", ValueKind::Number, 1, kMaxInt, 1,
     [](CompilerOptions& o, int64_t v, std::string_view) { o.pauseEvery = static_cast<int32_t>(v); }},
    {"errmax", ValueKind::Number, 1, kMaxInt, 1,
     [](CompilerOptions& o, int64_t v, std::string_view) { o.maxErrors = static_cast<int32_t>(v); }},
    {"wenum", ValueKind::Number, 0, 1, 1, FLAG(warnEnum)},
    {"wn", ValueKind::Number, 5000, 9999, 1,
     [](CompilerOptions& o, int64_t v, std::string_view) { o.suppressedMessages.add(static_cast<int>(v)); }},
    {"wncs", ValueKind::Number, 0, 1, 1, FLAG(constDisabled)},
    {"wnt", ValueKind::Number, 0, 1, 1, FLAG(warnNarrowing)},
    {"os", ValueKind::Os, 0, 0, 0, nullptr},
    {"za", ValueKind::Ignored, 0, 0, 0, [](CompilerOptions& o, int64_t, std::string_view) { o.modelVariant = 'a'; }},
    {"zi", ValueKind::Ignored, 0, 0, 0, [](CompilerOptions& o, int64_t, std::string_view) { o.modelVariant = 'c'; }},
    {"zh", ValueKind::Ignored, 0, 0, 0, [](CompilerOptions& o, int64_t, std::string_view) { o.modelVariant = 'c'; }},
    {"ptrdist", ValueKind::Number, 0, 2, 1,
     [](CompilerOptions& o, int64_t v, std::string_view) { o.pointerDistance = static_cast<uint8_t>(v); }},
    {"?key", ValueKind::Number, 0, 1, 1, FLAG(listKeywords)},
    {"dspcl", ValueKind::Number, 0, 1, 1, FLAG(showProgress)},
    {"dspicc", ValueKind::Number, 0, 1, 1, FLAG(showIcodeCounter)},
};

#undef FLAG
#undef BITS
#undef MODEL

// Folds only the ASCII letters, independent of the locale; other bytes must match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Returns a pointer into the static table, or null when no row has the name.
const OptionEntry* findOption(std::string_view name) {
  for (const OptionEntry& e : kOptions) {
    if (equalsIgnoringCase(name, e.name)) return &e;
  }
  return nullptr;
}

// A decimal integer: optional sign, then digits, nothing after them.
bool readDecimal(std::string_view text, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Rejects an empty text and a sign with no digits. value is written only on success.
  if (i >= text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    if (v < 1000000000000LL) v = v * 10 + (text[i] - '0');  // saturates far beyond every range
  }
  value = negative ? -v : v;
  return true;
}

// The segment kinds of "segn" and "segc" (prefixes compared with regard to case).
struct SegmentKind {
  // The prefix includes its colon. The two member pointers let one row serve both options: "segn"
  // writes through name, "segc" through className.
  const char* prefix;
  const char* CompilerOptions::*name;
  const char* CompilerOptions::*className;
};
const SegmentKind kSegmentKinds[] = {
    {"code:", &CompilerOptions::codeSegName, &CompilerOptions::codeClass},
    {"data:", &CompilerOptions::dataSegName, &CompilerOptions::dataClass},
    {"const:", &CompilerOptions::constSegName, &CompilerOptions::constClass},
    {"bss:", &CompilerOptions::bssSegName, &CompilerOptions::bssClass},
    {"stack:", &CompilerOptions::stackSegName, &CompilerOptions::stackClass},
};

// A default-constructed result means success, which is why processOption returns {} for an
// accepted option.
struct OptionError {
  int message = 0;    // 0: none
  std::string value;  // the message's value
};

// Checks an option and, when `apply` is set, applies it.
OptionError processOption(std::string_view argument, OptionOrigin origin, bool apply) {
  // The result for an unknown or unacceptable option, prepared here because many paths return it.
  // It quotes the whole argument, while a bad number quotes only the value.
  OptionError bad{1030, std::string(argument)};
  if (argument.empty() || (argument[0] != '-' && argument[0] != '/')) return bad;
  std::string_view body = argument.substr(1);
  // Only the first colon separates name and value, so later ones stay in the value:
  // "-segn:code:MAIN" gives the name "segn" and the value "code:MAIN". Without a colon the whole
  // body is the name and the value is empty, the same as for "-tab:".
  size_t colon = body.find(':');
  std::string_view name = body.substr(0, colon);
  std::string_view value = colon == std::string_view::npos ? std::string_view() : body.substr(colon + 1);
  const OptionEntry* e = findOption(name);
  if (!e) return bad;
  CompilerOptions& o = options();
  switch (e->kind) {
    case ValueKind::Number:
    case ValueKind::KeepIfBare: {
      // Stays in force when no value is given: "-pad" stores 1. A given value replaces it and must
      // lie in the range.
      int64_t v = e->bare;
      if (value.empty()) {
        // Accepted, but the field keeps what it had, so "-colc" alone changes nothing.
        if (e->kind == ValueKind::KeepIfBare) return {};
      } else if (!readDecimal(value, v) || v < e->min || v > e->max) {
        return {1040, std::string(value)};
      }
      // The tab width is kept in 8 bits: 256, 512, ... would be a width of 0.
      if (equalsIgnoringCase(e->name, "tab") && (v & 0xFF) == 0) return {1040, std::string(value)};
      if (apply) e->apply(o, v, value);
      return {};
    }
    case ValueKind::Ignored:
    case ValueKind::Text:
      // These rows get 0 as the number. An Ignored option accepts any value, so "-186:x" acts like
      // "-186".
      if (apply) e->apply(o, 0, value);
      return {};
    case ValueKind::FileName:
      if (value.empty()) return bad;
      // Source text may not choose the files the compiler writes.
      if (origin == OptionOrigin::Pragma && (equalsIgnoringCase(e->name, "fa") || equalsIgnoringCase(e->name, "fp"))) {
        return bad;
      }
      if (apply) e->apply(o, 0, value);
      return {};
    case ValueKind::Define: {
      // Splits at the first '=', so "X=a=b" defines X as "a=b". "X" and "X=" both pass an empty
      // replacement.
      size_t eq = value.find('=');
      std::string_view macro = value.substr(0, eq);
      std::string_view replacement = eq == std::string_view::npos ? std::string_view() : value.substr(eq + 1);
      if (macro.empty()) return {1070, "/d"};
      // Skipped during a mere check. The command line checks each argument with isValidOption
      // before applying it, and the macro would otherwise be defined twice.
      if (apply && macroDefiner) macroDefiner(macro, replacement);
      return {};
    }
    case ValueKind::Segment: {
      bool isClass = equalsIgnoringCase(e->name, "segc");
      for (const SegmentKind& k : kSegmentKinds) {
        std::string_view prefix = k.prefix;
        // The prefix is matched with regard to case, unlike option names: "code:" matches and
        // "CODE:" does not. A value shorter than the prefix simply fails the comparison.
        if (value.substr(0, prefix.size()) == prefix) {
          // The field is a bare pointer and value only a view into the argument, so the name is
          // interned rather than pointed at.
          if (apply) o.*(isClass ? k.className : k.name) = intern(value.substr(prefix.size()));
          return {};
        }
      }
      return bad;
    }
    case ValueKind::Os:
      // An empty value matches neither word, so a bare "-os" is rejected with message 1030.
      if (equalsIgnoringCase(value, "none")) {
        if (apply) o.targetOs = 'n';
        return {};
      }
      if (equalsIgnoringCase(value, "dos")) {
        if (apply) o.targetOs = 'd';
        return {};
      }
      return bad;
  }
  // Reached only for a kind outside the enumeration, since each case above returns.
  return bad;
}

}  // namespace

bool MessageNumberSet::contains(int number) const {
  // The last two digits choose the bucket: 5030 and 5130 both fall into bucket 30, so the whole
  // number is still compared. The cast keeps the index in range for a negative number.
  const std::vector<int>& b = buckets_[static_cast<unsigned>(number) % 100];
  return std::find(b.begin(), b.end(), number) != b.end();
}

// The default segment, group and class names. They are interned like the names from -segn and
// -segc, which replace them, so the fields hold the same kind of pointer either way.
CompilerOptions::CompilerOptions()
    : codeSegName(intern("cseg")),
      dataSegName(intern("dseg")),
      bssSegName(intern("bseg")),
      constSegName(intern("kseg")),
      stackSegName(intern("sseg")),
      groupName(intern("DGROUP")),
      codeClass(intern("CODE")),
      dataClass(intern("DATA")),
      bssClass(intern("BSS")),
      constClass(intern("CONST")),
      stackClass(intern("STACK")) {}

CompilerOptions& options() {
  // Created on first use and not deleted, so the record outlives static destruction and code that
  // runs at exit can still read it.
  static CompilerOptions* o = new CompilerOptions;
  return *o;
}

bool isValidOption(std::string_view argument) {
  // Runs the same checks as applyOption for the command line, without storing or reporting
  // anything. The argument walk uses the answer to tell an option from a path that starts with
  // '/'.
  return processOption(argument, OptionOrigin::CommandLine, false).message == 0;
}

void applyOption(std::string_view argument, OptionOrigin origin) {
  OptionError e = processOption(argument, origin, true);
  if (e.message != 0) {
    int sub = e.message == 1030 ? (origin == OptionOrigin::Pragma ? kSubRefused : kSubUnknownOption)
              : e.message == 1040 ? kSubBadNumber
                                  : kSubBadDefine;
    // All three messages are below 2000 and therefore fatal, so the run ends here and no later
    // option is applied.
    report(e.message, sub, e.value);
  }
}

void setMacroDefiner(MacroDefiner definer) { macroDefiner = definer; }

}  // namespace kcc
