// Loops before instruction selection: computations whose operands do not
// change in a loop move in front of it, and products and sums of an
// induction variable become induction variables of their own, stepped by
// an addition where the variable steps (strength reduction), so that array
// indexing turns into pointers that advance.
//
// A loop is the records of one body list from a label to a jump back to it,
// entered only at that label or through the jump just before it (the
// "goto ent" of a rotated loop); the records go in front of that jump. A
// basic induction variable is an automatic variable (its address never
// taken) of two bytes whose every change in the loop is "k = k + c" or
// "k = k - c" with a constant c. A derived one is a temporary computed once
// in the loop as k * C, k << C, k + x or k - x (x unchanged in the loop)
// from an induction variable k: a new variable keeps that value from the
// loop's entry on, stepped after every step of k, and the computation
// becomes a copy of it. Variables that only their own updates read (the
// steps left behind) go afterwards.
#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "kcc/icode/optimizer_passes.h"
#include "kcc/icode/semantics.h"
#include "kcc/parse/symbols.h"

namespace kcc::passes {

namespace {

// Loops per function handled at most (each one restarts the search).
constexpr int kMaxLoops = 64;

bool isPlainExpr(const Icode& r) { return r.isExpr() && !r.isIf(); }

bool isCountedScalar(const Type* t) {
  return (t->isInteger() && !t->isBool()) || t->isPointerNotArray();
}

// A variable the pass may treat as a value nobody else changes.
bool isPrivateAutomatic(const Symbol* s) {
  return s && !s->isStatic() && !(s->flags & symflag::AddressTaken) && !s->type->isVolatile() &&
         !(s->storageClass & storage::Extern);
}

// The variable a record writes by value, or null.
Symbol* writtenVariable(const Icode& r) {
  if (!isPlainExpr(r) || r.opcode(true) == op::Push || r.opcode(true) == op::Return) return nullptr;
  const Operand* d = r.dest();
  if (!d || !d->isVar() || d->level != 0) return nullptr;
  return d->symbol();
}

// Labels a record may jump to.
void jumpTargets(const Icode& r, std::vector<const Icode*>& out) {
  if (const IcodeLabel* l = r.jumpTarget()) out.push_back(l);
  if (!r.isSwitch()) return;
  auto& s = static_cast<const IcodeSwitch&>(r);
  const Operand* table = s.table.get();
  if (!table || !table->symbol() || !table->symbol()->value || !table->symbol()->value->isList()) return;
  for (const OperandPtr& item : static_cast<const ListOperand*>(table->symbol()->value)->items)
    if (item->isLabelAddress()) out.push_back(static_cast<const LabelAddress*>(item.get())->label);
}

struct Induction {
  Symbol* base;    // the basic induction variable whose steps this follows
  int64_t factor;  // this variable steps by factor times the base's step
};

struct Step {
  IcodeList* list;
  const Icode* record;  // "k = k + c"
  int64_t amount;       // c, negative for a subtraction
};

class LoopOptimizer {
 public:
  explicit LoopOptimizer(IcodeFunc& function) : function_(function) {}

  bool run() {
    bool any = false;
    for (int n = 0; n < kMaxLoops; ++n) {
      bool changed = false;
      if (!optimizeOneLoop(changed)) break;
      any = any || changed;
    }
    return any;
  }

 private:
  // Finds the innermost loop not handled yet and optimizes it (`changed`
  // says whether anything changed); false when there is none left.
  bool optimizeOneLoop(bool& changed) {
    IcodeList* bestList = nullptr;
    size_t bestTop = 0, bestBack = 0;
    forEachList(function_.items, [&](IcodeList& list) {
      std::unordered_map<const Icode*, size_t> labels;
      for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->isLabel()) labels[list[i].get()] = i;
        const IcodeLabel* target = list[i]->jumpTarget();
        if (!target || !(list[i]->isIf() || list[i]->isGoto())) continue;
        auto at = labels.find(target);
        if (at == labels.end() || done_.count(target)) continue;
        if (!bestList || i - at->second < bestBack - bestTop) {
          bestList = &list;
          bestTop = at->second;
          bestBack = i;
        }
      }
    });
    if (!bestList) return false;
    done_.insert((*bestList)[bestTop].get());
    list_ = bestList;
    top_ = (*bestList)[bestTop].get();
    back_ = (*bestList)[bestBack].get();
    changed = optimizeLoop();
    return true;
  }

