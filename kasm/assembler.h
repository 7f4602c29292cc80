#pragma once
// The global state of one assembler run, shared by every part of kasm.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kasm/lexer.h"
#include "kasm/options.h"
#include "kasm/symbol_list.h"
#include "kasm/symbols.h"
#include "kasm/value.h"
#include "rtl/buffered_file.h"

namespace kasm {

// A fixup of one field of the code stream (location byte as in OMF).
struct Fixup {
  uint32_t offset = 0;     // inside its chunk
  uint8_t location = 0;    // 80h, 84h, A4h, C0h, C4h, C8h, CCh, E4h, ECh
  Symbol* frame = nullptr; // segment, group or external
  Symbol* target = nullptr;
  int64_t disp = 0;
};

// An iterated-data block (DUP): repeat count and either nested blocks or
// content bytes.
struct IterBlock {
  uint32_t repeat = 1;
  std::vector<IterBlock> children;
  std::string content;
  uint32_t expandedSize() const;
};

struct Chunk {
  Symbol* seg = nullptr;
  uint32_t start = 0;      // segment offset of the first byte
  uint64_t itrPos = 0;     // position of the bytes in the code stream file
  uint32_t length = 0;
  std::vector<Fixup> fixups;
  std::vector<IterBlock> iterated;  // non-empty: written as LIDATA
};

struct ProcFrame {
  Symbol* sym = nullptr;
  bool far = false;
  Language lang = Language::None;
  std::vector<int> uses;   // register codes (see kasm/encoder.h)
  uint32_t argSize = 0;
  uint32_t localSize = 0;
  bool frameEmitted = false;
  bool usesPushed = false;
  bool sawStatement = false;
  int sequence = 0;
};

// Where a fixup must refer: target and frame symbols with their kinds.
struct RefInfo {
  Symbol* target = nullptr;
  Symbol* frame = nullptr;
};

struct Expansion;  // a macro or repeat-block expansion (kasm/macros.h)

struct InputLevel {
  enum Kind { File, Generated, Macro, Repeat } kind = File;
  std::unique_ptr<rtl::BufferedFile> file;
  std::string name;        // source file name shown in messages
  std::string text;        // generated text, or the body of a macro or repeat block
  size_t pos = 0;
  int line = 0;
  bool isClosingText = false;
  bool highLevel = false;  // code of a high-level directive (.IF ...)
  std::shared_ptr<Expansion> expansion;  // Macro and Repeat levels
};

struct DebugLocal {
  std::string name;
  int16_t offset;
  uint8_t type;
};

struct Assembler {
  Options opt;
  std::string sourceName;    // as given, with ".asm" appended when needed
  std::string baseName;
  std::string objectName, listingName, errorName;
  std::string tempDir;

  std::unique_ptr<rtl::BufferedFile> itr;     // the code stream
  std::unique_ptr<rtl::BufferedFile> object;
  std::unique_ptr<rtl::BufferedFile> errorFile;

  SymbolTable symbols;

  // Pass state.
  int pass = 0;
  bool phaseError = false;
  int generatedLabels = 0, anonLabels = 0;
  int pass0Generated = 0, pass0Anon = 0;
  int radix = 10;
  bool endSeen = false;
  bool afterEndWarned = false;
  int linesThisPass = 0;
  long statements = 0;

  // Diagnostics.
  int errors = 0, warnings = 0;
  int lineSeverity = 0;
  bool firstPassError = false;
  bool aborted = false;
  bool ioFailed = false;
  bool listingWritten = false;  // a file operation failed: earlier outputs are kept
  std::string leadingWord;   // of the current statement, for messages

  // Input.
  std::vector<InputLevel> inputs;
  Lexer lex;
  int commentDepth = 0;      // open "/*" comments
  bool closingPushed = false;

  // Processor selection.
  unsigned cpuMask = 0x4001;
  unsigned cpuValue = 0x0101;
  bool no87 = false;
  bool modelGiven = false;

  // Segments.
  Symbol* curSeg = nullptr;
  std::vector<Symbol*> segments;   // in order of definition
  std::vector<Symbol*> groups;
  bool wordSize32 = false;         // current operand/address size
  bool stack32 = false;
  bool any32 = false;              // a 32-bit segment was opened
  Symbol* assume[6] = {};          // ES CS SS DS FS GS: segment, group or nullptr
  Symbol* curStruct = nullptr;
  uint32_t structLoc = 0;

  std::vector<Chunk> chunks;
  bool chunkOpen = false;

  // Procedures.
  std::vector<ProcFrame> procs;
  int procSequence = 0;

  // Lists built in the first passes.
  SymbolList publics;
  SymbolList externals;  // in declaration order
  SymbolList communals;
  std::vector<Symbol*> labels;     // definition order, for debug records
  std::vector<std::string> includeLibs;
  std::string title;
  bool dosseg = false;
  bool startGiven = false;
  Value startValue;

  // Debug information.
  std::vector<DebugLocal> debugLocals;
  int hllLine = 0;
  bool hllLineNew = false;
  bool debugLinesOn = true;
  int lastLine = 0;

  // Conditional assembly stack: per open IF whether a branch was taken, and
  // whether ELSE was seen.
  struct CondEntry {
    bool active;        // lines of the current branch are assembled
    bool taken;         // a branch has been taken (or the block is skipped whole)
    bool elseSeen;
    bool parentActive;  // the enclosing block is assembled
  };
  std::vector<CondEntry> conds;

  // Jump sizing memory across passes: per jump ordinal whether it was long.
  std::vector<uint8_t> jumpLong, jumpLongNext;
  size_t jumpOrdinal = 0;

  // Current statement.
  int curLine() const;
};

extern Assembler* A;

}  // namespace kasm
