// 8-byte integers (long long and unsigned long long). No register holds
// one, so every record with such an operand is lowered here, before the
// other preparation steps, into word-sized machine records through AX, the
// operands' words at displacements 0, 2, 4 and 6: add and adc, sub and sbb,
// word moves, compares as chains of word compares (the high word signed or
// unsigned, the others unsigned), shifts by a constant as word moves and
// rotates through the carry. Multiplication, division, remainder, shifts by
// a variable count and the conversions from and to floating point call
// runtime helpers, which take their operands by value (pushed last to
// first, like C arguments) and store the result through the DGROUP offset
// pushed last. With the coprocessor, signed values are converted by the
// coprocessor itself (fild and fistp take 8-byte integers).
#include "kcc/codegen/lowering.h"
#include "kcc/codegen/target.h"
#include "kcc/icode/body_walk.h"
#include "kcc/icode/machine_facts.h"
#include "kcc/icode/semantics.h"
#include "kcc/parse/context.h"

namespace kcc {

using namespace lower;

namespace {

constexpr int kWords = 4;

bool isWide(const Operand* o) { return o && isLongLong(o->type); }

// An operand the word patterns can read and write word by word.
bool isWideMemory(const Operand* o) { return isWide(o) && isMemoryOperand(o); }

// The same location, whole (a destination that is also a source).
bool sameWhole(const Operand* a, const Operand* b) { return a && b && a->sameLocation(b, 1) && a->size() == b->size(); }

uint64_t constantBits(const Operand* o) { return static_cast<uint64_t>(static_cast<const IntConst*>(o)->value); }

const Type* unitType(int32_t size) { return size == 1 ? basicType(basic::UChar) : unsignedType(); }

// One word (or byte) of an operand for a machine record: the operand
// viewed as an unsigned int (char) at the displacement of the word, or a
// constant of its own for a word of a constant.
struct Part {
  OperandPtr operand;
  int32_t adjust = 0;
  int32_t size = 2;

  Part() = default;
  Part(OperandPtr o, int32_t adjust, int32_t size) : operand(std::move(o)), adjust(adjust), size(size) {}
  Part(const Part& p) : operand(p.operand ? p.operand->clone() : nullptr), adjust(p.adjust), size(p.size) {}
  Part& operator=(const Part& p) {
    if (this != &p) {
      operand = p.operand ? p.operand->clone() : nullptr;
      adjust = p.adjust;
      size = p.size;
    }
    return *this;
  }
  const Operand* get() const { return operand.get(); }
  bool isConstant() const { return operand->isIntConst(); }
  uint64_t value() const { return constantBits(operand.get()); }
  bool isMemory() const { return isMemoryOperand(operand.get()); }
};

Part constantPart(uint64_t value, int32_t size = 2) {
  uint64_t mask = size == 1 ? 0xFF : 0xFFFF;
  return Part(std::make_unique<IntConst>(unitType(size), static_cast<int64_t>(value & mask)), 0, size);
}

// Word k (0 the lowest) of an operand; its low byte when size is 1.
Part word(const Operand* o, int k, int32_t size = 2) {
  if (o->isIntConst()) return constantPart(constantBits(o) >> (16 * k), size);
  if (!o->isLocation()) report(1000, 8701);
  OperandPtr view = o->clone();
  view->type = unitType(size)->withQualifiers(o->type->qualifiers() & qual::Distance);
  view->flags &= static_cast<uint8_t>(~opflag::ByteResult);
  return Part(std::move(view), 2 * k, size);
}

// The whole operand at its own size.
Part whole(const Operand* o) { return Part(o->clone(), 0, o->size()); }

Part ax() { return Part(reg(regclass::Accumulator, unsignedType()), 0, 2); }
Part dx() { return Part(reg(regclass::Accumulator, unsignedType()), 2, 2); }
Part al() { return Part(reg(regclass::Accumulator, unitType(1)), 0, 1); }
// The accumulator typed for a widening move (AX as int or unsigned, DX:AX
// as long or a far pointer).
Part accumulatorAs(const Type* type) { return Part(reg(regclass::Accumulator, type), 0, type->size()); }

class Lowering {
 public:
  explicit Lowering(int32_t line) : line_(line) {}
  IcodeList take() { return std::move(out_); }

