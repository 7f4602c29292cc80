// The local passes of the optimizer's loop over three-address records: dead
// temporaries, copy propagation, forwarding of results and sources, narrow
// results computed narrow, self moves, constant chains, common
// subexpressions and the commutative follow-up swap. They look at one record, a pair of neighbours or a short
// straight run of one body list.
#include "kcc/icode/optimizer_passes.h"
#include "kcc/icode/semantics.h"
#include "kcc/parse/symbols.h"

namespace kcc::passes {

namespace {

// Conditions are expression records too, so they are excluded here. The passes that delete a
// record, retarget its destination or turn it into a move go through this test and so never treat
// a branch as a mere computation.
bool isPlainExpr(const Icode& r) { return r.isExpr() && !r.isIf(); }

bool isMoveRecord(const Icode& r) { return isPlainExpr(r) && r.isMove(); }

// Integer and floating values differ in representation, so a move between the two kinds is a real
// conversion and must not be forwarded away.
bool sameKind(const Type* a, const Type* b) { return a->isFloating() == b->isFloating(); }

// Whether the record may change the variable v (a level-0 use of it): the
// may-change rule, made sound for objects reachable through pointers.
bool mayChange(const Icode& r, const Operand* v, const OptimizerContext& context) {
  // Without a symbol there is no storage to reason about, so anything but a constant counts as
  // changed by every record.
  const Symbol* s = v->symbol();
  if (!s) return !v->isConstant();
  if (r.isDef()) return false;
  bool automatic = !s->isStatic();
  // Static storage counts as reachable from elsewhere even if its address is never taken; an
  // automatic variable only once its address is taken. Calls and writes through pointers can
  // change just these.
  bool aliased = !automatic || (s->flags & symflag::AddressTaken);
  if (r.isCall()) return aliased;
  // Labels, jumps, conditions and blocks end the straight run, so the answer is yes whatever they
  // contain.
  if (!isPlainExpr(r)) return true;
  const Operand* d = r.dest();
  if (r.opcode(true) == op::Push) return false;
  if (d && sameStorage(d, v)) return true;
  if (d && d->level >= 1 && aliased && !context.has(optbit::NoAliasing)) return true;
  for (int i = 1; i <= 2; ++i) {
    const Operand* src = r.operand(i);
    // A source at level -1 is the address of v. Taking it counts as a change, because later writes
    // through that pointer are not followed.
    if (src && src->level == -1 && sameStorage(src, v)) return true;
  }
  return false;
}

// An operand whose value the common-subexpression search can follow: a
// constant, a static address or a variable by value.
bool isTrackable(const Operand* o) {
  // A missing second operand, as in a unary operation, cannot change and so does not hinder the
  // search.
  if (!o) return true;
  if (o->isConstant()) return true;
  if (o->isBitField()) return false;
  return o->isVar() && o->level <= 0 && !o->type->isVolatile();
}

// The same variable, or integer constants of one value and size.
bool sameValue(const Operand* a, const Operand* b) {
  if (a && b && a->isIntConst() && b->isIntConst())
    return static_cast<const IntConst*>(a)->value == static_cast<const IntConst*>(b)->value && a->size() == b->size();
  return sameOperand(a, b);
}

}  // namespace

bool deleteDeadTemporaries(IcodeList& body, const ReferenceCounts& counts) {
  return eraseRecordsWhere(body, [&](const Icode*, const Icode& r) {
    return isPlainExpr(r) && isTemporaryValue(r.dest()) && counts.of(r.dest()) == 1;
  });
}

bool propagateCopies(IcodeList& body) {
  bool changed = false;
  forEachList(body, [&](IcodeList& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (!isMoveRecord(*list[i])) continue;
      const Operand* d = list[i]->dest();
      const Operand* s = list[i]->src1();
      if (!isTemporaryValue(d) || !isTemporaryValue(s) || sameStorage(d, s) || !d->type->equals(s->type)) continue;
      if ((d->flags | s->flags) & opflag::FloatPrepared) continue;
      OperandPtr source = s->clone();
      // An object reached through d may be reached through s only when s
      // is declared a pointer of the same distance (a value seen as a
      // pointer, or a pointer member, is not).
      const Type* declared = s->symbol()->type;
      bool pointerToo = declared->isPointerNotArray() && declared->isFar() == d->type->isFar() &&
                        static_cast<const VarOperand*>(s)->offset == 0;
      for (size_t j = i + 1; j < list.size(); ++j) {
        Icode& r = *list[j];
        if (r.isDef()) continue;
        bool stop = !r.isExpr();
        if (r.isExpr()) {
          for (int k = 1; k <= 2; ++k) {
            OperandPtr& slot = static_cast<IcodeExpr&>(r).operandSlot(k);
            bool use = slot && slot->isVar() && sameStorage(slot.get(), d) && !slot->isBitField() &&
                       static_cast<const VarOperand*>(slot.get())->offset == 0 &&
                       ((slot->level == 0 && slot->type->equals(d->type)) || (slot->level == 1 && pointerToo));
            if (use) {
              int8_t level = slot->level;
              const Type* type = slot->type;
              slot = source->clone();
              slot->level = level;
              slot->type = type;
              changed = true;
            }
          }
          const Operand* w = r.dest();
          if (r.isIf() || (w && (sameStorage(w, d) || sameStorage(w, s)))) stop = true;
        }
        if (stop) break;
      }
    }
  });
  return changed;
}

