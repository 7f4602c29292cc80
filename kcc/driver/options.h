#pragma once
// CompilerOptions: the one option record, filled from the command line (and
// "#pragma option") before anything else reads it.
//
// Library: kcc_diagnostics.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kcc {

// A set of message numbers (100 buckets keyed by number modulo 100).
class MessageNumberSet {
 public:
  void add(int number) { buckets_[static_cast<unsigned>(number) % 100].push_back(number); }
  bool contains(int number) const;

 private:
  std::vector<int> buckets_[100];
};

// Bits of optimizeFlags.
enum OptimizeBits : uint32_t {
  kOptAsm = 0x1,          // "oasm"
  kOptDn = 0x2,           // "odn"
  kOptGe = 0x8,           // "oge"
  kOptR = 0x10,           // "or"
  kOptGc = 0x20,          // "ogc", also "ov1"
  kOptGl = 0x40,          // "ogl"
  kOpt1 = 0x100,          // "opt1" ... "opt6"
  kOpt2 = 0x200,
  kOpt3 = 0x400,
  kOpt4 = 0x800,
  kOpt5 = 0x1000,
  kOpt6 = 0x2000,
  kOptNp = 0x10000000,    // "onp"
  kOptNa = 0x20000000,    // "ona"
  kOptDefault = 0xFF00,
};

struct CompilerOptions {
  std::string sourceFile;                 // the one source file
  std::string preprocessOutput;           // "fp": preprocess-only mode when not empty
  std::string asmOutput;                  // "fa": empty means "KestrelC_ASM.tmp"
  std::vector<std::string> includeDirs;   // "pi", in the order given
  uint8_t keepComments = 0;               // "kcp"
  uint8_t ansiKeywords = 0;               // "ansi", "ansikey"
  uint8_t ansiComments = 0;               // "ansi", "ansicom"
  // The C99 dialect: on by default; "ansi" (and "c99:0") keeps the C89 one,
  // which still accepts the later features but warns about each.
  uint8_t c99 = 1;                        // "c99", "ansi" clears it
  uint8_t warnEnum = 0;                   // "wenum"
  uint8_t farCode = 0;                    // "am", "al"
  uint8_t farData = 0;                    // "ac", "al"
  uint8_t tabWidth = 8;                   // "tab"
  // Segment, group and class names; interned (kcc/framework/interned_names.h).
  const char* codeSegName = nullptr;      // "cseg"
  const char* dataSegName = nullptr;      // "dseg"
  const char* bssSegName = nullptr;       // "bseg"
  const char* constSegName = nullptr;     // "kseg"
  const char* stackSegName = nullptr;     // "sseg"
  const char* groupName = nullptr;        // "DGROUP"
  const char* codeClass = nullptr;        // "CODE"
  const char* dataClass = nullptr;        // "DATA"
  const char* bssClass = nullptr;         // "BSS"
  const char* constClass = nullptr;       // "CONST"
  const char* stackClass = nullptr;       // "STACK"
  uint32_t optimizeFlags = kOptDefault;
  int32_t plainCharType = 2;              // 2 signed char, 4 unsigned char ("j")
  uint8_t cpu186 = 0;                     // "186", "8086"
  int32_t instrColumn = 16;               // "coli"
  int32_t operandColumn = 24;             // "cold"
  int32_t commentColumn = 56;             // "colc"
  uint8_t warnNarrowing = 0;              // "wnt"
  uint8_t targetOs = 'd';                 // "os": 'd' MS-DOS, 'n' none
  uint8_t modelVariant = 0;               // "za" 'a', "zi"/"zh" 'c'
  uint8_t constDisabled = 0;              // "wncs"
  int8_t localAlign = 2;                  // "alignloc"
  int8_t structAlign = 2;                 // "alignst"
  uint8_t showDetail = 0;                 // "errd"
  uint8_t showSubCode = 0;                // "subec"
  uint8_t listKeywords = 0;               // "?key"
  uint8_t useAssemblerDirectives = 0;     // "useas"
  int32_t padByte = 0;                    // "pad"
  uint8_t masmSyntax = 0;                 // "masm"
  uint8_t evalLeftFirst = 0;              // "evall"
  uint8_t evalRightFirst = 0;             // "evalr"
  MessageNumberSet suppressedMessages;    // "wn"
  int32_t pauseEvery = -1;                // "errcon"
  int32_t maxErrors = 20;                 // "errmax"
  uint8_t fpEmulation = 0;                // "emul"
  uint8_t noDefaultLib = 0;               // "zl"
  uint8_t stackCheck = 1;                 // "gs"; "o" and "ox" clear it
  uint8_t registerConvention = 0;         // "rc": functions without a convention take _fastcall
  uint8_t pointerDistance = 0;            // "ptrdist"
  uint8_t showProgress = 0;               // "dspcl"
  std::string debugText;                  // "dbg", stored only
  uint8_t mergeStrings = 0;               // "gf"
  uint8_t nestedComments = 0;             // "cn"
  uint8_t checkFlag = 0;                  // "ccc": accepted, read by nothing
  uint8_t showIcodeCounter = 0;           // "dspicc"

  CompilerOptions();
};

// The process-wide option record.
CompilerOptions& options();

// Where an option comes from. Source text ("#pragma option") may not choose
// where the compiler writes: "fa" and "fp" are refused there.
enum class OptionOrigin { CommandLine, Pragma };

// True when argument (with its leading '-' or '/') is an option kcc accepts,
// value included. Has no effect.
bool isValidOption(std::string_view argument);

// Applies one option (with its leading '-' or '/'). A bad option reports its
// fatal message (1030, 1040 or 1070), which ends the run.
void applyOption(std::string_view argument, OptionOrigin origin = OptionOrigin::CommandLine);

// The option "d" enters a macro into the preprocessor's macro table through
// this hook (set by the driver at start-up).
using MacroDefiner = void (*)(std::string_view name, std::string_view replacement);
void setMacroDefiner(MacroDefiner definer);

// The default name of the assembly output.
inline constexpr const char* kDefaultAsmOutput = "KestrelC_ASM.tmp";

}  // namespace kcc