  size_t indexOf(const Icode* r) const {
    for (size_t i = 0; i < list_->size(); ++i)
      if ((*list_)[i].get() == r) return i;
    return list_->size();
  }

  // The loop's records (the bodies of blocks in it too), and whether the
  // loop is entered only at its top or through the jump before it.
  bool collectLoop() {
    inside_.clear();
    size_t t = indexOf(top_), e = indexOf(back_);
    for (size_t i = t; i <= e; ++i) {
      inside_.insert((*list_)[i].get());
      if (IcodeList* inner = (*list_)[i]->body())
        forEachRecord(*inner, [&](Icode& r) { inside_.insert(&r); });
    }
    entryJump_ = t > 0 && (*list_)[t - 1]->isGoto() && !(*list_)[t - 1]->isGotoStmt() &&
                         inside_.count((*list_)[t - 1]->jumpTarget())
                     ? (*list_)[t - 1].get()
                     : nullptr;
    bool single = true;
    forEachRecord(function_.items, [&](Icode& r) {
      if (inside_.count(&r) || &r == entryJump_) return;
      if (r.isAsmText() || r.isGotoStmt()) single = false;
      std::vector<const Icode*> targets;
      jumpTargets(r, targets);
      for (const Icode* l : targets)
        if (inside_.count(l)) single = false;
    });
    return single;
  }

  // Where records run once before the loop: in front of the entry jump, or
  // of the top label.
  size_t preheader() const { return indexOf(entryJump_ ? entryJump_ : top_); }

  void insertBefore(size_t at, IcodePtr record) {
    record->line = (*list_)[at]->line;
    list_->insert(list_->begin() + static_cast<std::ptrdiff_t>(at), std::move(record));
  }

  void countDefinitions() {
    definitions_.clear();
    forEachRecord(function_.items, [&](Icode& r) {
      if (Symbol* s = writtenVariable(r)) ++definitions_[s];
    });
  }

  void scanLoop() {
    written_.clear();
    bool opaque = false;
    for (const Icode* r : inside_) {
      if (Symbol* s = writtenVariable(*r)) written_.insert(s);
      if (r->isAsmText()) opaque = true;
    }
    opaque_ = opaque;
  }

  bool invariant(const Operand* o) const {
    if (!o) return true;
    if (o->isIntConst()) return true;
    if (o->level == -1 && o->isVar()) return true;
    if (o->level != 0 || !o->isVar() || o->isBitField()) return false;
    const Symbol* s = o->symbol();
    if (hoisted_.count(s)) return true;
    return isPrivateAutomatic(s) && !written_.count(s) && isCountedScalar(o->type);
  }

  static bool isHoistable(uint16_t id) {
    return id == op::Add || id == op::Sub || id == op::Mul || id == op::Shl || id == op::And || id == op::Or ||
           id == op::Xor;
  }

  // A temporary written once in the function, by value.
  bool isSingleTemporary(const Operand* d) const {
    if (!d || !d->isVar() || d->level != 0 || d->isBitField()) return false;
    const Symbol* s = d->symbol();
    if (!s->isTemporary() || s->isStatic() || !isCountedScalar(d->type)) return false;
    auto it = definitions_.find(s);
    return it != definitions_.end() && it->second == 1;
  }