  void expression(IcodeExpr& e);
  void condition(IcodeIf& c);
  // A move between an 8-byte integer and a floating type; false when the
  // coprocessor converts it as it stands.
  bool floatConversion(IcodeExpr& e);

 private:
  MachInstr& mach(uint32_t op, const Part& a);
  MachInstr& mach(uint32_t op, const Part& a, const Part& b);
  void pushPart(const Part& a);
  void move(const Part& d, const Part& a, uint32_t flags = 0);
  void compareJump(uint32_t op, IcodeLabel* target, const Part& a, const Part& b);
  void jump(uint32_t op, IcodeLabel* target) { emit(std::make_unique<MachJump>(op, target)); }
  void emit(IcodePtr r) {
    r->line = line_;
    out_.push_back(std::move(r));
  }

  void assign(const Operand* d, const Operand* a);
  void widen(const Operand* d, const Operand* a);
  void narrow(const Operand* d, const Operand* a);
  void additive(uint32_t op, const Operand* d, const Operand* a, const Operand* b);
  void bitwise(uint32_t id, const Operand* d, const Operand* a, const Operand* b);
  void complement(const Operand* d, const Operand* a);
  void shift(uint32_t op, const Operand* d, const Operand* a, const Operand* b);
  bool shiftInline(uint32_t op, const Operand* d, const Operand* a, int n);
  void shiftWord(uint32_t op, const Part& p, int n);
  void pushValue(const Operand* a);
  void pushAddress(const Operand* object);
  void helperCall(const char* routine, const Operand* d, std::initializer_list<const Operand*> arguments);
  bool chainIfZero(uint32_t op, IcodeLabel* target, const Operand* a);

  // Whether a word pattern can write the destination directly: an 8-byte
  // one in memory, or a narrower one in memory of whole words (of which it
  // takes the low words).
  static bool writableByWords(const Operand* d) {
    return isWideMemory(d) || (!isWide(d) && isMemoryOperand(d) && (d->size() == 2 || d->size() == 4));
  }
  // Runs f(d) when the words can be written directly, else f(t) with an
  // 8-byte temporary t that is then moved into d.
  template <typename F>
  void intoWords(const Operand* d, F&& f);