bool forwardResults(IcodeList& body, const ReferenceCounts& counts) {
  bool changed = false;
  forEachList(body, [&](IcodeList& list) {
    rewriteList(list, [&](IcodeList& kept, IcodePtr& record, IcodeList&, size_t) {
      if (kept.empty()) return true;
      Icode& first = *kept.back();
      Icode& move = *record;
      if (!isPlainExpr(first) || first.opcode(true) == op::Push || first.opcode(true) == op::Return) return true;
      if (!isMoveRecord(move)) return true;
      const Operand* t = first.dest();
      if (!isSingleUseTemporary(t, counts) || !sameOperand(move.src1(), t)) return true;
      const Operand* d = move.dest();
      if (!d || d->isBitField()) return true;
      // Narrowing at the move keeps the low bits of the computed value;
      // widening would change what is computed, so it is not forwarded.
      if (d->size() > t->size() || !sameKind(d->type, t->type)) return true;
      // A floating value converted to a wide integer and then cut is not the
      // value converted to the narrow one (65534.0 to long, then to char, is
      // -2; to char directly it is out of range).
      if (d->size() < t->size() && first.src1() && first.src1()->type->isFloating()) return true;
      first.setDest(d);
      changed = true;
      return false;
    });
  });
  return changed;
}

bool forwardSources(IcodeList& body, const ReferenceCounts& counts) {
  bool changed = false;
  forEachList(body, [&](IcodeList& list) {
    rewriteList(list, [&](IcodeList& kept, IcodePtr& record, IcodeList&, size_t) {
      if (kept.empty()) return true;
      Icode& move = *kept.back();
      Icode& next = *record;
      if (!isMoveRecord(move) || !next.isExpr()) return true;
      const Operand* t = move.dest();
      const Operand* v = move.src1();
      if (!isSingleUseTemporary(t, counts) || !v || v->isRegisterDirect() || v->isBitField()) return true;
      if (!sameKind(v->type, t->type)) return true;
      if (v->isList() || v->isBytes() || v->isDummy()) return true;
      int which = sameOperand(next.src1(), t) ? 1 : sameOperand(next.src2(), t) ? 2 : 0;
      if (!which) return true;
      // An integer widened into the temporary and read back no wider than
      // it was is read as it was.
      bool widenedAndCut = v->size() < t->size() && v->type->isInteger() && t->type->isInteger() &&
                           next.operand(which)->size() <= v->size();
      if (v->size() != t->size() && !widenedAndCut) return true;
      OperandPtr value = static_cast<IcodeExpr&>(move).takeSrc1();
      // The reader keeps its own view of the type (signedness, pointer).
      if (value->isConstant() || value->level >= 0) value->type = next.operand(which)->type;
      static_cast<IcodeExpr&>(next).putOperand(which, std::move(value));
      kept.pop_back();
      changed = true;
      return true;
    });
  });
  return changed;
}

bool narrowComputations(IcodeList& body) {
  bool changed = false;
  forEachRecord(body, [&](Icode& r) {
    if (!isPlainExpr(r)) return;
    uint16_t id = r.opcode(true);
    if (id != op::Add && id != op::Sub && id != op::And && id != op::Or && id != op::Xor) return;
    const Operand* d = r.dest();
    if (!d || !d->type->isInteger() || d->isBitField() || d->type->isBool()) return;
    int32_t size = d->size();
    auto& e = static_cast<IcodeExpr&>(r);
    auto narrowable = [&](const Operand* o) {
      if (!o || o->size() <= size) return true;
      if (!o->type->isInteger() || o->type->isVolatile() || o->isBitField()) return false;
      if (o->isIntConst()) return true;
      return (o->isVar() || o->isReg()) && o->level == 0;
    };
    if (!narrowable(r.src1()) || !narrowable(r.src2())) return;
    for (int k = 1; k <= 2; ++k) {
      OperandPtr& slot = e.operandSlot(k);
      if (!slot || slot->size() <= size) continue;
      // Little-endian: the low part of an object lies at its own address.
      slot->type = d->type->withQualifiers(slot->type->qualifiers());
      if (slot->isIntConst()) {
        auto* c = static_cast<IntConst*>(slot.get());
        c->value = normalizeValue(c->value, slot->type);
      }
      changed = true;
    }
  });
  return changed;
}

