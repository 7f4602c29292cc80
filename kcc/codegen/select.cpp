// Instruction selection: each three-address record becomes a fixed pattern
// of machine records over the scratch registers AX (DX:AX), CX and BX; then
// returns become jumps to the function's "ret" label and indirect operands
// go through BX (ES:BX for far pointers).
#include "kcc/codegen/lowering.h"
#include "kcc/codegen/target.h"
#include "kcc/icode/body_walk.h"
#include "kcc/icode/machine_facts.h"
#include "kcc/parse/context.h"

namespace kcc {

using namespace lower;

namespace {

// Turns three-address records into machine records in three passes over a function. First
// selectList gives each expression record a Selector, which collects the pattern in its own list
// and hands it back to replace the record; lowerReturns then treats the return records, which the
// first pass leaves alone, and last lowerIndirect adds the pointer loads into BX. Within a pattern
// AX, or DX:AX for 4 bytes, usually holds the working value and CX a count or second operand, so
// the order of loads matters: an operand that may sit in AX has to be moved away before AX is
// filled.
bool isImm(const Operand* o) { return o && o->isImmediate(); }
bool isRegD(const Operand* o) { return o && o->isRegisterDirect(); }
uint32_t classOf(const Operand* o) { return registerClassOf(o); }
bool isAR(const Operand* o) { return isRegD(o) && classOf(o) == regclass::Accumulator; }
bool isSiDi(const Operand* o) { return classOf(o) == regclass::Si || classOf(o) == regclass::Di; }

// The same location at the same size (a destination that is also a source).
bool sameAs(const Operand* a, const Operand* b) {
  return a && b && a->sameLocation(b, 1) && a->size() == b->size();
}
// The same storage at any size or offset.
bool overlaps(const Operand* a, const Operand* b) { return a && b && a->sameLocation(b, 2); }

const Type* plain(const Type* t) { return t->withQualifiers(t->qualifiers() & ~(qual::Const | qual::Volatile)); }

// One Selector serves one source record and stamps its line on everything it emits. The caller
// runs a pattern, then calls take, which moves the list out.
class Selector {
 public:
  Selector(int32_t line) : line_(line) {}

  IcodeList take() { return std::move(out_); }

  // Operands are cloned, so callers may pass locals that die at the end of the pattern. The
  // returned reference stays valid while the list grows, because the record lives on the heap, and
  // serves to set further fields. Among these, adjust1 and adjust2 pick a part of the first and
  // second operand: 1 the high byte, 2 the high word.
  MachInstr& mach(uint32_t op, const Operand* a, const Operand* b = nullptr) {
    auto m = std::make_unique<MachInstr>(op, a ? a->clone() : nullptr, b ? b->clone() : nullptr);
    m->line = line_;
    MachInstr& ref = *m;
    out_.push_back(std::move(m));
    return ref;
  }
  void floatOp(uint32_t fop, const Operand* o) {
    auto f = std::make_unique<MachFloat>(fop, o ? o->clone() : nullptr);
    f->line = line_;
    out_.push_back(std::move(f));
  }
  void jump(uint32_t op, IcodeLabel* target, const Operand* a = nullptr, const Operand* b = nullptr) {
    auto j = std::make_unique<MachJump>(op, target, a ? a->clone() : nullptr, b ? b->clone() : nullptr);
    j->line = line_;
    out_.push_back(std::move(j));
  }
  void define(const Operand* temporary) {
    auto def = std::make_unique<IcodeDef>(temporary->symbol());
    def->line = line_;
    out_.push_back(std::move(def));
  }
  void helper(const char* routine, int32_t argSize) {
    auto h = target::helperCall(routine, argSize);
    h->line = line_;
    out_.push_back(std::move(h));
  }
  void special(int32_t code) {
    auto s = std::make_unique<MachSpecial>(code);
    s->line = line_;
    out_.push_back(std::move(s));
  }

  void move(const Operand* d, const Operand* a);
  void expression(IcodeExpr& e);
  void condition(IcodeIf& c);
  void floatingExpression(IcodeExpr& e);

 private:
  void arithmetic(uint32_t op, const Operand* d, const Operand* a, const Operand* b);
  void multiply(uint32_t op, const Operand* d, const Operand* a, const Operand* b);
  void divide(uint32_t op, const Operand* d, const Operand* a, const Operand* b);
  void longMultiplyDivide(uint32_t op, const Operand* d, const Operand* a, const Operand* b);
  void shift(uint32_t op, const Operand* d, const Operand* a, const Operand* b);
  void longShiftByConstant(uint32_t op, int64_t n);
  void longShiftByBytes(bool left, bool arithmetic);
  void shiftWord(uint32_t op, const Operand* word, int32_t adjust, int64_t n);
  void unary(uint32_t op, const Operand* d, const Operand* a);
  void addressOf(const Operand* d, const Operand* a);
  void push(const Operand* a);
  void pushLong(const Operand* a);
  void storeFloat(const Operand* d);