  bool hoistInvariants() {
    bool any = false;
    for (bool changed = true; changed;) {
      changed = false;
      size_t t = indexOf(top_), e = indexOf(back_);
      for (size_t i = t + 1; i < e; ++i) {
        Icode& r = *(*list_)[i];
        if (!isPlainExpr(r) || !isHoistable(r.opcode(true)) || r.isFloat()) continue;
        if (!isSingleTemporary(r.dest()) || !invariant(r.src1()) || !invariant(r.src2())) continue;
        hoisted_.insert(r.dest()->symbol());
        IcodePtr moved = std::move((*list_)[i]);
        list_->erase(list_->begin() + static_cast<std::ptrdiff_t>(i));
        inside_.erase(moved.get());
        size_t at = preheader();
        list_->insert(list_->begin() + static_cast<std::ptrdiff_t>(at), std::move(moved));
        changed = any = true;
        break;
      }
    }
    return any;
  }

  // The basic induction variables and where they step.
  void findBasicInductions() {
    inductions_.clear();
    steps_.clear();
    std::map<Symbol*, bool> ok;
    std::map<Symbol*, std::vector<Step>> found;
    forEachList(*list_, [&](IcodeList& list) {
      for (IcodePtr& p : list) {
        if (!inside_.count(p.get())) continue;
        Symbol* s = writtenVariable(*p);
        if (!s) continue;
        int64_t amount = 0;
        bool step = stepOf(*p, s, amount);
        auto [it, fresh] = ok.try_emplace(s, true);
        if (!step) it->second = false;
        else found[s].push_back(Step{&list, p.get(), amount});
      }
    });
    for (auto& [s, good] : ok) {
      if (!good || !isPrivateAutomatic(s) || !s->type->isInteger() || s->type->size() != 2) continue;
      inductions_[s] = Induction{s, 1};
      steps_[s] = found[s];
    }
  }

  // Whether the record is "s = s + c", "s = c + s" or "s = s - c".
  static bool stepOf(const Icode& r, const Symbol* s, int64_t& amount) {
    uint16_t id = r.opcode(true);
    const Operand* a = r.src1();
    const Operand* b = r.src2();
    auto isSelf = [&](const Operand* o) {
      return o && o->isVar() && o->level == 0 && o->symbol() == s && !o->isBitField() &&
             static_cast<const VarOperand*>(o)->offset == 0 && o->size() == s->type->size();
    };
    auto constant = [](const Operand* o, int64_t& v) {
      if (!o || !o->isIntConst()) return false;
      v = static_cast<const IntConst*>(o)->value;
      return true;
    };
    if (r.dest()->size() != s->type->size() || static_cast<const VarOperand*>(r.dest())->offset != 0) return false;
    if (id == op::Add && isSelf(a) && constant(b, amount)) return true;
    if (id == op::Add && isSelf(b) && constant(a, amount)) return true;
    if (id == op::Sub && isSelf(a) && constant(b, amount)) {
      amount = -amount;
      return true;
    }
    return false;
  }

  // The factor by which the result of the record steps with its induction
  // operand, or 0 when it is no derived induction.
  int64_t derivedFactor(const Icode& r, const Induction*& from, int& which) const {
    uint16_t id = r.opcode(true);
    const Operand* ops[2] = {r.src1(), r.src2()};
    for (int k = 0; k < 2; ++k) {
      const Operand* o = ops[k];
      const Operand* other = ops[1 - k];
      if (!o || !o->isVar() || o->level != 0 || o->isBitField()) continue;
      auto it = inductions_.find(o->symbol());
      if (it == inductions_.end() || static_cast<const VarOperand*>(o)->offset != 0) continue;
      if (o->size() != o->symbol()->type->size()) continue;
      from = &it->second;
      which = k + 1;
      int64_t c = 0;
      bool constant = other && other->isIntConst();
      if (constant) c = static_cast<const IntConst*>(other)->value;
      switch (id) {
        case op::Mul:
          if (constant) return c;
          break;
        case op::Shl:
          if (constant && k == 0 && c >= 0 && c < 16) return int64_t{1} << c;
          break;
        case op::Add:
          if (invariant(other)) return 1;
          break;
        case op::Sub:
          if (invariant(other)) return k == 0 ? 1 : -1;
          break;
        default:
          break;
      }
    }
    return 0;
  }