bool narrowWidenedTemporaries(IcodeList& body, const ReferenceCounts& counts) {
  bool changed = false;
  forEachList(body, [&](IcodeList& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (!isMoveRecord(*list[i])) continue;
      const Operand* t = list[i]->dest();
      const Operand* v = list[i]->src1();
      if (!isSingleUseTemporary(t, counts) || !v || !t->type->isInteger() || !v->type->isInteger()) continue;
      if (t->isBitField() || v->isBitField() || v->size() >= t->size() || v->size() < 1) continue;
      if (static_cast<const VarOperand*>(t)->offset != 0) continue;
      // The one reader, further on in the list.
      const Operand* read = nullptr;
      for (size_t j = i + 1; j < list.size() && !read; ++j) {
        if (!list[j]->isExpr()) break;
        for (int k = 1; k <= 2; ++k) {
          const Operand* o = list[j]->operand(k);
          if (o && o->isVar() && o->symbol() == t->symbol()) read = o;
        }
      }
      if (!read || read->level != 0 || read->size() > v->size() || static_cast<const VarOperand*>(read)->offset != 0)
        continue;
      const Type* narrow = unqualified(v->type)->withQualifiers(t->type->qualifiers());
      t->symbol()->type = narrow;
      static_cast<IcodeExpr&>(*list[i]).operandSlot(0)->type = narrow;
      changed = true;
    }
  });
  return changed;
}

bool deleteSelfMoves(IcodeList& body) {
  return eraseRecordsWhere(body, [](const Icode*, const Icode& r) {
    if (!isMoveRecord(r)) return false;
    const Operand* d = r.dest();
    const Operand* s = r.src1();
    return d && s && sameOperand(d, s) && !d->type->isVolatile();
  });
}

bool foldConstantChains(IcodeList& body, const ReferenceCounts& counts) {
  bool changed = false;
  auto isAddSub = [](const Icode& r) {
    uint16_t id = r.opcode(true);
    return isPlainExpr(r) && (id == op::Add || id == op::Sub) && r.src2() && r.src2()->isIntConst() && !r.isFloat();
  };
  forEachList(body, [&](IcodeList& list) {
    rewriteList(list, [&](IcodeList& kept, IcodePtr& record, IcodeList&, size_t) {
      if (kept.empty()) return true;
      Icode& first = *kept.back();
      Icode& second = *record;
      if (!isAddSub(first) || !isAddSub(second)) return true;
      const Operand* t = first.dest();
      if (!isSingleUseTemporary(t, counts) || !sameOperand(second.src1(), t)) return true;
      const Operand* y = second.dest();
      if (!y || y->size() != t->size() || y->isBitField()) return true;
      int64_t c1 = static_cast<const IntConst*>(first.src2())->value;
      int64_t c2 = static_cast<const IntConst*>(second.src2())->value;
      auto u1 = static_cast<uint64_t>(c1), u2 = static_cast<uint64_t>(c2);
      auto c = static_cast<int64_t>(first.opcode(true) == second.opcode(true) ? u1 + u2 : u1 - u2);
      auto folded = std::make_unique<IntConst>(first.src2()->type, c);
      first.setDest(y);
      static_cast<IcodeExpr&>(first).putOperand(2, std::move(folded));
      changed = true;
      return false;
    });
  });
  return changed;
}

