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
//
// When the loop's closing test compares a basic induction variable i with
// a constant or an invariant bound, and a near pointer p = k + i*f (f > 0)
// derives from it, the test compares p with k + bound*f instead (unsigned,
// the bound computed in front of the loop) and i's steps go, provided
// nothing reads i in the loop or before it is written again after it. A
// loop entered through a jump to its test gets a test of the old condition
// in front, unless the entry value and the bound show that it holds.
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

// Whether a record reads the variable (not as the variable it assigns).
bool readsVariable(Icode& r, const Symbol* v) {
  for (OperandPtr* slot : operandSlots(r)) {
    const Operand* o = slot->get();
    if (!o || o->symbol() != v) continue;
    bool isDest = r.isExpr() && !r.isIf() && slot == &static_cast<IcodeExpr&>(r).operandSlot(0) && o->level == 0;
    if (!isDest) return true;
  }
  return r.isCall() && r.symbol() == v;
}

// Whether the record gives the whole variable a new value.
bool overwritesVariable(const Icode& r, const Symbol* v) {
  if (writtenVariable(r) != v) return false;
  const Operand* d = r.dest();
  return !d->isBitField() && static_cast<const VarOperand*>(d)->offset == 0 && d->size() == v->type->size();
}

// The control flow of a function's records, to ask whether a variable's
// value at some point can still be read.
class FlowWalk {
 public:
  explicit FlowWalk(IcodeList& items) { place(items, nullptr, 0); }

  struct Place {
    IcodeList* list;
    size_t index;
  };

  Place placeOf(const Icode* r) const {
    auto it = places_.find(r);
    return it == places_.end() ? Place{nullptr, 0} : it->second;
  }

  // Whether a path from the starts reads v before it writes the whole of
  // it. Unknown flow (inline assembler, a label not found) counts as a read.
  bool readBeforeWritten(std::vector<Place> work, const Symbol* v) const {
    std::set<const Icode*> seen;
    while (!work.empty()) {
      Place at = work.back();
      work.pop_back();
      if (!at.list) return true;
      if (walkFrom(at, v, seen, work)) return true;
    }
    return false;
  }

 private:
  void place(IcodeList& list, IcodeList* parent, size_t parentIndex) {
    if (parent) parents_[&list] = Place{parent, parentIndex};
    for (size_t i = 0; i < list.size(); ++i) {
      places_[list[i].get()] = Place{&list, i};
      if (IcodeList* inner = list[i]->body()) place(*inner, &list, i);
    }
  }

  // Follows one path; the jumps it passes add their targets to `work`.
  bool walkFrom(Place at, const Symbol* v, std::set<const Icode*>& seen, std::vector<Place>& work) const {
    for (;;) {
      if (at.index >= at.list->size()) {
        auto up = parents_.find(at.list);
        if (up == parents_.end()) return false;  // the end of the function
        at = Place{up->second.list, up->second.index + 1};
        continue;
      }
      Icode& r = *(*at.list)[at.index];
      if (!seen.insert(&r).second) return false;
      if (r.isAsmText() || r.isLoop() || readsVariable(r, v)) return true;
      if (IcodeList* inner = r.body()) {
        at = Place{inner, 0};
        continue;
      }
      std::vector<const Icode*> targets;
      jumpTargets(r, targets);
      for (const Icode* l : targets) work.push_back(placeOf(l));
      if (r.isGoto() || r.opcode(true) == op::Return || overwritesVariable(r, v)) return false;
      ++at.index;
    }
  }

