#pragma once
// Symbols, segments and groups, and the symbol table.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kasm/name_table.h"
#include "kasm/value.h"

namespace kasm {

enum class SymKind : uint8_t {
  Forward,       // used before any definition
  Segment,
  Group,
  Label,
  External,
  Constant,      // "=" and ENUM
  Text,          // EQU, TEXTEQU, /d
  Macro,
  Struct,
  StructField,
  Record,
  RecordField,
  ProcArg,       // PROC argument or LOCAL
  Typedef,
  AssumedFrame,  // named by GROUP or ASSUME before its definition
  Throwaway,     // the target of a failed redefinition
};

enum class Language : uint8_t { None, C, Syscall, Stdcall, Basic, Fortran, Pascal };

struct Chunk;
struct Symbol;

struct LineEntry {
  uint16_t line;
  uint32_t offset;
};

struct SegmentInfo {
  int index = 0;           // 1-based, in order of first definition
  uint8_t align = 3;       // OMF A: 1 BYTE, 2 WORD, 3 PARA, 4 PAGE, 5 DWORD, 0 AT
  uint8_t combine = 0;     // OMF C: 0 PRIVATE, 2 PUBLIC, 1 MEMORY, 5 STACK, 6 COMMON
  bool at = false;
  uint16_t atFrame = 0;
  bool use32 = false;
  bool placeAt = false;
  uint32_t placeAddress = 0;
  std::string className;
  bool hasClass = false;
  Symbol* group = nullptr;
  uint32_t size = 0;       // size at the last ENDS (this pass)
  uint32_t highest = 0;    // highest offset reached (this pass)
  uint32_t loc = 0;        // location counter while open
  bool simplified = false;
  bool definedThisPass = false;
  std::vector<LineEntry> lines;
};

struct GroupInfo {
  int index = 0;
  std::vector<Symbol*> members;
};

struct StructField {
  Symbol* sym;
};

struct RecordFieldInfo {
  Symbol* sym;
};

struct ProtoInfo {
  bool defined = false;
  uint32_t distance = 0;
  Language lang = Language::None;
  int visibility = 0;
  std::vector<int> uses;
  std::vector<uint32_t> argTypes;
  std::vector<uint32_t> argCounts;
};

struct Symbol {
  std::string name;
  SymKind kind = SymKind::Forward;
  int pass = -1;           // pass of the last definition
  bool isPublic = false;
  bool publicListed = false;
  bool publicByZp = false;
  bool referenced = false;
  bool externDef = false;  // EXTERNDEF
  Language lang = Language::None;
  bool langSet = false;

  // Labels: segment, offset, type; data labels: LENGTH and SIZEOF.
  Symbol* seg = nullptr;
  uint32_t offset = 0;
  uint32_t type = kTypeNone;
  uint32_t length = 1;
  uint32_t sizeOf = 0;
  bool isData = false;
  Symbol* structType = nullptr;
  bool generated = false;
  // The frame assumed for the label where it was defined: CS for code
  // labels, DS for data labels (the base group of its PUBDEF entry).
  Symbol* assumedFrame = nullptr;

  // Constants ("=", ENUM, record/struct fields hold values here too).
  Value value;
  bool redefinable = false;

  // Text equates.
  std::string text;

  // Externals and communals.
  bool isComm = false;
  bool commFar = false;
  uint32_t commSize = 0;
  uint32_t commCount = 0;
  bool absExternal = false;
  Symbol* extFrame = nullptr;     // segment or group the external is reached through
  std::string alias;
  int externalNumber = 0;

  // Segments and groups.
  std::unique_ptr<SegmentInfo> segInfo;
  std::unique_ptr<GroupInfo> groupInfo;

  // Structures and records.
  uint32_t structSize = 0;
  std::vector<Symbol*> fields;      // structure or record fields in order
  std::string defaults;             // structure default bytes
  uint32_t recordWidth = 0;
  uint32_t bitPos = 0;              // record field: bit position
  uint32_t bitWidth = 0;
  int64_t fieldDefault = 0;
  uint32_t fieldCount = 1;          // structure field: element count
  Symbol* owner = nullptr;          // field: its structure or record

  // Procedure arguments and locals.
  int32_t frameOffset = 0;

  // Procedures and prototypes.
  bool isProc = false;
  bool hasLocalLabels = false;     // the procedure defines LLABEL labels
  std::unique_ptr<ProtoInfo> proto;
};

// The name a symbol is found by.
struct SymbolName {
  std::string_view operator()(const Symbol* s) const { return s->name; }
};

// The symbol table: names compared without regard to case unless the table is
// case-sensitive (/u). Symbols live until the end of the run.
class SymbolTable {
 public:
  void setCaseSensitive(bool exact) { map_.setExact(exact); }
  bool caseSensitive() const { return map_.exact(); }
  Symbol* find(std::string_view name);
  Symbol* create(std::string_view name);  // a new Forward symbol (hides nothing)
  Symbol* findOrCreate(std::string_view name);
  Symbol* throwaway(std::string_view name);
  // All symbols in order of creation.
  std::deque<Symbol>& all() { return symbols_; }

 private:
  NameTable<Symbol*, SymbolName> map_;
  std::deque<Symbol> symbols_;
  std::deque<Symbol> throwaways_;
};

}  // namespace kasm