  int32_t line_;
  IcodeList out_;
};

MachInstr& Lowering::mach(uint32_t op, const Part& a) {
  auto m = std::make_unique<MachInstr>(op, a.operand->clone());
  m->size1 = a.size;
  m->adjust1 = a.adjust;
  MachInstr& ref = *m;
  emit(std::move(m));
  return ref;
}

MachInstr& Lowering::mach(uint32_t op, const Part& a, const Part& b) {
  MachInstr& m = mach(op, a);
  m.operand2 = b.operand->clone();
  m.size2 = b.size;
  m.adjust2 = b.adjust;
  return m;
}

void Lowering::pushPart(const Part& a) {
  auto m = std::make_unique<MachInstr>(mop::Push, nullptr, a.operand->clone());
  m->size2 = a.size;
  m->adjust2 = a.adjust;
  emit(std::move(m));
}

// A word move; memory to memory goes through AX.
void Lowering::move(const Part& d, const Part& a, uint32_t flags) {
  if (d.get()->sameLocation(a.get(), 1) && d.adjust == a.adjust && d.size == a.size) return;
  if (d.isMemory() && a.isMemory()) {
    Part via = a.size == 1 ? al() : ax();
    mach(mop::Mov | flags, via, a);
    mach(mop::Mov | flags, d, via);
    return;
  }
  mach(mop::Mov | flags, d, a);
}

// A compare of two words and a conditional jump; a memory word is compared
// with a memory word through AX.
void Lowering::compareJump(uint32_t op, IcodeLabel* target, const Part& a, const Part& b) {
  Part right = b;
  if (a.isMemory() && b.isMemory()) {
    right = ax();
    mach(mop::Mov, right, b);
  }
  auto j = std::make_unique<MachJump>(op, target, a.operand->clone(), right.operand->clone());
  j->size1 = a.size, j->adjust1 = a.adjust;
  j->size2 = right.size, j->adjust2 = right.adjust;
  emit(std::move(j));
}

template <typename F>
void Lowering::intoWords(const Operand* d, F&& f) {
  if (writableByWords(d)) {
    f(d);
    return;
  }
  OperandPtr t = newTemporary(isWide(d) ? d->type : longLongType());
  f(t.get());
  assign(d, t.get());
}

// --- Moves between integer sizes -------------------------------------------------------

void Lowering::assign(const Operand* d, const Operand* a) {
  if (isWide(d) && isWide(a)) {
    if (sameWhole(d, a)) return;
    if (!isWideMemory(d)) report(1000, 8702);
    for (int k = 0; k < kWords; ++k) move(word(d, k), word(a, k));
    return;
  }
  if (isWide(d)) widen(d, a);
  else narrow(d, a);
}

// An integer or pointer of at most 4 bytes into 8 bytes, extended by its
// signedness; a near pointer is made the far pointer of its object first,
// as for a long.
void Lowering::widen(const Operand* d, const Operand* a) {
  if (!isWideMemory(d)) {
    report(1000, 8703);
    return;
  }
  if (a->isIntConst()) {
    IntConst c(d->type, normalizeValue(static_cast<const IntConst*>(a)->value, a->type));
    assign(d, &c);
    return;
  }
  bool isPointer = a->type->isPointer();
  bool isSigned = a->type->isSignedInteger() && !isPointer;
  int32_t size = a->size();
  int low;  // the words stored from the value itself
  if (size == 4 || isPointer) {
    Part source = whole(a);
    if (a->isVar() && a->level == -1 && !a->symbol()->isStatic()) {
      // The address of an automatic object, computed by lea.
      OperandPtr object = a->clone();
      object->level = 0;
      object->type = a->type->target();
      object->symbol()->flags |= symflag::AddressTaken;
      source = accumulatorAs(a->type);
      mach(mop::Lea, source, Part(std::move(object), 0, 2)).size2 = 2;
    }
    Part wide = accumulatorAs(size == 4 ? a->type : unsignedLongType());
    mach(mop::Mov, wide, source);
    mach(mop::Mov, word(d, 0), ax());
    mach(mop::Mov, word(d, 1), dx());
    if (isSigned) mach(mop::Mov, ax(), dx());
    low = 2;
  } else {
    mach(mop::Mov, accumulatorAs(isSigned ? intType() : unsignedType()), whole(a));
    mach(mop::Mov, word(d, 0), ax());
    low = 1;
  }
  if (!isSigned) {
    for (int k = low; k < kWords; ++k) mach(mop::Mov, word(d, k), constantPart(0));
    return;
  }
  // cwd: AX as an int moved into DX:AX as a long.
  mach(mop::Mov, accumulatorAs(longType()), accumulatorAs(intType()));
  for (int k = low; k < kWords; ++k) mach(mop::Mov, word(d, k), dx());
}

// The low bytes of an 8-byte value into a narrower integer or pointer.
void Lowering::narrow(const Operand* d, const Operand* a) {
  int32_t size = d->size();
  if (a->isIntConst()) {
    IntConst c(d->type, normalizeValue(static_cast<const IntConst*>(a)->value, d->type));
    if (size == 4 && isMemoryOperand(d)) {
      for (int k = 0; k < 2; ++k) mach(mop::Mov, word(d, k), word(a, k));
    } else {
      mach(mop::Mov, whole(d), whole(&c));
    }
    return;
  }
  if (d->isRegisterDirect()) {
    // A register takes the words straight from memory (DX as the high word
    // of DX:AX).
    if (size == 1) {
      mach(mop::Mov, whole(d), word(a, 0, 1));
      return;
    }
    for (int k = 0; k < size / 2; ++k) mach(mop::Mov, word(d, k), word(a, k));
    return;
  }
  if (size == 1) {
    move(whole(d), word(a, 0, 1));
    return;
  }
  for (int k = 0; k < size / 2; ++k) move(word(d, k), word(a, k));
}

// --- Arithmetic -----------------------------------------------------------------------------

// d = a + b or a - b: add (sub) on the lowest word, adc (sbb) on the words
// above it, each in place or through AX. A narrower destination gets its
// low words, which depend on the low words of the operands only.
void Lowering::additive(uint32_t op, const Operand* d, const Operand* a, const Operand* b) {
  if (!writableByWords(d)) {
    intoWords(d, [&](const Operand* t) { additive(op, t, a, b); });
    return;
  }
  uint32_t id = op & op::IdMask;
  uint32_t carry = id == op::Add ? mop::Adc : mop::Sbb;
  int words = isWide(d) ? kWords : d->size() / 2;
  if (id == op::Add && sameWhole(d, b) && !sameWhole(d, a)) std::swap(a, b);
  bool inPlace = sameWhole(d, a);
  // The low words of a constant that are zero add nothing and carry nothing.
  int first = 0;
  if (b->isIntConst())
    while (first < words && word(b, first).value() == 0) ++first;
  for (int k = 0; k < first; ++k)
    if (!inPlace) move(word(d, k), word(a, k));
  for (int k = first; k < words; ++k) {
    // The flags of every record after the first word of the chain are read
    // by the next word, or come from the one before.
    bool chained = words - first > 1;
    uint32_t keep = (k > first && chained) ? mop::KeepFlags : 0;
    uint32_t m = (k == first ? id : carry) | (chained ? mop::KeepFlags : 0);
    Part bk = word(b, k);
    if (inPlace) {
      if (bk.isMemory()) {
        mach(mop::Mov | keep, ax(), bk);
        mach(m, word(d, k), ax());
      } else {
        mach(m, word(d, k), bk);
      }
      continue;
    }
    mach(mop::Mov | keep, ax(), word(a, k));
    mach(m, ax(), bk);
    move(word(d, k), ax(), keep);
  }
}

// d = a & b, a | b, a ^ b word by word; constant words that keep or set the
// word become moves, an exclusive or with all ones a not.
void Lowering::bitwise(uint32_t id, const Operand* d, const Operand* a, const Operand* b) {
  if (!writableByWords(d)) {
    intoWords(d, [&](const Operand* t) { bitwise(id, t, a, b); });
    return;
  }
  int words = isWide(d) ? kWords : d->size() / 2;
  if (sameWhole(d, b) && !sameWhole(d, a)) std::swap(a, b);
  bool inPlace = sameWhole(d, a);
  for (int k = 0; k < words; ++k) {
    Part dk = word(d, k), ak = word(a, k), bk = word(b, k);
    if (bk.isConstant()) {
      uint64_t v = bk.value();
      bool keeps = (id == op::And && v == 0xFFFF) || (id != op::And && v == 0);
      bool sets = (id == op::And && v == 0) || (id == op::Or && v == 0xFFFF);
      if (keeps) {
        if (!inPlace) move(dk, ak);
        continue;
      }
      if (sets) {
        mach(mop::Mov, dk, bk);
        continue;
      }
      if (id == op::Xor && v == 0xFFFF) {
        if (inPlace) {
          mach(mop::Not, dk);
        } else {
          mach(mop::Mov, ax(), ak);
          mach(mop::Not, ax());
          mach(mop::Mov, dk, ax());
        }
        continue;
      }
    }
    if (inPlace) {
      if (bk.isMemory()) {
        mach(mop::Mov, ax(), bk);
        mach(id, dk, ax());
      } else {
        mach(id, dk, bk);
      }
      continue;
    }
    mach(mop::Mov, ax(), ak);
    mach(id, ax(), bk);
    mach(mop::Mov, dk, ax());
  }
}

void Lowering::complement(const Operand* d, const Operand* a) {
  if (!writableByWords(d)) {
    intoWords(d, [&](const Operand* t) { complement(t, a); });
    return;
  }
  int words = isWide(d) ? kWords : d->size() / 2;
  bool inPlace = sameWhole(d, a);
  for (int k = 0; k < words; ++k) {
    if (inPlace) {
      mach(mop::Not, word(d, k));
      continue;
    }
    mach(mop::Mov, ax(), word(a, k));
    mach(mop::Not, ax());
    mach(mop::Mov, word(d, k), ax());
  }
}

// --- Shifts ------------------------------------------------------------------------------------

void Lowering::shift(uint32_t op, const Operand* d, const Operand* a, const Operand* b) {
  if (b->isIntConst() && shiftInline(op, d, a, static_cast<int>(constantBits(b) & 63))) return;
  const char* routine = (op & op::IdMask) == op::Shl ? target::kShl8 : (op & op::SignedBit) ? target::kSar8 : target::kShr8;
  OperandPtr count = b->clone();
  if (count->isIntConst()) {
    count->type = intType();
    static_cast<IntConst*>(count.get())->value = static_cast<int64_t>(constantBits(b) & 63);
  }
  helperCall(routine, d, {a, count.get()});
}

// A shift of one word by n bits: by CL on the 8086 for more than one.
void Lowering::shiftWord(uint32_t op, const Part& p, int n) {
  if (n == 1 || options().cpu186) {
    mach(op, p, constantPart(static_cast<uint64_t>(n)));
    return;
  }
  Part cx(reg(regclass::Count, intType()), 0, 2);
  mach(mop::Mov, cx, constantPart(static_cast<uint64_t>(n)));
  mach(op, p, cx);
}

// A shift by a constant: whole words by moves, the rest bit by bit through
// the carry on the words that can be non-zero, or on the one word left by
// an ordinary shift. Longer bit loops are left to the helper.
bool Lowering::shiftInline(uint32_t op, const Operand* d, const Operand* a, int n) {
  int q = n / 16, r = n % 16;
  int live = kWords - q;
  if (r != 0 && live > 1 && r * live > 8) return false;
  if (!isWideMemory(d)) {
    OperandPtr t = newTemporary(a->type->withQualifiers(0));
    shiftInline(op, t.get(), a, n);
    assign(d, t.get());
    return true;
  }
  bool inPlace = sameWhole(d, a);
  uint32_t id = op & op::IdMask;
  if (id == op::Shl) {
    if (!inPlace || q > 0) {
      // Downwards, so that an in-place move reads each word before it is
      // overwritten.
      for (int k = kWords - 1; k >= q; --k) move(word(d, k), word(a, k - q));
      for (int k = q - 1; k >= 0; --k) mach(mop::Mov, word(d, k), constantPart(0));
    }
    if (r == 0) return true;
    if (live == 1) {
      shiftWord(mop::Shl, word(d, kWords - 1), r);
      return true;
    }
    for (int bit = 0; bit < r; ++bit) {
      mach(mop::Shl | mop::KeepFlags, word(d, q), constantPart(1));
      for (int k = q + 1; k < kWords; ++k) mach(mop::Rcl | mop::KeepFlags, word(d, k), constantPart(1));
    }
    return true;
  }
  bool isSigned = (op & op::SignedBit) != 0;
  if (!inPlace || q > 0) {
    // The fill above the moved words: zero, or the sign in DX.
    if (q > 0 && isSigned) {
      mach(mop::Mov, ax(), word(a, kWords - 1));
      mach(mop::Mov, accumulatorAs(longType()), accumulatorAs(intType()));
    }
    for (int k = 0; k < live; ++k) move(word(d, k), word(a, k + q));
    for (int k = live; k < kWords; ++k) mach(mop::Mov, word(d, k), isSigned ? dx() : constantPart(0));
  }
  if (r == 0) return true;
  uint32_t top = mop::Shr | (isSigned ? mop::Signed : 0);
  if (live == 1) {
    shiftWord(top, word(d, 0), r);
    return true;
  }
  for (int bit = 0; bit < r; ++bit) {
    mach(top | mop::KeepFlags, word(d, live - 1), constantPart(1));
    for (int k = live - 2; k >= 0; --k) mach(mop::Rcr | mop::KeepFlags, word(d, k), constantPart(1));
  }
  return true;
}

// --- Pushes and helper calls ----------------------------------------------------------------

// A value pushed as it is in memory, its words from the highest down (an
// odd byte widened), or a constant word by word.
void Lowering::pushValue(const Operand* a) {
  if (a->isIntConst()) {
    int32_t words = std::max(1, a->size() / 2);
    for (int k = words - 1; k >= 0; --k) {
      Part c = word(a, k);
      if (options().cpu186) {
        pushPart(c);
      } else {
        mach(mop::Mov, ax(), c);
        pushPart(ax());
      }
    }
    return;
  }
  if (a->size() == 1) {
    mach(mop::Mov, accumulatorAs(a->type->isSignedInteger() ? intType() : unsignedType()), whole(a));
    pushPart(ax());
    return;
  }
  pushPart(whole(a));
}

// The near address of a variable in DGROUP.
void Lowering::pushAddress(const Operand* object) {
  const Type* pointer = pointerTo(withDistance(object->type, false));
  OperandPtr address = object->clone();
  address->level = -1;
  address->type = pointer;
  address->flags = 0;
  object->symbol()->flags |= symflag::AddressTaken;
  Part into = accumulatorAs(pointer);
  if (object->symbol()->isStatic()) {
    if (options().cpu186) {
      pushPart(Part(std::move(address), 0, 2));
      return;
    }
    mach(mop::Mov, into, Part(std::move(address), 0, 2));
  } else {
    OperandPtr target = object->clone();
    target->flags = 0;
    mach(mop::Lea, into, Part(std::move(target), 0, 2));
  }
  pushPart(ax());
}

// A helper call: the arguments pushed last to first, then the address of
// the result, which is the destination itself when it is a near variable of
// the result's type, else a temporary moved into the destination.
void Lowering::helperCall(const char* routine, const Operand* d, std::initializer_list<const Operand*> arguments) {
  int32_t bytes = 2;
  for (auto it = arguments.end(); it != arguments.begin();) {
    const Operand* argument = *--it;
    pushValue(argument);
    bytes += (std::max(argument->size(), 2) + 1) & ~1;
  }
  const Type* resultType = d->type->isFloating() ? d->type : (isWide(d) ? d->type : longLongType());
  bool direct = d->isVar() && d->level == 0 && !liesInFarSegment(d->symbol()) && !d->isBitField() &&
                d->size() == resultType->size() && d->type->isFloating() == resultType->isFloating();
  OperandPtr result = direct ? d->clone() : newTemporary(resultType->withQualifiers(0));
  pushAddress(result.get());
  emit(target::helperCall(routine, bytes));
  if (direct) return;
  if (resultType->isFloating()) {
    emit(std::make_unique<IcodeExpr>(op::Assign, d, result.get()));
    return;
  }
  assign(d, result.get());
}

// --- Records ------------------------------------------------------------------------------------

void Lowering::expression(IcodeExpr& e) {
  uint32_t op = e.opcode();
  const Operand* d = e.dest();
  const Operand* a = e.src1();
  const Operand* b = e.src2();
  switch (op & op::IdMask) {
    case op::Assign:
      assign(d, a);
      return;
    case op::Add:
    case op::Sub:
      additive(op, d, a, b);
      return;
    case op::And:
    case op::Or:
    case op::Xor:
      bitwise(op & op::IdMask, d, a, b);
      return;
    case op::Not:
      complement(d, a);
      return;
    case op::Minus: {
      // 0 - a.
      IntConst zero(a->type, 0);
      additive(op::Sub, d, &zero, a);
      return;
    }
    case op::Mul:
      helperCall(target::kMul8, d, {a, b});
      return;
    case op::Div:
      helperCall((op & op::SignedBit) ? target::kIDiv8 : target::kDiv8, d, {a, b});
      return;
    case op::Mod:
      helperCall((op & op::SignedBit) ? target::kIMod8 : target::kMod8, d, {a, b});
      return;
    case op::Shl:
    case op::Shr:
      shift(op, d, a, b);
      return;
    case op::Push:
      pushValue(a);
      return;
    default:
      report(1000, 8705);
  }
}

// The comparison of two 8-byte constants, signed when the id says so.
bool compareConstants(uint32_t op, uint64_t a, uint64_t b) {
  bool isSigned = (op & op::SignedBit) != 0;
  auto sa = static_cast<int64_t>(a), sb = static_cast<int64_t>(b);
  switch (op & op::IdMask) {
    case op::Eq: return a == b;
    case op::Ne: return a != b;
    case op::Lt: return isSigned ? sa < sb : a < b;
    case op::Le: return isSigned ? sa <= sb : a <= b;
    case op::Gt: return isSigned ? sa > sb : a > b;
    default: return isSigned ? sa >= sb : a >= b;
  }
}

// x == 0 and x != 0 by or-ing the words; x < 0 and x >= 0 by the sign of the
// high word.
bool Lowering::chainIfZero(uint32_t op, IcodeLabel* target, const Operand* a) {
  uint32_t id = op & op::IdMask;
  if (id == op::Eq || id == op::Ne) {
    mach(mop::Mov, ax(), word(a, 0));
    for (int k = 1; k < kWords; ++k) mach(mop::Or | (k + 1 == kWords ? mop::KeepFlags : 0), ax(), word(a, k));
    jump(id, target);
    return true;
  }
  if ((op & op::SignedBit) && (id == op::Lt || id == op::Ge)) {
    compareJump(op, target, word(a, kWords - 1), constantPart(0));
    return true;
  }
  return false;
}

void Lowering::condition(IcodeIf& c) {
  uint32_t op = c.opcode();
  const Operand* a = c.src1();
  const Operand* b = c.src2();
  if (a->isIntConst() && !b->isIntConst()) {
    std::swap(a, b);
    op = (op & ~static_cast<uint32_t>(op::IdMask)) | optable::swapped(static_cast<uint16_t>(op));
  }
  uint32_t id = op & op::IdMask;
  uint32_t sign = op & op::SignedBit;
  if (a->isIntConst()) {
    // Two constants (forwarded into the compare): decided here.
    if (compareConstants(op, constantBits(a), constantBits(b))) emit(std::make_unique<IcodeGoto>(c.target));
    return;
  }
  if (b->isIntConst() && constantBits(b) == 0 && chainIfZero(op, c.target, a)) return;
  // Compares of the words from the high one down (from the low one up for
  // equality); cnt is where the chain knows the answer is no.
  if (id == op::Ne) {
    for (int k = 0; k < kWords; ++k) compareJump(op::Ne, c.target, word(a, k), word(b, k));
    return;
  }
  auto* cnt = new IcodeLabel("cnt", 0);
  if (id == op::Eq) {
    for (int k = 0; k + 1 < kWords; ++k) compareJump(op::Ne, cnt, word(a, k), word(b, k));
    compareJump(op::Eq, c.target, word(a, kWords - 1), word(b, kWords - 1));
  } else {
    uint32_t strict = id == op::Le ? op::Lt : id == op::Ge ? op::Gt : id;
    uint32_t opposite = strict == op::Lt ? op::Gt : op::Lt;
    for (int k = kWords - 1; k > 0; --k) {
      uint32_t s = k == kWords - 1 ? sign : 0;
      compareJump(strict | s, c.target, word(a, k), word(b, k));
      jump(opposite | s, cnt);
    }
    compareJump(id, c.target, word(a, 0), word(b, 0));
  }
  emit(IcodePtr(cnt));
}

bool Lowering::floatConversion(IcodeExpr& e) {
  const Operand* d = e.dest();
  const Operand* a = e.src1();
  if ((e.opcode(true)) != op::Assign || !d || !a) {
    report(1000, 8706);
    return false;
  }
  if (a->isFloatConst()) {
    IntConst c(d->type, normalizeValue(truncatedValue(static_cast<const FloatConst*>(a)->value, d->type), d->type));
    assign(d, &c);
    return true;
  }
  if (a->isIntConst()) {
    FloatConst c(d->type->withQualifiers(0), floatingValue(static_cast<const IntConst*>(a)->value, a->type, d->type));
    emit(std::make_unique<IcodeExpr>(op::Assign, d, &c));
    return true;
  }
  const Operand* integer = isWide(d) ? d : a;
  bool isSigned = integer->type->isSignedInteger();
  if (!options().fpEmulation && isSigned) return false;
  const char* routine;
  if (isWide(d)) {
    bool single = a->size() == 4;
    routine = isSigned ? (single ? target::kFToI8 : target::kDToI8) : (single ? target::kFToU8 : target::kDToU8);
  } else {
    bool single = d->size() == 4;
    routine = isSigned ? (single ? target::kI8ToF : target::kI8ToD) : (single ? target::kU8ToF : target::kU8ToD);
  }
  helperCall(routine, d, {a});
  return true;
}

// Whether a record has an 8-byte operand; the count of a shift does not
// count (it is an int, or a constant of any type that the selector takes).
bool involvesWide(Icode& r) {
  uint16_t id = r.opcode(true);
  bool shift = !r.isIf() && (id == op::Shl || id == op::Shr);
  if (shift) return isWide(r.dest()) || isWide(r.src1());
  for (OperandPtr* slot : operandSlots(r))
    if (isWide(slot->get())) return true;
  return false;
}

}  // namespace

void lowerLongLong(IcodeFunc& function, OptimizerContext&) {
  forEachList(function.items, [](IcodeList& list) {
    rewriteList(list, [](IcodeList& kept, IcodePtr& current, IcodeList&, size_t) {
      Icode& r = *current;
      if (!r.isExpr() || !involvesWide(r)) return true;
      Lowering l(r.line);
      if (r.isIf()) {
        l.condition(static_cast<IcodeIf&>(r));
      } else if (r.isFloat()) {
        if (!l.floatConversion(static_cast<IcodeExpr&>(r))) return true;
      } else {
        l.expression(static_cast<IcodeExpr&>(r));
      }
      appendRecords(kept, l.take());
      return false;
    });
  });
}

}  // namespace kcc