  int32_t line_;
  IcodeList out_;
};

// --- Moves ------------------------------------------------------------------------

void Selector::move(const Operand* d, const Operand* a) {
  int32_t da = d->size(), sa = a->size();
  if (isImm(a)) {
    mach(mop::Mov, d, a);
    return;
  }
  if (isRegD(a) && isRegD(d) && isSiDi(a) && da == 1) {
    // No byte half of SI or DI: the whole word goes to the register class,
    // whose low byte is the value.
    OperandPtr word = reg(classOf(d), a->type);
    mach(mop::Mov, word.get(), a);
    return;
  }
  // A register fits when the other side is a word or the register is AX. SI and DI have no byte
  // half, so a byte on the other side rules them out.
  bool aFits = isRegD(a) && (da == 2 || isAR(a)) && !(isSiDi(a) && da == 1);
  bool dFits = isRegD(d) && (sa == 2 || isAR(d)) && !(isSiDi(d) && sa == 1);
  // Widening happens in AX (or from BX to a word); BX cannot take a 4-byte
  // value from a narrower one.
  if (aFits && da > sa && !isAR(a) && !(classOf(a) == regclass::Index && sa == 1 && da == 2)) aFits = false;
  if (dFits && da > sa && !isAR(d) && !(classOf(d) == regclass::Index && sa == 1 && da == 2)) dFits = false;
  if (aFits || dFits) {
    mach(mop::Mov, d, a);
    return;
  }
  const Operand* failing = isRegD(a) ? a : isRegD(d) ? d : nullptr;
  // A register that did not fit lends AX its type. Between two memory operands AX takes the
  // narrower type: a long stored into an int loads just its low word, and a char stored into an
  // int is loaded as a byte and widened by the second Mov.
  const Type* via = failing ? failing->type : (da < sa ? d->type : a->type);
  OperandPtr ar = reg(regclass::Accumulator, via);
  mach(mop::Mov, ar.get(), a);
  mach(mop::Mov, d, ar.get());
}

// --- Arithmetic -------------------------------------------------------------------

const Type* widestType(const Operand* d, const Operand* a, const Operand* b) {
  const Type* t = a->type;
  if (b && b->size() > a->size() && !a->type->isPointer()) t = b->type;
  if (d && d->size() > a->size() && (!b || d->size() > b->size())) t = d->type;
  return plain(t);
}

void Selector::arithmetic(uint32_t op, const Operand* d, const Operand* a, const Operand* b) {
  // A second operand narrower than the operation ("pointer + unsigned
  // char") is widened first, by its own signedness, into CX: an operation
  // at the narrow size would lose the carry into the high byte.
  OperandPtr widened;
  int32_t width = std::max(d->size(), a->size());
  if (!isImm(b) && b->size() == 1 && width >= 2 && !(sameAs(d, a) && isRegD(a))) {
    const Type* type = b->type->isSignedInteger() ? intType() : unsignedType();
    widened = reg(regclass::Count, type);
    move(widened.get(), b);
    b = widened.get();
  }
  if (sameAs(d, a)) {
    // In place needs an immediate or a register on one side, as the processor has no such
    // operation between two memory operands.
    if (isImm(b) || ((isRegD(a) || isRegD(b)) && d->size() == b->size() && !(isSiDi(b) && d->size() == 1))) {
      mach(op, d, b);
      return;
    }
    // For a pointer b keeps its own type; otherwise it is loaded at the type of a, so that adding
    // an int to a long in memory adds the whole of DX:AX.
    OperandPtr ar = reg(regclass::Accumulator, a->type->isPointer() ? b->type : a->type);
    move(ar.get(), b);
    mach(op, d, ar.get());
    return;
  }
  // Working directly in d overwrites it before b is read, so b must not share its storage: in bx =
  // cx - bx the move would destroy the second operand. A b in AX is excluded as well, because the
  // move may pass through AX.
  if (isRegD(d) && !overlaps(d, b) && d->size() == a->size() && !isAR(b)) {
    move(d, a);
    mach(op, d, b);
    return;
  }
  OperandPtr ar = reg(regclass::Accumulator, widestType(d, a, b));
  move(ar.get(), a);
  mach(op, ar.get(), b);
  move(d, ar.get());
}

void Selector::multiply(uint32_t op, const Operand* d, const Operand* a, const Operand* b) {
  // The smaller operand goes into AX, where the load widens it, so the larger one can often be
  // used where it stands: for char times int, the char is widened and the int is multiplied from
  // memory.
  const Operand* multiplicand = a->size() > b->size() ? b : a;
  const Operand* multiplier = multiplicand == a ? b : a;
  const Type* larger = plain(a->size() >= b->size() ? a->type : b->type);
  // A word times a constant into a word on the 186: "imul reg,r/m,imm"
  // (the low word of the product is the same signed or not).
  if (options().cpu186 && larger->size() == 2 && d->size() <= 2) {
    const Operand* constant = a->isIntConst() ? a : b->isIntConst() ? b : nullptr;
    const Operand* other = constant == a ? b : a;
    if (constant && other->size() == 2 && !other->isImmediate()) {
      OperandPtr ar = reg(regclass::Accumulator, larger);
      const Operand* into = isRegD(d) && d->size() == 2 ? d : ar.get();
      // Only the low 16 bits of the constant matter, so 0xFFFF becomes -1 with the same low word
      // in the product.
      mach(mop::MulImmediate, into, other).immediate =
          static_cast<int16_t>(static_cast<const IntConst*>(constant)->value);
      if (into != d) move(d, ar.get());
      return;
    }
  }
  OperandPtr count;
  // The one-operand multiply takes no immediate, and a multiplier in AX would be lost when AX
  // receives the multiplicand, so both go to CX first.
  if (isImm(multiplier) || isAR(multiplier) || multiplier->size() != larger->size()) {
    count = reg(regclass::Count, larger);
    move(count.get(), multiplier);
    multiplier = count.get();
  }
  OperandPtr ar = reg(regclass::Accumulator, larger);
  move(ar.get(), multiplicand);
  mach(op, ar.get(), multiplier);
  move(d, ar.get());
}

void Selector::divide(uint32_t op, const Operand* d, const Operand* a, const Operand* b) {
  bool isSigned = (op & mop::Signed) != 0;
  const Type* wide = isSigned ? longType() : unsignedLongType();
  const Operand* divisor = b;
  OperandPtr count;
  // The dividend takes all of DX:AX and the instruction accepts no immediate, so such divisors
  // move to CX before AX is filled. A byte divisor is widened too, which keeps the division at 32
  // by 16 bits.
  if (isImm(b) || b->size() < a->size() || isAR(b) || b->size() == 1) {
    const Type* larger = plain(a->size() >= b->size() ? a->type : b->type);
    if (larger->size() < 2) larger = isSigned ? intType() : unsignedType();
    count = reg(regclass::Count, larger);
    move(count.get(), b);
    divisor = count.get();
  }
  OperandPtr ar = reg(regclass::Accumulator, wide);
  // The dividend widened to DX:AX by the signedness of the operation.
  OperandPtr dividend = a->clone();
  if (dividend->isIntConst()) {
    auto* c = static_cast<IntConst*>(dividend.get());
    // Cut to 16 bits and extended again, 0xFFFF becomes -1 for a signed division, filling DX with
    // ones, and 65535 for an unsigned one, leaving DX zero.
    c->value = isSigned ? static_cast<int64_t>(static_cast<int16_t>(c->value)) : static_cast<uint16_t>(c->value);
    c->type = wide;
  } else if (!isImm(a)) {
    dividend->type = a->size() == 1 ? basicType(isSigned ? basic::SChar : basic::UChar)
                                    : (isSigned ? intType() : unsignedType());
  }
  mach(mop::Mov, ar.get(), dividend.get());
  mach(op, ar.get(), divisor);
  if ((op & 0xFFF) != mop::Mod) {
    mach(mop::Mov, d, reg(regclass::Accumulator, d->type).get());
    return;
  }
  // The remainder is the word in DX. A destination of another size takes
  // it through AX, which has the byte half and the widening.
  OperandPtr remainder = reg(regclass::Accumulator, isSigned ? intType() : unsignedType());
  if (d->size() == 2) {
    mach(mop::Mov, d, remainder.get()).adjust2 = 2;
    return;
  }
  mach(mop::Mov, remainder.get(), remainder.get()).adjust2 = 2;
  move(d, remainder.get());
}

void Selector::pushLong(const Operand* a) {
  if (a->isVar() || (isImm(a) && options().cpu186)) {
    mach(mop::Push, nullptr, a);
    return;
  }
  OperandPtr ar = reg(regclass::Accumulator, a->type);
  move(ar.get(), a);
  mach(mop::Push, nullptr, ar.get());
}

void Selector::longMultiplyDivide(uint32_t op, const Operand* d, const Operand* a, const Operand* b) {
  bool isSigned = (op & mop::Signed) != 0;
  uint32_t id = op & 0xFFF;
  // b is pushed first, before a is loaded, since pushLong may itself use DX:AX. Multiplication
  // then takes a in DX:AX and has 4 bytes on the stack; division and remainder push a as well, for
  // 8 bytes. The result comes back in DX:AX.
  pushLong(b);
  OperandPtr ar = reg(regclass::Accumulator, plain(a->type));
  if (id == mop::Mul) {
    move(ar.get(), a);
    helper(isSigned ? target::kIMul4 : target::kMul4, 4);
  } else {
    pushLong(a);
    const char* routine = id == mop::Div ? (isSigned ? target::kIDiv4 : target::kDiv4)
                                         : (isSigned ? target::kIMod4 : target::kMod4);
    helper(routine, 8);
  }
  move(d, ar.get());
}

void Selector::shift(uint32_t op, const Operand* d, const Operand* a, const Operand* b) {
  bool inPlace = sameAs(d, a);
  int32_t size = std::max(d->size(), a->size());
  OperandPtr ar;
  const Operand* value = d;
  // The shift is done at the type of a and only the result is converted to d, so a narrower d does
  // not lose bits that a right shift brings down.
  auto beginViaAR = [&] {
    if (inPlace) return;
    ar = reg(regclass::Accumulator, plain(a->type));
    move(ar.get(), a);
    value = ar.get();
  };
  auto endViaAR = [&] {
    if (!inPlace) move(d, ar.get());
  };
  IntConst one(intType(), 1);
  if (b->isIntConst()) {
    int64_t n = static_cast<const IntConst*>(b)->value;
    // On the 186 one instruction takes any constant count from zero up; on the 8086 counts 2 to 4
    // become repeated single shifts, and others, zero included, go through CL.
    if (size <= 2 && (n == 1 || (options().cpu186 && n >= 0))) {
      beginViaAR();
      mach(op, value, b);
      endViaAR();
      return;
    }
    if (size <= 2 && n >= 2 && n <= 4) {
      beginViaAR();
      for (int64_t k = 0; k < n; ++k) mach(op, value, &one);
      endViaAR();
      return;
    }
    if (size == 4 && n >= 1) {
      OperandPtr wide = reg(regclass::Accumulator, plain(a->type));
      move(wide.get(), a);
      longShiftByConstant(op, n);
      move(d, wide.get());
      return;
    }
  }
  OperandPtr count = reg(regclass::Count, b->isIntConst() ? intType() : plain(b->type));
  if (size <= 2) {
    // The count is read before AX is loaded, since it may be in AX itself.
    move(count.get(), b);
    beginViaAR();
    mach(op, value, count.get());
    endViaAR();
    return;
  }
  move(count.get(), b);
  OperandPtr wide = reg(regclass::Accumulator, plain(a->type));
  move(wide.get(), a);
  uint32_t id = op & 0xFFF;
  // The record works on DX:AX and CX as loaded above: 1 shifts left, 2 unsigned right, 3 signed
  // right.
  special(id == mop::Shl ? 1 : (op & mop::Signed) ? 3 : 2);
  move(d, wide.get());
}

// A word register (adjust 2: the high word of DX:AX) shifted by a constant:
// by an immediate on the 186, else once per bit up to 2 or through CL.
void Selector::shiftWord(uint32_t op, const Operand* word, int32_t adjust, int64_t n) {
  IntConst count(intType(), n);
  IntConst one(intType(), 1);
  if (n == 1 || options().cpu186) {
    mach(op, word, &count).adjust1 = adjust;
  } else if (n == 2) {
    mach(op, word, &one).adjust1 = adjust;
    mach(op, word, &one).adjust1 = adjust;
  } else {
    OperandPtr cl = reg(regclass::Count, intType());
    move(cl.get(), &count);
    mach(op, word, cl.get()).adjust1 = adjust;
  }
}

// DX:AX shifted by a constant count: whole words moved for 16 and more,
// else both words shifted and the bits that cross between them carried
// through a scratch register (CX on the 186, BX on the 8086, where CL may
// hold a count); one bit at a time through the carry when that is shorter.
void Selector::longShiftByConstant(uint32_t op, int64_t n) {
  uint32_t id = op & 0xFFF;
  bool arithmetic = id == mop::Shr && (op & mop::Signed);
  OperandPtr word = reg(regclass::Accumulator, unsignedType());
  OperandPtr signedWord = reg(regclass::Accumulator, intType());
  OperandPtr wide = reg(regclass::Accumulator, arithmetic ? longType() : unsignedLongType());
  auto onWords = [&](uint32_t o, int32_t adjust1, const Operand* b, int32_t adjust2) {
    MachInstr& m = mach(o, word.get(), b);
    m.adjust1 = adjust1;
    m.adjust2 = adjust2;
  };
  if (n >= 32) n = 32;
  if (n >= 16) {
    int64_t rest = n - 16;
    if (id == mop::Shl) {
      // For a count of 20, DX takes AX, AX is cleared and DX is then shifted by the remaining 4.
      onWords(mop::Mov, 2, word.get(), 0);
      onWords(mop::Xor, 0, word.get(), 0);
      if (rest) shiftWord(mop::Shl, word.get(), 2, std::min<int64_t>(rest, 16));
    } else if (!arithmetic) {
      onWords(mop::Mov, 0, word.get(), 2);
      onWords(mop::Xor, 2, word.get(), 2);
      if (rest) shiftWord(mop::Shr, word.get(), 0, std::min<int64_t>(rest, 16));
    } else {
      onWords(mop::Mov, 0, word.get(), 2);
      // Shifting by 15 already fills the word with its sign, so a remainder of 16 adds nothing.
      if (rest) shiftWord(mop::Shr | mop::Signed, signedWord.get(), 0, std::min<int64_t>(rest, 15));
      mach(mop::Mov, wide.get(), signedWord.get());  // cwd
    }
    return;
  }
  if (n == 8) {
    longShiftByBytes(id == mop::Shl, arithmetic);
    return;
  }
  bool on186 = options().cpu186 != 0;
  // A single-bit step on DX:AX takes two instructions, so 2 * n is weighed against the cost of
  // crossing: up to 2 places on the 186 and 3 on the 8086 are done bit by bit.
  int64_t acrossCost = on186 ? 5 : 7;
  IntConst one(intType(), 1);
  if (2 * n <= acrossCost) {
    for (int64_t k = 0; k < n; ++k) mach(op, wide.get(), &one);
    return;
  }
  OperandPtr scratch = reg(on186 ? regclass::Count : regclass::Index, unsignedType());
  uint32_t highShift = arithmetic ? (mop::Shr | mop::Signed) : mop::Shr;
  if (id == mop::Shl) {
    // 0x12345678 shifted left by 4: the scratch keeps 0x5678, DX becomes 0x2340, AX 0x6780, the
    // scratch shifted right by 12 gives 5, and DX ends as 0x2345. The copy must be taken before AX
    // is shifted.
    mach(mop::Mov, scratch.get(), word.get());
    shiftWord(mop::Shl, word.get(), 2, n);
    shiftWord(mop::Shl, word.get(), 0, n);
    shiftWord(mop::Shr, scratch.get(), 0, 16 - n);
    onWords(mop::Or, 2, scratch.get(), 0);
  } else {
    // The mirror image: for 4 places 0x1234 is kept, AX becomes 0x0567 and DX 0x0123, and the kept
    // word shifted left by 12 gives 0x4000, so AX ends as 0x4567. Only the high word may shift
    // arithmetically; AX needs zeros on top for the crossing bits to be or-ed in.
    mach(mop::Mov, scratch.get(), word.get()).adjust2 = 2;
    shiftWord(mop::Shr, word.get(), 0, n);
    shiftWord(highShift, arithmetic ? signedWord.get() : word.get(), 2, n);
    shiftWord(mop::Shl, scratch.get(), 0, 16 - n);
    onWords(mop::Or, 0, scratch.get(), 0);
  }
}

// DX:AX shifted by 8: its bytes moved one place, the byte shifted in
// cleared (or, arithmetic, filled with the sign).
void Selector::longShiftByBytes(bool left, bool arithmetic) {
  const Type* byte = basicType(basic::UChar);
  OperandPtr al = reg(regclass::Accumulator, byte), dl = reg(regclass::Dx, byte);
  struct Part {
    const Operand* reg;
    int32_t adjust;
  };
  const Part parts[4] = {{al.get(), 0}, {al.get(), 1}, {dl.get(), 0}, {dl.get(), 1}};  // al ah dl dh
  auto move = [&](const Part& to, const Part& from) {
    MachInstr& m = mach(mop::Mov, to.reg, from.reg);
    m.adjust1 = to.adjust;
    m.adjust2 = from.adjust;
  };
  auto clear = [&](const Part& p) {
    MachInstr& m = mach(mop::Xor, p.reg, p.reg);
    m.adjust1 = m.adjust2 = p.adjust;
  };
  if (left) {
    // Each byte is read before it is overwritten: DH from DL, DL from AH, AH from AL. 0x12345678
    // becomes 0x34567800. The right shift below runs the other way for the same reason.
    for (int k = 3; k > 0; --k) move(parts[k], parts[k - 1]);
    clear(parts[0]);
    return;
  }
  for (int k = 0; k < 3; ++k) move(parts[k], parts[k + 1]);
  if (!arithmetic) {
    clear(parts[3]);
    return;
  }
  // DH still holds the old top byte, and 7 arithmetic places spread its sign over the byte: 0x80
  // becomes 0xFF.
  OperandPtr dh = reg(regclass::Dx, basicType(basic::SChar));
  shiftWord(mop::Shr | mop::Signed, dh.get(), 1, 7);
}

// Unless d is a itself, the operation runs in a register at the size of a; when d is memory or has
// another size, that register is AX and move converts the result.
void Selector::unary(uint32_t op, const Operand* d, const Operand* a) {
  if (sameAs(d, a)) {
    mach(op, d);
    return;
  }
  if (isRegD(d) && d->size() == a->size()) {
    move(d, a);
    mach(op, d);
    return;
  }
  OperandPtr ar = reg(regclass::Accumulator, plain(a->type));
  move(ar.get(), a);
  mach(op, ar.get());
  move(d, ar.get());
}

void Selector::addressOf(const Operand* d, const Operand* a) {
  if (isImm(a)) {
    mach(mop::Mov, d, a);
    return;
  }
  // lea takes the object as a memory operand.
  OperandPtr object = a->clone();
  // One level up turns the address into the object it points at: level -1 becomes 0, a plain
  // memory reference.
  object->level = static_cast<int8_t>(a->level + 1);
  object->type = a->type->target() ? a->type->target() : a->type;
  object->flags = 0;
  auto lea = [&](const Operand* into) {
    MachInstr& m = mach(mop::Lea, into, object.get());
    m.size2 = 2;
  };
  if (d->size() == 4) {
    OperandPtr wide = reg(regclass::Accumulator, d->type);
    lea(wide.get());
    move(d, wide.get());
    return;
  }
  if (isRegD(d) && regclass::isIndexCapable(classOf(d))) {
    lea(d);
    return;
  }
  // A destination reached through a pointer needs BX for that pointer once lowerIndirect runs, so
  // the address waits in AX instead.
  OperandPtr index = reg(d->level > 0 ? regclass::Accumulator : regclass::Index, d->type);
  lea(index.get());
  move(d, index.get());
}

void Selector::push(const Operand* a) {
  int32_t size = a->size();
  if (isImm(a)) {
    if (options().cpu186 && size <= 2) {
      mach(mop::Push, nullptr, a);
      return;
    }
    OperandPtr ar = reg(regclass::Accumulator, plain(a->type));
    move(ar.get(), a);
    mach(mop::Push, nullptr, ar.get());
    return;
  }
  // The stack takes words, so a byte is widened by its own signedness first.
  if (size == 1) {
    OperandPtr ar = reg(regclass::Accumulator, a->type->isSignedInteger() ? intType() : unsignedType());
    move(ar.get(), a);
    mach(mop::Push, nullptr, ar.get());
    return;
  }
  if (isRegD(a) && classOf(a) != regclass::Accumulator && size == 4 && classOf(a) != regclass::Index) {
    OperandPtr ar = reg(regclass::Accumulator, a->type);
    move(ar.get(), a);
    mach(mop::Push, nullptr, ar.get());
    return;
  }
  mach(mop::Push, nullptr, a);
}

void Selector::expression(IcodeExpr& e) {
  uint32_t op = e.opcode();
  // The low 12 bits name the operation and the rest carries flags such as signedness; multiply,
  // divide and shift get the whole opcode because they need them.
  uint32_t id = op & 0xFFF;
  const Operand* d = e.dest();
  const Operand* a = e.src1();
  const Operand* b = e.src2();
  switch (id) {
    case op::Assign:
      move(d, a);
      return;
    case op::Add:
    case op::Sub:
    case op::And:
    case op::Or:
    case op::Xor:
      // The number goes on into the machine record unchanged, so op and mop must agree on these
      // operations.
      arithmetic(id, d, a, b);
      return;
    case op::Mul:
    case op::Div:
    case op::Mod:
      if (std::max(a->size(), b->size()) >= 4) longMultiplyDivide(op, d, a, b);
      else if (id == op::Mul) multiply(op, d, a, b);
      else divide(op, d, a, b);
      return;
    case op::Shl:
    case op::Shr:
      shift(op, d, a, b);
      return;
    case op::Minus:
    case op::Not:
      unary(id, d, a);
      return;
    case op::AddressOf:
      addressOf(d, a);
      return;
    case op::Push:
      push(a);
      return;
    default:
      report(1000, 8101);
  }
}

// --- Floating point ---------------------------------------------------------------

// Stores the coprocessor's top into the destination; an integer destination
// is stored with truncation, as C converts, by switching the rounding mode
// around the store.
void Selector::storeFloat(const Operand* d) {
  if (d->type->isFloating()) {
    floatOp(fop::StorePop, d);
    return;
  }
  // The control word can be loaded only from memory, hence two temporaries: one for the old word,
  // one for the changed.
  OperandPtr saved = newTemporary(unsignedType());
  OperandPtr chop = newTemporary(unsignedType());
  define(saved.get());
  define(chop.get());
  floatOp(fop::StoreControl, saved.get());
  OperandPtr ar = reg(regclass::Accumulator, unsignedType());
  mach(mop::Mov, ar.get(), saved.get());
  IntConst mode(unsignedType(), 0x0C00);
  // The or sets the two rounding bits and leaves the other control bits as they were saved.
  mach(mop::Or, ar.get(), &mode);
  mach(mop::Mov, chop.get(), ar.get());
  floatOp(fop::LoadControl, chop.get());
  floatOp(fop::StorePop, d);
  floatOp(fop::LoadControl, saved.get());
}

void Selector::floatingExpression(IcodeExpr& e) {
  uint32_t id = e.opcode(true);
  const Operand* d = e.dest();
  const Operand* a = e.src1();
  const Operand* b = e.src2();
  switch (id) {
    case op::Assign:
      floatOp(fop::Load, a);
      storeFloat(d);
      return;
    case op::Add:
    case op::Sub:
    case op::Mul:
    case op::Div:
      floatOp(fop::Load, a);
      floatOp(id, b);
      storeFloat(d);
      return;
    case op::Minus:
      floatOp(fop::LoadZero, nullptr);
      floatOp(fop::Sub, a);
      storeFloat(d);
      return;
    case op::Push:
      push(a);
      return;
    default:
      report(1000, 8102);
  }
}

}  // namespace

// The comparison sets the parity flag when an operand is NaN. With kParityTaken that case jumps to
// the target as well, with kParitySkips it passes over the ordinary jump to a label behind it, and
// otherwise one jump is enough.
void lower::floatJump(IcodeList& out, const target::FloatTest& t, IcodeLabel* to, int32_t line) {
  auto jumpTo = [&](uint32_t id, IcodeLabel* label) { out.push_back(at(std::make_unique<MachJump>(id, label), line)); };
  if (t.parity == target::FloatTest::kParityTaken) jumpTo(mop::JumpParity, to);
  if (t.parity != target::FloatTest::kParitySkips) {
    jumpTo(t.jump, to);
    return;
  }
  auto skip = std::make_unique<IcodeLabel>("nan", 0);
  jumpTo(mop::JumpParity, skip.get());
  jumpTo(t.jump, to);
  out.push_back(at(std::move(skip), line));
}

namespace {

void Selector::condition(IcodeIf& c) {
  uint32_t op = c.opcode();
  if (!op::isComparison(static_cast<uint16_t>(op))) {
    report(1000, 8103);
    return;
  }
  if (c.isFloat()) {
    target::FloatTest t = target::floatTest(op, c.unordered);
    // With omitCmp the flags are taken as already set by an earlier record, so only the jumps are
    // made.
    if (!c.omitCmp) {
      floatOp(fop::Load, t.swap ? c.src2() : c.src1());
      floatOp(fop::ComparePop, t.swap ? c.src1() : c.src2());
      OperandPtr status = newTemporary(unsignedType());
      define(status.get());
      floatOp(fop::StatusToFlags, status.get());
    }
    floatJump(out_, t, c.target, line_);
    return;
  }
  if (c.omitCmp) {
    jump(op, c.target);
    return;
  }
  const Operand* a = c.src1();
  const Operand* b = c.src2();
  // A comparison takes its immediate second. 5 < x becomes x > 5, while the flag bits above the
  // low 12 are kept.
  if (isImm(a) && !isImm(b)) {
    std::swap(a, b);
    op = (op & ~0xFFFu) | optable::swapped(static_cast<uint16_t>(op));
  }
  OperandPtr ar;
  if (isImm(a)) {
    ar = reg(regclass::Accumulator, plain(a->type));
    move(ar.get(), a);
    a = ar.get();
  } else if (!isImm(b) && ((isMemoryOperand(a) && isMemoryOperand(b)) || a->size() != b->size() ||
                           (isSiDi(a) && b->size() == 1) || (isSiDi(b) && a->size() == 1))) {
    // AX takes the narrower side and widens it to the other's type, so that the comparison covers
    // the full larger size.
    bool first = a->size() <= b->size();
    const Operand* narrower = first ? a : b;
    const Operand* larger = first ? b : a;
    ar = reg(regclass::Accumulator, plain(larger->type));
    move(ar.get(), narrower);
    (first ? a : b) = ar.get();
  }
  jump(op, c.target, a, b);
}

// --- Per function -------------------------------------------------------------------

bool isFloatRecord(const Icode& r) {
  if (!r.isFloat()) return false;
  if (r.isMove() && r.dest() && r.src1()) {
    const Type* d = r.dest()->type;
    const Type* s = r.src1()->type;
    if (d->isFloating() && s->isFloating() && d->basicCode() == s->basicCode() && d->size() <= 4) return false;
  }
  return true;
}

void selectList(IcodeList& list) {
  rewriteList(list, [](IcodeList& kept, IcodePtr& current, IcodeList&, size_t) {
    Icode& r = *current;
    if (!r.isExpr() || r.opcode(true) == op::Return) return true;
    Selector s(r.line);
    if (r.isIf()) s.condition(static_cast<IcodeIf&>(r));
    else if (isFloatRecord(r)) s.floatingExpression(static_cast<IcodeExpr&>(r));
    else s.expression(static_cast<IcodeExpr&>(r));
    appendRecords(kept, s.take());
    return false;
  });
}

// Return markers: the value into the accumulator, then a jump to the
// function's "ret" label.
void lowerReturns(IcodeFunc& function, OptimizerContext& context) {
  // The label is created at the first return record, shared by the others, and owned by
  // function.items once appended at the end; a function with no return records gets none.
  IcodeLabel* ret = nullptr;
  forEachList(function.items, [&](IcodeList& list) {
    rewriteList(list, [&](IcodeList& kept, IcodePtr& current, IcodeList&, size_t) {
      Icode& r = *current;
      if (!r.isExpr() || r.isIf() || r.opcode(true) != op::Return) return true;
      if (!ret) ret = new IcodeLabel("ret", 0);
      Selector s(r.line);
      if (const Operand* value = r.src1()) {
        OperandPtr ar = reg(regclass::Accumulator, value->type);
        s.move(ar.get(), value);
      }
      IcodeList sequence = s.take();
      auto jump = std::make_unique<IcodeGoto>(ret);
      jump->line = r.line;
      sequence.push_back(std::move(jump));
      appendRecords(kept, std::move(sequence));
      return false;
    });
  });
  if (!ret) return;
  ret->line = function.items.empty() ? function.line : function.items.back()->line;
  function.items.push_back(IcodePtr(ret));
  context.returnLabel = ret;
}

// Indirect operands: the pointer into BX (ES:BX when far), the operand
// through it.
void lowerIndirect(IcodeList& body) {
  forEachList(body, [](IcodeList& list) {
    rewriteList(list, [](IcodeList& kept, IcodePtr& current, IcodeList&, size_t) {
      Icode& r = *current;
      if (!r.isMach() && !r.isMachFloat()) return true;
      int loads = 0;
      for (OperandPtr* slot : operandSlots(r)) {
        Operand* o = slot->get();
        if (!o || o->level != 1 || o->isReg() || !o->isVar()) continue;
        const Type* pointerType = pointerTypeOf(o);
        bool far = pointerType->size() == 4;
        OperandPtr pointer = o->clone();
        pointer->level = 0;
        pointer->type = pointerType;
        pointer->flags = 0;
        auto through = std::make_unique<RegOperand>(withDistance(o->type, far), regclass::Index);
        through->level = 1;
        through->flags = o->flags & ~opflag::FloatPrepared;
        auto load = std::make_unique<MachInstr>(mop::Mov, reg(regclass::Index, pointerType), std::move(pointer));
        load->line = r.line;
        *slot = std::move(through);
        kept.push_back(std::move(load));
        // BX holds a single pointer, and a second load would overwrite the first, so two indirect
        // operands in one record are reported as an error.
        if (++loads > 1) report(1000, 8104);
      }
      return true;
    });
  });
}

}  // namespace

void selectInstructions(IcodeFunc& function, OptimizerContext& context) {
  forEachList(function.items, [](IcodeList& list) { selectList(list); });
  lowerReturns(function, context);
  // This has to come last: lowerReturns can emit a Mov from an indirect value, as for return *p,
  // and its pointer still needs loading.
  lowerIndirect(function.items);
}

}  // namespace kcc
