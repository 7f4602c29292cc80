#pragma once
// The option settings of one run and the command-line parser.
#include <cstdint>
#include <string>
#include <vector>

namespace kasm {

// Jump optimisation bits: a plain option applies to jumps with an explicit
// size, its "2" form to jumps without one.
enum JumpOpt : unsigned {
  kOptOn = 1, kOptOnr = 2, kOptOf = 4, kOptOfr = 8,
  kOptOn2 = 16, kOptOnr2 = 32, kOptOf2 = 64, kOptOfr2 = 128,
};

struct Options {
  bool simplified = false;       // /a
  bool codeComments = false;     // /c
  std::vector<std::string> defines;   // /d
  bool errorFile = false;        // /e
  std::string errorFileName;
  bool objectNameGiven = false;  // /fo
  std::string objectName;
  bool offsetGroup = false;      // /g1
  std::vector<std::string> includeDirs;  // /i
  bool listing = false;          // /l
  std::string listingName;
  unsigned markInterval = 65535; // /n
  bool noWait = false;           // /nowait
  unsigned jumpOpt = 0;          // /o...
  bool phaseInfo = false;        // /p
  bool procLocalLabels = false;  // /pl
  bool callNear = false;         // /q
  bool warningsExit = false;     // /r
  bool errorsExitZero = false;   // /re0
  bool trace = false;            // /ri
  bool silent = false;           // /s
  bool listSource = false;       // /sa
  bool noSignExtendLogic = false;  // /se
  bool noMacroMarks = false;     // /snml
  unsigned tabSize = 8;          // /t
  bool caseSensitive = false;    // /u
  bool memoryReport = false;     // /v
  int warningLevel = 1;          // /w
  bool oldDialect = false;       // /wm
  std::vector<uint16_t> suppressed;  // /wn
  bool markUnreferenced = false; // /wu
  bool saveMemory = false;       // /y
  bool debugOnly = false;        // /zh
  unsigned debugInterrupt = 0;   // /zi (0: no debug information)
  std::string debugSource;       // /z_src
  bool publicAll = false;        // /zp
  bool help = false;             // /?
  bool utf8Source = false;       // /utf8: the source is UTF-8
};

// What applying one option did.
enum class OptionResult { Ok, Bad, TooManyDefines, TooManyIncludes, TooManySuppressed };

// Applies the option text after its "/" or "-". fromSource: an OPTION
// directive, where options that cannot take effect mid-source are refused
// (the result is then Refused, reported as 2161 by the caller).
OptionResult applyOption(Options& o, const std::string& text);
// True when the option cannot be given by an OPTION directive.
bool refusedInSource(const std::string& text);

void applyJumpOption(Options& o, unsigned bits);

}  // namespace kasm
