/*
 * Keeps the process-wide symbol state in one function-local object: the owning symbol list, the
 * counters for ids and generated names, and the segment records. A new symbol takes the next id
 * and the segment in force at that moment, so a later segment change leaves it alone. Symbols and
 * the current-segment pointer refer to segment records without owning them, so the records are
 * kept until resetSymbols drops everything together.
 */
#include "kcc/parse/symbols.h"

#include <algorithm>

#include "kcc/icode/operands.h"
#include "kcc/parse/context.h"

namespace kcc {

namespace {

struct SymbolState {
  std::vector<std::unique_ptr<Symbol>> symbols;
  uint32_t nextId = 1;
  int counters[4] = {0, 0, 0, 0};
  std::vector<std::unique_ptr<SegmentRecord>> segments;
  const SegmentRecord* current = nullptr;
};

SymbolState& state() {
  static SymbolState* s = new SymbolState;  // lives to the end of the process
  return *s;
}

}  // namespace

// A null type becomes the undefined type, so setValue can use the type without a test.
Symbol::Symbol(const std::string& n, const Type* t, uint16_t s)
    : id(state().nextId++),
      name(n),
      // Objects the compiler makes (temporaries, string literals, tables)
      // stay in the standard segments.
      segment(isGeneratedName(n) ? nullptr : state().current),
      type(t ? t : undefinedType()),
      storageClass(s) {}

Symbol::~Symbol() { delete value; }

Symbol* newSymbol(const std::string& name, const Type* type, uint16_t storageClass) {
  auto symbol = std::make_unique<Symbol>(name, type, storageClass);
  Symbol* raw = symbol.get();
  state().symbols.push_back(std::move(symbol));
  return raw;
}

Operand* setValue(Symbol* symbol, Operand* value) {
  // Storing the operand the symbol already holds must not delete it.
  if (symbol->value != value) delete symbol->value;
  symbol->value = value;
  if (value && symbol->type->isConst() && (value->isIntConst() || value->isFloatConst()))
    symbol->flags |= symflag::KnownConstant;
  return value;
}

const std::vector<std::unique_ptr<Symbol>>& allSymbols() { return state().symbols; }

std::string storageText(uint16_t bits) {
  // The result follows this order: the bits 0x104 give "static public".
  static const std::pair<uint16_t, const char*> kTexts[] = {
      {storage::Auto, "auto"},     {storage::Register, "register"}, {storage::Static, "static"},
      {storage::Extern, "extern"}, {storage::Typedef, "typedef"},   {storage::Public, "public"},
      {storage::Tmp, "tmp"},       {storage::Arg, "arg"},
  };
  std::string text;
  for (const auto& [bit, word] : kTexts) {
    if (!(bits & bit)) continue;
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

uint16_t normalizeStorage(uint16_t bits, bool atFileLevel) {
  if (!atFileLevel) {
    if (bits & storage::Extern) {
      report(2820, 3201);
      bits &= ~storage::Extern;
    }
    return bits;
  }
  if (bits & (storage::Auto | storage::Register)) {
    report(2810, 3202, storageText(bits));
    bits &= ~(storage::Auto | storage::Register);
  }
  // A plain file-level declaration (0) ends as 0x104, public and static; extern (0x8) ends as 0xC
  // and is not public.
  if (!(bits & (storage::Static | storage::Extern | storage::Typedef))) bits |= storage::Public;
  return bits | storage::Static;
}

std::string generateName(GeneratedKind kind) {
  // The letters must stay in the order of GeneratedKind, whose value also picks the counter. The
  // first temporary is "v1?"; the '?' cannot occur in a C identifier.
  static const char kLetters[] = {'v', 'a', 's', 'e'};
  int index = static_cast<int>(kind);
  return kLetters[index] + std::to_string(++state().counters[index]) + "?";
}

const SegmentRecord* currentSegment() { return state().current; }

void setCurrentSegment(const std::string& text) {
  // "name,class"; the pragma may leave out the class, or both.
  size_t comma = text.find(',');
  std::string name = text.substr(0, comma);
  if (name.empty()) {
    state().current = nullptr;
    return;
  }
  // Each call makes its own record, even for a repeated name. The vector holds pointers, so its
  // growth does not move records that symbols refer to.
  auto record = std::make_unique<SegmentRecord>();
  record->name = name;
  if (comma != std::string::npos) record->className = text.substr(comma + 1);
  state().current = record.get();
  state().segments.push_back(std::move(record));
}

void ScopeSet::openScope() {
  identifiers.openScope();
  typedefNames.openScope();
  structTags.openScope();
  enumTags.openScope();
  ++depth;
}

void ScopeSet::closeScope() {
  identifiers.closeScope();
  typedefNames.closeScope();
  structTags.closeScope();
  enumTags.closeScope();
  --depth;
}

void resetSymbols() {
  SymbolState& s = state();
  // Destroying the symbols also deletes their values; symbol and segment pointers kept from before
  // are invalid afterwards.
  s.symbols.clear();
  s.nextId = 1;
  std::fill(std::begin(s.counters), std::end(s.counters), 0);
  s.current = nullptr;
  s.segments.clear();
}

}  // namespace kcc