  std::unordered_map<const Icode*, Place> places_;
  std::unordered_map<const IcodeList*, Place> parents_;  // the record whose body a list is
};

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
    // The induction variables made for this loop change in it, though the
    // scan of the loop's writes came before them.
    if (inductions_.count(s)) return false;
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

  // Calls f(list, index) for the loop's records after its top label up to
  // its closing test, the bodies of its blocks too, in order, until f says
  // it is done.
  template <class F>
  bool findInLoop(F&& f, bool nested = true) {
    size_t t = indexOf(top_), e = indexOf(back_);
    for (size_t i = t + 1; i <= e; ++i) {
      if (f(*list_, i)) return true;
      if (IcodeList* inner = (*list_)[i]->body(); nested && inner && findInList(*inner, f)) return true;
    }
    return false;
  }

  template <class F>
  static bool findInList(IcodeList& list, F& f) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (f(list, i)) return true;
      if (IcodeList* inner = list[i]->body(); inner && findInList(*inner, f)) return true;
    }
    return false;
  }

  // Invariant computations anywhere in the loop (their operations cannot
  // fail, so running them once in front is safe where the loop ran them
  // conditionally).
  bool hoistInvariants() {
    bool any = false;
    while (findInLoop([&](IcodeList& list, size_t i) {
      Icode& r = *list[i];
      if (!isPlainExpr(r) || !isHoistable(r.opcode(true)) || r.isFloat()) return false;
      if (!isSingleTemporary(r.dest()) || !invariant(r.src1()) || !invariant(r.src2())) return false;
      hoisted_.insert(r.dest()->symbol());
      IcodePtr moved = std::move(list[i]);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      inside_.erase(moved.get());
      size_t at = preheader();
      list_->insert(list_->begin() + static_cast<std::ptrdiff_t>(at), std::move(moved));
      return true;
    }, false))
      any = true;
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
    while (findInLoop([&](IcodeList& list, size_t i) {
      Icode& r = *list[i];
      if (!isPlainExpr(r) || r.isFloat() || !isSingleTemporary(r.dest())) return false;
      const Operand* d = r.dest();
      if (inductions_.count(d->symbol())) return false;
      // A word, or a far pointer stepped in its offset.
      bool wordResult = d->size() == 2;
      bool farPointer =
          d->size() == 4 && d->type->isPointer() && (r.opcode(true) == op::Add || r.opcode(true) == op::Sub);
      if (!wordResult && !farPointer) return false;
      const Induction* from = nullptr;
      int which = 0;
      int64_t factor = derivedFactor(r, from, which);
      if (!factor || freeInAddress(r, which)) return false;
      // Inside a block the new variable pays only where the base's steps go.
      if (&list != list_ && from->base != testedVar_) return false;
      derive(list, i, Induction{from->base, from->factor * factor});
      return true;
    }))
      any = true;
    return any;
  }

  // "k + c" or "k + &object" of a basic induction variable k: an address
  // takes that sum for free ([bx+c]), so a new variable for it only pays
  // where the closing test can go over to it and k's steps go.
  bool freeInAddress(const Icode& r, int which) const {
    uint16_t id = r.opcode(true);
    const Operand* k = r.operand(which);
    const Operand* other = r.operand(3 - which);
    if (!(id == op::Add || (id == op::Sub && which == 1)) || k->symbol() == testedVar_) return false;
    if (inductions_.at(k->symbol()).base != k->symbol()) return false;
    return other->isIntConst() || other->level == -1;
  }

  // "v = k op x" at index i of the list becomes "v = v2" with v2 a new
  // induction variable: computed the same way in front of the loop, stepped
  // after every step of the base.
  void derive(IcodeList& list, size_t i, Induction induction) {
    Icode& r = *list[i];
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
    list[i] = std::move(copy);
    const Icode* at = list[i].get();
    inside_.insert(at);
    bool after = false;
    findInLoop([&](IcodeList& l, size_t k) {
      Icode& record = *l[k];
      if (&record == at) after = true;
      if (!after || !record.isExpr()) return false;
      for (int n = 1; n <= 2; ++n) {
        OperandPtr& slot = static_cast<IcodeExpr&>(record).operandSlot(n);
        if (slot && slot->isVar() && slot->level == 0 && slot->symbol() == old &&
            static_cast<const VarOperand*>(slot.get())->offset == 0 && slot->size() == v2->type->size())
          static_cast<VarOperand*>(slot.get())->var = v2;
      }
      return false;
    });
    insertBefore(preheader(), std::move(init));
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
      idle_.insert(v);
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


  // The closing test of the loop as "var relation bound" (jumping back while
  // it holds), with the relation one of <, <=, >, >=, !=.
  struct ExitTest {
    Symbol* var = nullptr;
    uint16_t relation = 0;
    bool isSigned = false;
    const Operand* bound = nullptr;
  };

  bool matchExitTest(ExitTest& test) const {
    if (!back_->isIf() || back_->jumpTarget() != top_) return false;
    auto& cond = static_cast<const IcodeIf&>(*back_);
    uint16_t id = cond.opcode(true);
    if (!op::isComparison(id) || cond.isFloat()) return false;
    if (cond.negate) id = optable::negated(id);
    const Operand* a = cond.src1();
    const Operand* b = cond.src2();
    if (!isBasicInduction(a)) {
      std::swap(a, b);
      id = optable::swapped(id);
    }
    if (!isBasicInduction(a) || id == op::Eq) return false;
    bool constant = b->isIntConst();
    if (!constant && !(invariant(b) && b->isVar() && b->type->isInteger() && b->size() == 2)) return false;
    test = ExitTest{a->symbol(), id, (cond.opcode() & op::SignedBit) != 0, b};
    return true;
  }

  // A basic induction variable read whole (not one made by this pass).
  bool isBasicInduction(const Operand* o) const {
    if (!o || !o->isVar() || o->level != 0 || o->isBitField()) return false;
    auto it = inductions_.find(o->symbol());
    return it != inductions_.end() && it->second.base == o->symbol() &&
           static_cast<const VarOperand*>(o)->offset == 0 && o->size() == 2;
  }

  // The near pointer that advances with the variable, or null.
  Symbol* derivedPointer(const Symbol* var) const {
    for (Symbol* v : created_) {
      const Induction& d = inductions_.at(v);
      if (d.base == var && d.factor > 0 && !idle_.count(v) && v->type->isPointer() && v->type->size() == 2) return v;
    }
    return nullptr;
  }

  // Whether every step moves the variable toward the bound: by one for an
  // ordering (so that it meets the bound), by anything for !=.
  bool stepsApproach(const ExitTest& test) const {
    auto it = steps_.find(test.var);
    if (it == steps_.end() || it->second.empty()) return false;
    for (const Step& s : it->second) {
      if (test.relation == op::Ne) {
        if (s.amount == 0) return false;
      } else if (s.amount != ((test.relation == op::Lt || test.relation == op::Le) ? 1 : -1)) {
        return false;
      }
    }
    return true;
  }

  bool isStepOf(const Icode* r, const Symbol* var) const {
    for (const Step& s : steps_.at(var))
      if (s.record == r) return true;
    return false;
  }

  // Whether the variable's value is needed once its steps go: read in the
  // loop (besides its steps and the closing test), or after the loop
  // before it is written (the front of the loop counts when the flow comes
  // back to it).
  // Before the reduction (`derivable`), the records it would rewrite do not
  // count as reads.
  bool stillRead(const Symbol* var, bool derivable = false) const {
    for (const Icode* r : inside_) {
      if (r == back_ || isStepOf(r, var) || !readsVariable(const_cast<Icode&>(*r), var)) continue;
      const Induction* from = nullptr;
      int which = 0;
      if (derivable && isPlainExpr(*r) && isSingleTemporary(r->dest()) && derivedFactor(*r, from, which)) continue;
      return true;
    }
    FlowWalk flow(function_.items);
    std::vector<FlowWalk::Place> exits{FlowWalk::Place{list_, indexOf(back_) + 1}};
    for (const Icode* r : inside_) {
      std::vector<const Icode*> targets;
      jumpTargets(*r, targets);
      for (const Icode* l : targets)
        if (!inside_.count(l)) exits.push_back(flow.placeOf(l));
    }
    return flow.readBeforeWritten(exits, var);
  }

  // The constant the variable holds on entering the loop, when the records
  // just in front of it show one; their reads of it, and of what they set
  // to constants in turn, then read the constants.
  bool entryValue(const Symbol* var, int64_t& value, const Icode*& write) {
    for (size_t i = preheader(); i-- > 0;) {
      const Icode& r = *(*list_)[i];
      if (r.isDef()) continue;
      if (!isPlainExpr(r)) return false;
      if (writtenVariable(r) != var) continue;
      if (!overwritesVariable(r, var) || !r.isMove() || !r.src1()->isIntConst()) return false;
      value = static_cast<const IntConst*>(r.src1())->value;
      write = &r;
      std::map<const Symbol*, int64_t> constants{{var, value}};
      for (size_t k = i + 1; k < preheader(); ++k) {
        replaceReads((*list_)[k], constants);
        const Icode& folded = *(*list_)[k];
        Symbol* w = writtenVariable(folded);
        if (!w) continue;
        if (overwritesVariable(folded, w) && folded.isMove() && folded.src1()->isIntConst() && isPrivateAutomatic(w))
          constants[w] = static_cast<const IntConst*>(folded.src1())->value;
        else
          constants.erase(w);
      }
      return true;
    }
    return false;
  }

  // Reads of the variables read their values; what that leaves of an addition
  // of 0 or an operation on two constants becomes a copy.
  static void replaceReads(IcodePtr& r, const std::map<const Symbol*, int64_t>& constants) {
    if (!isPlainExpr(*r)) return;
    auto& e = static_cast<IcodeExpr&>(*r);
    for (int n = 1; n <= 2; ++n) {
      OperandPtr& slot = e.operandSlot(n);
      if (!slot || !slot->isVar() || slot->level != 0 || slot->isBitField()) continue;
      auto it = constants.find(slot->symbol());
      if (it != constants.end() && static_cast<const VarOperand*>(slot.get())->offset == 0 &&
          slot->size() == it->first->type->size() && slot->size() == 2)
        slot = std::make_unique<IntConst>(slot->type, normalizeValue(it->second, slot->type));
    }
    uint16_t id = e.opcode(true);
    OperandPtr folded;
    if ((id == op::Add || id == op::Sub) && isIntValue(e.src2(), 0)) folded = e.src1()->clone();
    int64_t a = 0, b = 0;
    if (constantPair(e, a, b)) {
      int64_t v = id == op::Add ? a + b : id == op::Sub ? a - b : id == op::Mul ? a * b : a << b;
      folded = std::make_unique<IntConst>(e.dest()->type, normalizeValue(v, e.dest()->type));
    }
    if (!folded) return;
    auto copy = std::make_unique<IcodeExpr>(op::Assign, e.dest(), folded.get());
    copy->line = e.line;
    r = std::move(copy);
  }

  // Two integer constants of an addition, subtraction, product or left
  // shift (by less than 16) of words.
  static bool constantPair(const IcodeExpr& e, int64_t& a, int64_t& b) {
    uint16_t id = e.opcode(true);
    if (id != op::Add && id != op::Sub && id != op::Mul && id != op::Shl) return false;
    if (!e.src1()->isIntConst() || !e.src2()->isIntConst() || e.dest()->size() != 2 || e.dest()->type->isPointer())
      return false;
    a = static_cast<const IntConst*>(e.src1())->value;
    b = static_cast<const IntConst*>(e.src2())->value;
    return id != op::Shl || (b >= 0 && b < 16);
  }

  static bool holds(uint16_t relation, bool isSigned, int64_t a, int64_t b) {
    const Type* t = isSigned ? intType() : unsignedType();
    a = normalizeValue(a, t);
    b = normalizeValue(b, t);
    switch (relation) {
      case op::Lt: return a < b;
      case op::Le: return a <= b;
      case op::Gt: return a > b;
      case op::Ge: return a >= b;
      default: return a != b;
    }
  }

  Symbol* newTemporary(const Type* type) {
    return newSymbol(generateName(GeneratedKind::Temporary), temporaryType(type), storage::Tmp);
  }

  void emitInFront(IcodePtr record) { insertBefore(preheader(), std::move(record)); }

  // Computes p + (bound - var) * factor in front of the loop (a constant
  // offset when the entry value is known): the pointer's value when the
  // variable reaches the bound.
  Symbol* pointerBound(const ExitTest& test, Symbol* p, int64_t factor, bool constantRange, int64_t start) {
    Symbol* end = newTemporary(p->type);
    VarOperand endOp(end), pOp(p);
    if (constantRange) {
      int64_t bound = static_cast<const IntConst*>(test.bound)->value;
      IntConst offset(intType(), normalizeValue((bound - start) * factor, intType()));
      emitInFront(std::make_unique<IcodeExpr>(op::Add, &endOp, &pOp, &offset));
      return end;
    }
    Symbol* distance = newTemporary(intType());
    VarOperand distanceOp(distance), varOp(test.var);
    emitInFront(std::make_unique<IcodeExpr>(op::Sub | op::SignedBit, &distanceOp, test.bound, &varOp));
    VarOperand offsetOp(distance);
    if (factor != 1) {
      offsetOp.var = newTemporary(intType());
      IntConst f(intType(), factor);
      emitInFront(std::make_unique<IcodeExpr>(op::Mul | op::SignedBit, &offsetOp, &distanceOp, &f));
    }
    emitInFront(std::make_unique<IcodeExpr>(op::Add, &endOp, &pOp, &offsetOp));
    return end;
  }

  // The loop tests the derived pointer instead of the variable, whose steps
  // then go.
  void testDerivedPointer() {
    ExitTest test;
    if (!matchExitTest(test) || !stepsApproach(test)) return;
    Symbol* p = derivedPointer(test.var);
    if (!p || stillRead(test.var)) return;
    int64_t start = 0;
    const Icode* entryWrite = nullptr;
    bool known = entryValue(test.var, start, entryWrite);
    bool constantRange = known && test.bound->isIntConst();
    bool entered =
        constantRange && holds(test.relation, test.isSigned, start, static_cast<const IntConst*>(test.bound)->value);
    // A != test finds the bound on the pointer exactly; an ordering needs
    // the old condition true on entry, so that the pointer goes from below
    // (above) its bound to it without passing the end of the address space.
    bool guard = test.relation != op::Ne && !entered;
    if (guard && !entryJump_) return;
    Symbol* end = pointerBound(test, p, inductions_.at(p).factor, constantRange, start);
    if (guard) guardEntry(test);
    VarOperand pOp(p), endOp(end);
    size_t at = indexOf(back_);
    auto closing = std::make_unique<IcodeIf>(test.relation, &pOp, &endOp, static_cast<const IcodeIf*>(back_)->target, false);
    closing->line = back_->line;
    inside_.erase(back_);
    (*list_)[at] = std::move(closing);
    back_ = (*list_)[at].get();
    inside_.insert(back_);
    for (const Step& s : steps_.at(test.var)) eraseRecord(*s.list, s.record);
    // With the range constant nothing reads the entry value any more.
    if (constantRange) eraseRecord(*list_, entryWrite);
  }

  // "if !(var relation bound) goto out" in front of the entry jump, with
  // "out" a new label after the loop.
  void guardEntry(const ExitTest& test) {
    auto out = std::make_unique<IcodeLabel>("out", 0);
    out->line = back_->line;
    out->refCount = 1;
    VarOperand varOp(test.var);
    uint16_t code = static_cast<uint16_t>(optable::negated(test.relation) | (test.isSigned ? op::SignedBit : 0));
    emitInFront(std::make_unique<IcodeIf>(code, &varOp, test.bound, out.get(), false));
    list_->insert(list_->begin() + static_cast<std::ptrdiff_t>(indexOf(back_) + 1), std::move(out));
  }

  void eraseRecord(IcodeList& list, const Icode* record) {
    for (size_t k = 0; k < list.size(); ++k)
      if (list[k].get() == record) {
        inside_.erase(record);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
        return;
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
    idle_.clear();
    testedVar_ = nullptr;
    ExitTest test;
    if (matchExitTest(test) && stepsApproach(test) && !stillRead(test.var, true)) testedVar_ = test.var;
    if (!inductions_.empty() && reduceInductions()) {
      changed = true;
      dropIdleSteps();
      testDerivedPointer();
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
  std::set<const Symbol*> idle_;  // those of them whose steps went
  const Symbol* testedVar_ = nullptr;  // the variable whose closing test may go over to a pointer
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
