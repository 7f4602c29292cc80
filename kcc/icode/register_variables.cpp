// Register variables: up to two 2-byte locals of a function are kept in SI
// and DI, first those declared register, then (option "or") the most used.
#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "kcc/icode/optimizer_passes.h"

namespace kcc::passes {

namespace {

constexpr uint32_t kRegisters[2] = {regclass::Si, regclass::Di};

struct Given {
  Symbol* symbol;
  uint32_t regClass;
};

// Variables that must stay in memory: those called through (a call names
// the pointer by its symbol, which a register cannot stand in for), those
// a floating record reads or writes (the coprocessor loads and stores memory
// only; the passes after the floating preparation may have put new
// variables there), those whose address a record computes (the emulator's
// loads and stores take operands by address) and those read or written as
// a byte (SI and DI have no byte halves).
std::vector<const Symbol*> keptInMemory(IcodeList& body) {
  std::vector<const Symbol*> out;
  forEachRecord(body, [&](Icode& r) {
    if (r.isCall() && !r.symbol()->type->isFunction()) out.push_back(r.symbol());
    for (OperandPtr* slot : operandSlots(r)) {
      const Operand* o = slot->get();
      if (o && o->isVar() && o->level == 0 && o->size() == 1) out.push_back(o->symbol());
    }
    if (r.isExpr() && r.isFloat()) {
      for (OperandPtr* slot : operandSlots(r))
        if (*slot && (*slot)->isVar()) out.push_back((*slot)->symbol());
    } else if (r.isExpr() && r.opcode(true) == op::AddressOf && r.src1() && r.src1()->isVar()) {
      out.push_back(r.src1()->symbol());
    }
  });
  return out;
}

bool isEligible(const Symbol* s, const std::vector<const Symbol*>& keep) {
  if (s->isStatic() || (s->flags & symflag::AddressTaken)) return false;
  const Type* t = s->type;
  if (t->isVolatile() || t->size() != 2) return false;
  bool integer = (t->basicCode() & basic::IntegerMask) != 0;
  if (!integer && !t->isPointerNotArray()) return false;
  for (const Symbol* c : keep)
    if (c == s) return false;
  return true;
}

// Replaces every use of the variable by the register and removes its
// definition; a parameter keeps its definition and is loaded on entry.
void give(IcodeFunc& function, const Given& g, int index) {
  bool parameter = (g.symbol->storageClass & storage::Arg) != 0;
  forEachRecord(function.items, [&](Icode& r) {
    for (OperandPtr* slot : operandSlots(r)) {
      Operand* o = slot->get();
      if (!o || !o->isVar() || o->symbol() != g.symbol) continue;
      auto reg = std::make_unique<RegOperand>(o->type, g.regClass, static_cast<VarOperand*>(o)->offset);
      reg->level = o->level;
      *slot = std::move(reg);
    }
  });
  if (!parameter) {
    forEachList(function.items, [&](IcodeList& list) {
      for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->isDef() && list[i]->symbol() == g.symbol) {
          eraseAt(list, i);
          break;
        }
      }
    });
  } else {
    VarOperand incoming(g.symbol);
    RegOperand reg(g.symbol->type, g.regClass);
    auto load = std::make_unique<IcodeExpr>(op::Assign, &reg, &incoming);
    load->line = function.line;
    size_t at = skipDefinitions(function.items);
    function.items.insert(function.items.begin() + static_cast<std::ptrdiff_t>(at), std::move(load));
  }
  (index == 0 ? function.siVarName : function.diVarName) = g.symbol->name;
}

// The use counts of automatic variables, in the order the candidate search
// walks them: by bucket (symbol id modulo 100), newest entry first. With
// `byLoops`, the weight counts a use ten times more for each loop around it
// (a backward jump in body order), up to three.
struct UseCount {
  Symbol* symbol;
  int count;
  long weight;
};

// Loop depth of each record in body order, from the backward jumps.
std::vector<int> loopDepths(const std::vector<Icode*>& records) {
  std::vector<int> depth(records.size() + 1, 0);
  std::vector<std::pair<const Icode*, size_t>> labels;
  std::unordered_map<const Icode*, size_t> position;
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i]->isLabel()) position[records[i]] = i;
  for (size_t i = 0; i < records.size(); ++i) {
    auto at = position.find(records[i]->jumpTarget());
    if (at == position.end() || at->second > i) continue;
    ++depth[at->second];
    --depth[i + 1];
  }
  for (size_t i = 1; i < depth.size(); ++i) depth[i] += depth[i - 1];
  return depth;
}

std::vector<UseCount> countUses(IcodeList& body, bool byLoops) {
  std::array<std::vector<UseCount>, 100> buckets;
  std::vector<Icode*> records;
  forEachRecord(body, [&](Icode& r) { records.push_back(&r); });
  std::vector<int> depth = byLoops ? loopDepths(records) : std::vector<int>(records.size() + 1, 0);
  for (size_t i = 0; i < records.size(); ++i) {
    Icode& r = *records[i];
    long weight = 1;
    for (int d = 0; d < std::min(depth[i], 3); ++d) weight *= 10;
    for (OperandPtr* slot : operandSlots(r)) {
      const Operand* o = slot->get();
      if (!o || !o->isVar()) continue;
      Symbol* s = o->symbol();
      if (s->isStatic() || s->type->isArray() || s->type->isFloating() || s->type->isFunction()) continue;
      auto& bucket = buckets[s->id % 100];
      bool found = false;
      for (UseCount& u : bucket) {
        if (u.symbol == s) {
          ++u.count;
          u.weight += weight;
          found = true;
          break;
        }
      }
      if (!found) bucket.push_back({s, 1, weight});
    }
  }
  std::vector<UseCount> order;
  for (auto& bucket : buckets)
    for (auto it = bucket.rbegin(); it != bucket.rend(); ++it) order.push_back(*it);
  return order;
}

}  // namespace

void chooseRegisterVariables(IcodeFunc& function, OptimizerContext& context) {
  std::vector<Given> given;
  std::vector<const Symbol*> keep = keptInMemory(function.items);
  if (context.features.usesRegisterKeyword) {
    forEachRecord(function.items, [&](Icode& r) {
      if (!r.isDef()) return;
      Symbol* s = r.symbol();
      if (!(s->storageClass & storage::Register) || s->isStatic() || s->type->isFunction()) return;
      if (given.size() >= 2) {
        reportAt(r, 8010, 7020, s->name);
      } else if (isEligible(s, keep)) {
        given.push_back({s, kRegisters[given.size()]});
      } else {
        reportAt(r, 8000, 7021, s->name);
      }
    });
  }
  if (context.has(optbit::AutoRegisters) && given.size() < 2) {
    std::vector<UseCount> uses = countUses(function.items, context.has(optbit::FunctionRegisters));
    while (given.size() < 2) {
      const UseCount* best = nullptr;
      for (const UseCount& u : uses) {
        bool taken = false;
        for (const Given& g : given) taken = taken || g.symbol == u.symbol;
        if (taken || u.count < 2 || !isEligible(u.symbol, keep)) continue;
        // Compiler temporaries are short-lived: they get the scratch
        // registers, where saving SI or DI for them would cost more.
        if (context.has(optbit::TemporaryRegisters) && u.symbol->isTemporary()) continue;
        if (!best || u.weight >= best->weight) best = &u;
      }
      if (!best) break;
      given.push_back({best->symbol, kRegisters[given.size()]});
    }
  }
  for (size_t i = 0; i < given.size(); ++i) give(function, given[i], static_cast<int>(i));
  function.savedRegCount = static_cast<int32_t>(given.size());
}

}  // namespace kcc::passes
