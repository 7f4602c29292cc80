// Functions declared inline that nothing in the file refers to are left
// out of the program, so that a header of static inline functions costs
// nothing where its functions are not called.
#include <unordered_map>

#include "kcc/icode/generator.h"

namespace kcc {

namespace {

using SymbolSet = std::unordered_set<const Symbol*>;

void addOperand(const Operand* o, SymbolSet& used) {
  if (!o) return;
  if (const Symbol* s = o->symbol()) used.insert(s);
  if (o->isList()) {
    for (const OperandPtr& item : static_cast<const ListOperand*>(o)->items) addOperand(item.get(), used);
  }
}

// The symbols a record refers to. A definition's own symbol is no reference;
// its initial value holds references.
void addReferences(const Icode& r, SymbolSet& used) {
  // (Operand slots may be empty: a return has no destination.)
  for (int i = 0; i < 3; ++i) addOperand(r.operand(i), used);
  if (r.isCall()) used.insert(r.symbol());
  if (r.isDef() && r.symbol()->value) addOperand(r.symbol()->value, used);
  if (r.isSwitch()) {
    const auto& s = static_cast<const IcodeSwitch&>(r);
    addOperand(s.selector.get(), used);
    addOperand(s.table.get(), used);
  }
  if (const IcodeList* body = r.body()) {
    for (const IcodePtr& item : *body) addReferences(*item, used);
  }
}

bool hasAsmText(const IcodeList& list) {
  for (const IcodePtr& r : list) {
    if (r->isAsmText()) return true;
    if (const IcodeList* body = r->body(); body && hasAsmText(*body)) return true;
  }
  return false;
}

// Moves the definitions in a function left out that live code refers to (a
// string shared with option "gf") into `into`.
void keepUsedDefinitions(IcodeList& body, const SymbolSet& used, IcodeList& into) {
  for (IcodePtr& r : body) {
    if (r->isDef() && used.count(r->symbol())) into.push_back(std::move(r));
    else if (IcodeList* inner = r->body()) keepUsedDefinitions(*inner, used, into);
  }
}

}  // namespace

void dropUnusedInlineFunctions(IcodeList& program, const std::unordered_set<const Symbol*>& inlineFunctions) {
  // Assembler text may name any function.
  if (hasAsmText(program)) return;
  std::unordered_map<const Symbol*, const Icode*> candidates;
  for (const IcodePtr& r : program) {
    const Symbol* s = r->isFunc() ? r->symbol() : nullptr;
    if (s && inlineFunctions.count(s) && !(s->storageClass & storage::Public)) candidates[s] = r.get();
  }
  if (candidates.empty()) return;
  SymbolSet used;
  for (const IcodePtr& r : program) {
    if (!(r->isFunc() && candidates.count(r->symbol()))) addReferences(*r, used);
  }
  // A candidate that is used brings in what it refers to.
  SymbolSet reached;
  for (bool more = true; more;) {
    more = false;
    for (const auto& [symbol, function] : candidates) {
      if (!used.count(symbol) || !reached.insert(symbol).second) continue;
      addReferences(*function, used);
      more = true;
    }
  }
  IcodeList kept;
  for (IcodePtr& r : program) {
    if (r->isFunc() && candidates.count(r->symbol()) && !reached.count(r->symbol())) {
      keepUsedDefinitions(*r->body(), used, kept);
      continue;
    }
    kept.push_back(std::move(r));
  }
  program = std::move(kept);
}

}  // namespace kcc
