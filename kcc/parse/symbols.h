#pragma once
// Symbols and scopes: the record every declared object, function, parameter,
// enumeration constant and compiler-made object becomes; the process-wide
// list of all symbols; the four scoped name tables; generated names; and the
// current segment set by "#pragma segment".
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kcc/parse/types.h"

namespace kcc {

class Operand;

// Storage-class bits.
namespace storage {
constexpr uint16_t Auto = 0x1;
constexpr uint16_t Register = 0x2;
constexpr uint16_t Static = 0x4;
constexpr uint16_t Extern = 0x8;
constexpr uint16_t Typedef = 0x10;
constexpr uint16_t Public = 0x100;
constexpr uint16_t Tmp = 0x200;
constexpr uint16_t Arg = 0x400;
}  // namespace storage

// Symbol flag bits.
namespace symflag {
constexpr uint16_t KnownConstant = 0x1;       // `value` is a known constant
constexpr uint16_t MachineReferenced = 0x2;   // named by a machine operand
constexpr uint16_t AsmNameAssigned = 0x4;     // the assembly name is assigned
constexpr uint16_t AddressTaken = 0x8;
// An automatic object of a far-data model made near only because it lies
// on the stack (DS and SS both address the data group): its address is
// still a far pointer, as every data address of these models is.
constexpr uint16_t NearOnStack = 0x10;
}  // namespace symflag

// A segment chosen by "#pragma segment NAME,CLASS".
struct SegmentRecord {
  std::string name;
  std::string className;  // empty: none given
};

class Symbol {
 public:
  Symbol(const std::string& name, const Type* type, uint16_t storageClass);
  ~Symbol();
  Symbol(const Symbol&) = delete;
  Symbol& operator=(const Symbol&) = delete;

  uint32_t id;
  std::string name;
  const SegmentRecord* segment;  // not owned; none: the default segments
  const Type* type;              // not owned
  uint16_t storageClass;
  uint16_t flags = 0;
  Operand* value = nullptr;  // owned

  bool isStatic() const { return (storageClass & storage::Static) != 0; }
  bool isTemporary() const { return (storageClass & storage::Tmp) != 0; }
  bool hasKnownValue() const { return (flags & symflag::KnownConstant) && value; }
};

// Makes a symbol and appends it to the process-wide symbol list, which owns it.
Symbol* newSymbol(const std::string& name, const Type* type, uint16_t storageClass);
// Stores the operand as the symbol's value (the symbol owns it); a const
// symbol with a constant value becomes a known constant. Returns the operand.
Operand* setValue(Symbol* symbol, Operand* value);
// Every symbol made so far, oldest first.
const std::vector<std::unique_ptr<Symbol>>& allSymbols();

// The texts of the set storage-class bits, in table order, blank-separated.
std::string storageText(uint16_t bits);
// Storage of a declaration at file level or in a block; reports 2810 and
// 2820 and drops the offending bits.
uint16_t normalizeStorage(uint16_t bits, bool atFileLevel);

// Names the compiler invents: "v%d?" temporaries, "a%d?" anonymous static
// objects, "s%d?" untagged structures and unions, "e%d?" untagged enums.
enum class GeneratedKind { Temporary, Anonymous, Struct, Enum };
std::string generateName(GeneratedKind kind);

// The current segment record (none at the start); symbols record it when made.
const SegmentRecord* currentSegment();
// From the text of a segment pragma: a name, a comma and a class name.
void setCurrentSegment(const std::string& text);

// A hash of names to objects whose scopes nest: a name declared again in an
// inner scope hides the outer entry until the inner scope closes.
template <typename T>
class ScopedTable {
 public:
  struct Entry {
    T* object;
    int level;
  };

  void openScope() {
    stack_.push_back(nullptr);
    ++level_;
  }
  void closeScope() {
    while (!stack_.empty()) {
      const std::string* name = stack_.back();
      stack_.pop_back();
      if (!name) break;
      auto it = names_.find(*name);
      if (it != names_.end()) {
        it->second.pop_back();
        if (it->second.empty()) names_.erase(it);
      }
    }
    --level_;
  }
  void declare(const std::string& name, T* object) {
    auto [it, inserted] = names_.try_emplace(name);
    it->second.push_back(Entry{object, level_});
    stack_.push_back(&it->first);
  }
  // The newest entry of the name, or none.
  const Entry* lookup(const std::string& name) const {
    auto it = names_.find(name);
    if (it == names_.end() || it->second.empty()) return nullptr;
    return &it->second.back();
  }
  // Declares the name in the outermost scope (level 1), beneath any inner
  // declarations of it; it stays until the outermost scope closes.
  void declareOutermost(const std::string& name, T* object) {
    auto [it, inserted] = names_.try_emplace(name);
    it->second.insert(it->second.begin(), Entry{object, 1});
  }
  // The entry of the name in the outermost scope, or none.
  T* lookupOutermost(const std::string& name) const {
    auto it = names_.find(name);
    if (it == names_.end() || it->second.empty() || it->second.front().level != 1) return nullptr;
    return it->second.front().object;
  }
  // The newest entry only when it was declared in the current scope.
  T* lookupCurrent(const std::string& name) const {
    const Entry* e = lookup(name);
    return e && e->level == level_ ? e->object : nullptr;
  }
  int level() const { return level_; }

 private:
  std::unordered_map<std::string, std::vector<Entry>> names_;
  std::vector<const std::string*> stack_;  // nullptr marks a scope start
  int level_ = 0;
};

// The four scoped name tables of one compilation and the block depth:
// 0 before the file-level block opens, 1 at file level, 2 in a function
// body's outermost block, and so on.
struct ScopeSet {
  ScopedTable<Symbol> identifiers;
  ScopedTable<const Type> typedefNames;
  ScopedTable<StructTag> structTags;
  ScopedTable<EnumTag> enumTags;
  int depth = 0;

  void openScope();
  void closeScope();
  bool atFileLevel() const { return depth <= 1; }
};

// Resets the symbol list, the generated-name counters and the current segment
// (between compilations in tests; a compiler run never resets them).
void resetSymbols();

}  // namespace kcc