  bool reduceInductions() {
    bool any = false;
    for (bool changed = true; changed;) {
      changed = false;
      size_t t = indexOf(top_), e = indexOf(back_);
      for (size_t i = t + 1; i < e; ++i) {
        Icode& r = *(*list_)[i];
        if (!isPlainExpr(r) || r.isFloat() || !isSingleTemporary(r.dest())) continue;
        const Operand* d = r.dest();
        if (inductions_.count(d->symbol())) continue;
        // A word, or a far pointer stepped in its offset.
        bool wordResult = d->size() == 2;
        bool farPointer =
            d->size() == 4 && d->type->isPointer() && (r.opcode(true) == op::Add || r.opcode(true) == op::Sub);
        if (!wordResult && !farPointer) continue;
        const Induction* from = nullptr;
        int which = 0;
        int64_t factor = derivedFactor(r, from, which);
        if (!factor) continue;
        derive(i, r, Induction{from->base, from->factor * factor});
        changed = any = true;
        break;
      }
    }
    return any;
  }

  // "v = k op x" at index i becomes "v = v2" with v2 a new induction
  // variable: computed the same way in front of the loop, stepped after
  // every step of the base.
  void derive(size_t i, Icode& r, Induction induction) {
    const Operand* d = r.dest();
    Symbol* v2 = newSymbol(generateName(GeneratedKind::Temporary), temporaryType(d->type), storage::Tmp);
    VarOperand value(v2);
    value.type = v2->type;
    auto init = std::make_unique<IcodeExpr>(r.opcode(), &value, r.src1(), r.src2());
    auto copy = std::make_unique<IcodeExpr>(op::Assign, d, &value);
    copy->line = r.line;
    // The loop's later reads of v read v2 (v is written only here), so that
    // what is computed from v derives from v2 in turn. Replacing the record
    // frees r and d.
    const Symbol* old = d->symbol();
    inside_.erase(&r);
    (*list_)[i] = std::move(copy);
    inside_.insert((*list_)[i].get());
    size_t e = indexOf(back_);
    for (size_t k = i + 1; k <= e; ++k) {
      auto rename = [&](Icode& record) {
        if (!record.isExpr()) return;
        for (int n = 1; n <= 2; ++n) {
          OperandPtr& slot = static_cast<IcodeExpr&>(record).operandSlot(n);
          if (slot && slot->isVar() && slot->level == 0 && slot->symbol() == old &&
              static_cast<const VarOperand*>(slot.get())->offset == 0 && slot->size() == v2->type->size())
            static_cast<VarOperand*>(slot.get())->var = v2;
        }
      };
      rename(*(*list_)[k]);
      if (IcodeList* inner = (*list_)[k]->body()) forEachRecord(*inner, rename);
    }
    size_t at = preheader();
    insertBefore(at, std::move(init));
    inductions_[v2] = induction;
    created_.push_back(v2);
    for (const Step& s : steps_[induction.base]) {
      IntConst amount(intType(), s.amount * induction.factor);
      amount.value = normalizeValue(amount.value, intType());
      auto step = std::make_unique<IcodeExpr>(op::Add, &value, &value, &amount);
      for (size_t k = 0; k < s.list->size(); ++k) {
        if ((*s.list)[k].get() != s.record) continue;
        step->line = s.record->line;
        inside_.insert(step.get());
        s.list->insert(s.list->begin() + static_cast<std::ptrdiff_t>(k + 1), std::move(step));
        break;
      }
    }
  }

  // Whether anything in the function reads the variable.
  bool isRead(const Symbol* v) const {
    bool read = false;
    forEachRecord(function_.items, [&](Icode& r) {
      for (OperandPtr* slot : operandSlots(r)) {
        const Operand* o = slot->get();
        if (!o || o->symbol() != v) continue;
        bool isDest = r.isExpr() && !r.isIf() && slot == &static_cast<IcodeExpr&>(r).operandSlot(0) && o->level == 0;
        if (!isDest) read = true;
      }
      if (r.isCall() && r.symbol() == v) read = true;
    });
    return read;
  }