namespace {

bool isWordInteger(const Operand* o) { return o && o->type->isInteger() && o->size() == 2 && !o->isBitField(); }

// "t = x + c" or "t = x - c" on words.
bool isOffsetRecord(const Icode& r) {
  uint16_t id = r.opcode(true);
  return isPlainExpr(r) && (id == op::Add || id == op::Sub) && !r.isFloat() && isWordInteger(r.dest()) &&
         isWordInteger(r.src1()) && !r.src1()->isConstant() && r.src2() && r.src2()->isIntConst();
}

// "(x + c) * k" as "x * k + c * k" (and the same for a shift by k): the
// product of x is then common to the neighbouring indexes a[x], a[x+1].
bool distributeOverProduct(Icode& first, Icode& second) {
  uint16_t id = second.opcode(true);
  if ((id != op::Mul && id != op::Shl) || second.isFloat() || !isWordInteger(second.dest()) || !second.src2() ||
      !second.src2()->isIntConst())
    return false;
  int64_t c = static_cast<const IntConst*>(first.src2())->value;
  int64_t k = static_cast<const IntConst*>(second.src2())->value;
  if (id == op::Shl && (k < 0 || k > 15)) return false;
  auto uc = static_cast<uint64_t>(c);
  uint64_t product = id == op::Mul ? uc * static_cast<uint64_t>(k) : uc << k;
  auto offset = std::make_unique<IntConst>(first.src2()->type,
                                          normalizeValue(static_cast<int64_t>(product), first.src2()->type));
  auto factor = std::make_unique<IntConst>(second.src2()->type, k);
  uint16_t addCode = first.opcode(), productCode = second.opcode();
  first.setOpcode(productCode);
  static_cast<IcodeExpr&>(first).putOperand(2, std::move(factor));
  second.setOpcode(addCode);
  static_cast<IcodeExpr&>(second).putOperand(2, std::move(offset));
  return true;
}

// "p = q + (x + c)" as "n = q + x; p = n + c": the constant becomes a
// displacement of the address.
bool splitPointerOffset(IcodeList& kept, Icode& first, IcodePtr& second) {
  Icode& r = *second;
  if (!isPlainExpr(r) || r.opcode(true) != op::Add || r.isFloat()) return false;
  const Operand* p = r.dest();
  const Operand* q = r.src1();
  if (!isTemporaryValue(p) || !p->type->isPointer() || !q || !q->type->isPointer() || q->size() != p->size() ||
      !sameOperand(r.src2(), first.dest()))
    return false;
  Symbol* n = newSymbol(generateName(GeneratedKind::Temporary), temporaryType(p->type), storage::Tmp);
  VarOperand address(n);
  address.type = n->type;
  auto sum = std::make_unique<IcodeExpr>(r.opcode(), &address, q, first.src1());
  sum->line = first.line;
  auto displaced = std::make_unique<IcodeExpr>(first.opcode(), p, &address, first.src2());
  displaced->line = r.line;
  kept.back() = std::move(sum);
  second = std::move(displaced);
  return true;
}

}  // namespace

bool distributeConstantOffsets(IcodeList& body, const ReferenceCounts& counts) {
  bool changed = false;
  forEachList(body, [&](IcodeList& list) {
    rewriteList(list, [&](IcodeList& kept, IcodePtr& record, IcodeList&, size_t) {
      if (kept.empty()) return true;
      Icode& first = *kept.back();
      if (!isOffsetRecord(first) || !isSingleUseTemporary(first.dest(), counts)) return true;
      if (!isPlainExpr(*record) || !sameOperand(record->src1(), first.dest())) {
        if (splitPointerOffset(kept, first, record)) changed = true;
        return true;
      }
      if (distributeOverProduct(first, *record)) changed = true;
      return true;
    });
  });
  return changed;
}

bool eliminateCommonSubexpressions(IcodeList& body, const OptimizerContext& context) {
  bool changed = false;
  forEachList(body, [&](IcodeList& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      Icode& first = *list[i];
      uint16_t id = first.opcode(true);
      if (!isPlainExpr(first) || first.isMove() || id == op::Push || id == op::Return || id == op::AddressOf) continue;
      const Operand* d = first.dest();
      if (!isTemporaryValue(d) || !isTrackable(first.src1()) || !isTrackable(first.src2())) continue;
      if (sameStorage(d, first.src1()) || sameStorage(d, first.src2())) continue;
      for (size_t j = i + 1; j < list.size(); ++j) {
        Icode& r = *list[j];
        if (isPlainExpr(r) && r.opcode() == first.opcode() && !r.isMove() && sameValue(r.src1(), first.src1()) &&
            sameValue(r.src2(), first.src2()) && r.dest() && r.dest()->type->equals(d->type)) {
          auto& e = static_cast<IcodeExpr&>(r);
          e.setOpcode(op::Assign);
          e.putOperand(1, d->clone());
          e.putOperand(2, nullptr);
          changed = true;
        }
        if (mayChange(r, d, context)) break;
        if (first.src1() && mayChange(r, first.src1(), context)) break;
        if (first.src2() && mayChange(r, first.src2(), context)) break;
      }
    }
  });
  return changed;
}

// Puts the result just computed first: "t = x * y; z = a + t" becomes "z = t + a". It reports no
// change to the caller.
void swapFollowers(IcodeList& body) {
  forEachList(body, [](IcodeList& list) {
    for (size_t i = 0; i + 1 < list.size(); ++i) {
      Icode& first = *list[i];
      Icode& next = *list[i + 1];
      if (!isPlainExpr(first) || !first.dest() || !isPlainExpr(next) || !next.isCommutative()) continue;
      const Operand* a = next.src1();
      const Operand* b = next.src2();
      if (!a || !b || !sameOperand(b, first.dest())) continue;
      // An update such as "a = a + t" keeps its order, so that the destination remains the first
      // source.
      if (next.dest() && sameOperand(a, next.dest())) continue;
      if (a->type->isPointer() || b->type->isPointer() || a->size() != b->size()) continue;
      next.swapOperands();
    }
  });
}

}  // namespace kcc::passes