  // New induction variables that the loop reads only to step them, or to
  // copy them into temporaries nothing reads: their steps and copies go (the
  // value computed in front of the loop may still feed another one).
  void dropIdleSteps() {
    for (Symbol* v : created_) {
      std::vector<std::pair<IcodeList*, const Icode*>> doomed;
      bool needed = false;
      forEachList(*list_, [&](IcodeList& list) {
        for (IcodePtr& p : list) {
          if (!inside_.count(p.get())) continue;
          bool reads = false;
          for (int k = 1; k <= 2; ++k) {
            const Operand* o = p->operand(k);
            if (o && o->isVar() && o->symbol() == v) reads = true;
          }
          if (p->isCall() && p->symbol() == v) needed = true;
          if (!reads) continue;
          Symbol* w = writtenVariable(*p);
          bool step = w == v && p->opcode(true) == op::Add;
          bool deadCopy = w && w != v && p->isMove() && !isRead(w);
          if (step || deadCopy) doomed.push_back({&list, p.get()});
          else needed = true;
        }
      });
      if (needed) continue;
      for (auto [list, record] : doomed) {
        for (size_t k = 0; k < list->size(); ++k)
          if ((*list)[k].get() == record) {
            inside_.erase(record);
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(k));
            break;
          }
      }
    }
  }

  bool optimizeLoop() {
    if (!collectLoop()) return false;
    countDefinitions();
    scanLoop();
    if (opaque_) return false;
    hoisted_.clear();
    bool changed = hoistInvariants();
    findBasicInductions();
    created_.clear();
    if (!inductions_.empty() && reduceInductions()) {
      changed = true;
      dropIdleSteps();
    }
    return changed;
  }

  IcodeFunc& function_;
  std::set<const Icode*> done_;  // the top labels of loops looked at
  IcodeList* list_ = nullptr;
  const Icode* top_ = nullptr;
  const Icode* back_ = nullptr;
  const Icode* entryJump_ = nullptr;
  std::set<const Icode*> inside_;
  std::unordered_map<const Symbol*, int> definitions_;
  std::set<const Symbol*> written_;
  bool opaque_ = false;
  std::set<const Symbol*> hoisted_;
  std::map<const Symbol*, Induction> inductions_;
  std::map<const Symbol*, std::vector<Step>> steps_;
  std::vector<Symbol*> created_;  // the induction variables made for this loop
};

}  // namespace

bool optimizeLoops(IcodeFunc& function) { return LoopOptimizer(function).run(); }

bool deleteIdleVariables(IcodeList& body) {
  // Per variable: whether something other than its own updates reads it,
  // and whether every write of it is free of other effects.
  struct Use {
    bool read = false;
    bool pure = true;
  };
  std::unordered_map<const Symbol*, Use> uses;
  forEachRecord(body, [&](Icode& r) {
    Symbol* self = writtenVariable(r);
    for (OperandPtr* slot : operandSlots(r)) {
      const Operand* o = slot->get();
      if (!o || !o->symbol()) continue;
      bool isDest = r.isExpr() && slot == &static_cast<IcodeExpr&>(r).operandSlot(0);
      if (isDest && o->level == 0 && o->symbol() == self) continue;
      if (o->symbol() != self || o->level != 0) uses[o->symbol()].read = true;
      if (o->type->isVolatile() && self) uses[self].pure = false;
    }
    if (r.isCall() && r.symbol()) uses[r.symbol()].read = true;
    if (self && (r.isFloat() || r.dest()->isBitField())) uses[self].pure = false;
  });
  std::set<const Symbol*> idle;
  forEachRecord(body, [&](Icode& r) {
    Symbol* s = writtenVariable(r);
    if (!s || !isPrivateAutomatic(s) || (s->storageClass & storage::Arg)) return;
    const Use& u = uses[s];
    if (!u.read && u.pure) idle.insert(s);
  });
  if (idle.empty()) return false;
  return eraseRecordsWhere(body, [&](const Icode*, const Icode& r) {
    Symbol* s = writtenVariable(r);
    return s && idle.count(s);
  });
}

}  // namespace kcc::passes
