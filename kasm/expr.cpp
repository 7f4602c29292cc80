/*
 * Evaluates operand and constant expressions from the token stream by precedence climbing, giving
 * a Value that can combine a number, a relocatable symbol, address registers, a type and a segment
 * override. evaluate reads one operand, then loops over infix operators ranked by infixOf, folding
 * each right side in with an apply function or arithmetic. A token read too far goes back to the
 * lexer, so the caller finds the terminator next. The counters depth and bracketDepth are shared
 * by the recursive calls, and the pass in A decides whether unknown names are errors. After a
 * reported error, evaluation goes on with a substitute value.
 */
#include "kasm/expr.h"

#include <cctype>

#include "kasm/assembler.h"
#include "kasm/diagnostics.h"
#include "kasm/keywords.h"
#include "kasm/listing.h"
#include "kasm/statement.h"

namespace kasm {

namespace {

// Counts the active evaluate calls. It outlives a statement, so each exit from evaluate has to
// lower it again.
int depth = 0;
// Above 0 while readBracket evaluates its contents. Parentheses do not reset it, so the register
// in [(bx)] is still an address part.
int bracketDepth = 0;

// Keeps a value within the 33-bit range the assembler works in: 32 bits of
// magnitude and a separate sign.
int64_t norm(int64_t x) {
  // Drops the bits above 32: 100000005h becomes 5. 0FFFFFFFFh stays positive and so remains
  // distinct from -1.
  if (x >= 0) return static_cast<int64_t>(static_cast<uint64_t>(x) & 0xFFFFFFFFu);
  // Negating as unsigned is defined even for the lowest 64-bit number. -100000001h becomes -1, and
  // -100000000h becomes 0.
  uint64_t m = (0 - static_cast<uint64_t>(x)) & 0xFFFFFFFFu;
  return -static_cast<int64_t>(m);
}

// Adds as unsigned, where wrapping is defined, then restores the range: 0FFFFFFFFh + 1 gives 0,
// and 5 + -7 gives -2.
int64_t wrapAdd(int64_t a, int64_t b) { return norm(static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b))); }
// Multiplies the magnitudes and applies the sign last, so the cut to 32 bits affects the magnitude
// alone: -3 * 5 gives -15, and 80000000h * 2 gives 0.
int64_t wrapMul(int64_t a, int64_t b) {
  uint64_t ua = static_cast<uint64_t>(a < 0 ? -a : a), ub = static_cast<uint64_t>(b < 0 ? -b : b);
  uint64_t p = (ua * ub) & 0xFFFFFFFFu;
  return ((a < 0) != (b < 0)) ? -static_cast<int64_t>(p) : static_cast<int64_t>(p);
}
// Gives the two's complement bits, so -1 and 0FFFFFFFFh both become 0FFFFFFFFh.
uint32_t low32(int64_t x) { return static_cast<uint32_t>(static_cast<uint64_t>(x)); }
// The signed 32-bit reading of a value, as division and shifts use it.
int64_t signed32(int64_t x) {
  // A separate sign already makes the value signed. Otherwise bit 31 decides: 0FFFFFFFEh reads as
  // -2.
  if (x < 0) return x;
  uint32_t u = low32(x);
  return u > 0x7FFFFFFFu ? static_cast<int64_t>(u) - 0x100000000LL : static_cast<int64_t>(u);
}

Value constant(int64_t n) {
  Value v;
  v.flags = kVConst;
  v.num = n;
  return v;
}

bool undef(const Value& v) { return v.flags & kVUndef; }
// Tests for the absence of other parts instead of for kVConst, because symbolValue sets kVConst on
// relocatable values too.
bool pureConst(const Value& v) { return !(v.flags & (kVReloc | kVReg | kVMem | kVUndef)); }
// A constant for arithmetic: pure constants and, in the first pass, values
// involving undefined names (which count as 0).
bool arith(const Value& v) { return pureConst(v) || (undef(v) && !(v.flags & kVReg) && !v.hasIndex()); }

// An infix operator with its binding strength. The default, None with strength 0, ends the loop in
// evaluate.
struct Infix {
  int prec = 0;
  // Eq to Ge must stay together in this order: arithmetic computes its message numbers from the
  // distance to Eq.
  enum K { None, Add, Sub, Mul, Div, Mod, Shl, Shr, Eq, Ne, Lt, Le, Gt, Ge, And, Or, Xor, Ptr, Colon, Field, Index } k = None;
};

// A higher strength binds tighter. The levels must fit those that unaryOp and the signs pass to
// evaluate: NOT uses 4, so it takes in a comparison (5) but leaves AND (3) to the outer level.
Infix infixOf(const Token& t) {
  Infix r;
  if (t.kind == TokKind::Special) {
    if (t.is('+')) r = {6, Infix::Add};
    else if (t.is('-')) r = {6, Infix::Sub};
    else if (t.is('*')) r = {7, Infix::Mul};
    else if (t.is('/')) r = {7, Infix::Div};
    else if (t.is(':')) r = {11, Infix::Colon};
    else if (t.is('[')) r = {12, Infix::Index};
    // Other special characters, such as a closing bracket or parenthesis, give None and so end the
    // expression.
    return r;
  }
  if (t.kind != TokKind::Name) return r;
  if (t.text.size() > 1 && t.text[0] == '.') {
    // ".field" after an operand selects a structure field, unless it is a
    // directive-like keyword.
    r = {12, Infix::Field};
    return r;
  }
  ExprKeyword k = findExprKeyword(t.text, A->cpuMask);
  if (k.kind != ExprKw::Operator) return r;
  switch (k.op) {
    case Op::Or: return {2, Infix::Or};
    case Op::Xor: return {2, Infix::Xor};
    case Op::And: return {3, Infix::And};
    case Op::Eq: return {5, Infix::Eq};
    case Op::Ne: return {5, Infix::Ne};
    case Op::Lt: return {5, Infix::Lt};
    case Op::Le: return {5, Infix::Le};
    case Op::Gt: return {5, Infix::Gt};
    case Op::Ge: return {5, Infix::Ge};
    case Op::Mod: return {7, Infix::Mod};
    case Op::Shl: return {7, Infix::Shl};
    case Op::Shr: return {7, Infix::Shr};
    case Op::Ptr: return {10, Infix::Ptr};
    // Operators that are only written before an operand, such as OFFSET, are not infix and also
    // end the expression.
    default: return r;
  }
}

uint32_t regSize(RegClass c) {
  switch (c) {
    case RegClass::R8: return 1;
    case RegClass::R16: return 2;
    case RegClass::R32: return 4;
    case RegClass::Seg: return 2;
    case RegClass::Mmx: return 8;
    default: return 4;
  }
}

// A register written inside brackets becomes a base or index register.
Value bracketRegister(const ExprKeyword& k, std::string_view name) {
  // The register goes into base or index and kVReg stays clear, which is why applyAdd can add such
  // parts where it refuses bare registers.
  Value v;
  v.flags = kVMem;
  if (k.regClass == RegClass::R16) {
    // A 16-bit address has room for these four registers only. Another one is reported and
    // replaced by 0 so that parsing can go on.
    switch (k.reg) {
      case 3: case 5: v.base = k.reg; break;   // BX, BP
      case 6: case 7: v.index = k.reg; break;  // SI, DI
      default: report(32035, name); return constant(0);
    }
    v.baseSize = 2;
    return v;
  }
  if (k.regClass == RegClass::R32) {
    // A 32-bit register starts out as the base. A later scale factor moves it to the index (see
    // arithmetic), or mergeIndex makes it the index when a second register joins.
    v.base = k.reg;
    v.baseSize = 4;
    return v;
  }
  report(32035, name);
  return constant(0);
}

// Changes the registers of a in place and leaves its number, symbol and type alone. When the two
// sides cannot be combined, it reports that and leaves a as it was.
void mergeIndex(Value& a, const Value& b) {
  // Combine the base and index registers of two memory parts.
  int regs[4];
  int n = 0;
  auto push = [&](int r) {
    if (r >= 0 && n < 4) regs[n++] = r;
  };
  // One address cannot mix 16-bit and 32-bit registers. Size 0 means that a side has no register,
  // so it does not conflict.
  if (a.baseSize && b.baseSize && a.baseSize != b.baseSize) {
    report(32145);
    return;
  }
  uint8_t size = a.baseSize ? a.baseSize : b.baseSize;
  if (size == 4) {
    bool aScaled = a.index >= 0, bScaled = b.index >= 0;
    push(a.base);
    push(b.base);
    int idx = aScaled ? a.index : bScaled ? b.index : -1;
    uint8_t scale = aScaled ? a.scale : bScaled ? b.scale : 1;
    if (aScaled && bScaled) {
      report(32145);
      return;
    }
    // An address holds two registers, the index included. For eax+ebx+ecx the first merge fills
    // base and index, so the third register makes 2 + 1 = 3 and is refused.
    if (n + (idx >= 0) > 2) {
      report(32145);
      return;
    }
    // No side has an index yet. [eax+esp] collects 0 and 4 and swaps them, so ESP ends up as the
    // base and EAX as the index.
    if (idx < 0 && n == 2) {
      // [eax+ebx]: the second becomes the index; ESP can only be a base.
      if (regs[1] == 4) std::swap(regs[0], regs[1]);
      a.base = static_cast<int8_t>(regs[0]);
      a.index = static_cast<int8_t>(regs[1]);
      a.scale = 1;
    } else {
      // With a scaled register alone, as in [ecx*4], n is 0 and the base must be -1, meaning none.
      a.base = n ? static_cast<int8_t>(regs[0]) : -1;
      a.index = static_cast<int8_t>(idx);
      a.scale = scale;
    }
    a.baseSize = 4;
    return;
  }
  // 16-bit: one base (BX, BP) and one index (SI, DI).
  if ((a.base >= 0 && b.base >= 0) || (a.index >= 0 && b.index >= 0)) {
    report(32145);
    return;
  }
  // The conflict check above ensures that these copies fill empty places: bx + si takes the base
  // from one side and the index from the other.
  if (b.base >= 0) a.base = b.base;
  if (b.index >= 0) a.index = b.index;
  a.baseSize = size;
}

// Returning false for null lets applySub test a symbol before it reads the symbol's kind.
bool labelLike(const Symbol* s) {
  return s && (s->kind == SymKind::Label || s->kind == SymKind::External || s->kind == SymKind::Forward);
}

Value symbolValue(Symbol* s, std::string_view name);

// The result starts as a copy of a and takes over what b adds. A Value holds one symbol, so at
// most one side may be relocatable.
Value applyAdd(Value a, Value b) {
  // Outside brackets a register is an operand of its own, not an address part, so ax+1 is refused.
  // The other side is returned to let evaluation continue.
  if ((a.flags & kVReg) && !(a.flags & kVMem) && bracketDepth == 0) {
    report(32144);
    return b;
  }
  if ((b.flags & kVReg) && !(b.flags & kVMem) && bracketDepth == 0) {
    report(32144);
    return a;
  }
  // Segment values are relocatable as well, so this test has to come before the general one to
  // give its own message.
  if (a.reloc == Reloc::SegBase && (b.reloc == Reloc::SegBase)) {
    report(32077);
    return a;
  }
  if ((a.flags & kVReloc) && (b.flags & kVReloc)) {
    report(32078);
    return a;
  }
  Value r = a;
  // For 4+label the symbol and its type come from b. A type set with PTR on a is kept, and so is a
  // frame that a already has.
  if (b.flags & kVReloc) {
    r.sym = b.sym;
    r.reloc = b.reloc;
    r.frame = r.frame ? r.frame : b.frame;
    if (!(r.flags & kVType) && b.type) r.type = b.type;
    if (!r.structType) r.structType = b.structType;
  }
  // A type set explicitly on b replaces one that a merely inherited from its symbol. If both are
  // explicit, that of a stays.
  if (!(r.flags & kVType) && (b.flags & kVType)) {
    r.type = b.type;
    r.structType = b.structType;
  }
  // Joining the flags keeps the memory, undefined and override marks of either side, so one
  // undefined name makes the whole sum undefined.
  r.flags |= b.flags & ~kVConst;
  r.flags |= kVConst;
  if (b.hasIndex()) mergeIndex(r, b);
  // When both sides name a segment register, the one on the right wins.
  if (b.segReg >= 0) r.segReg = b.segReg;
  if (b.frame && !(a.flags & kVReloc)) r.frame = b.frame;
  r.num = wrapAdd(a.num, b.num);
  return r;
}

// Subtracting a number keeps the symbol, registers and type of a. Subtracting a label works only
// from another label of the same segment and turns the result into a number.
Value applySub(Value a, Value b) {
  if ((b.flags & kVReg) || b.hasIndex()) {
    if (!(A->opt.oldDialect && bracketDepth > 0)) {
      report(32143);
      return a;
    }
  }
  // An undefined b is left for the test further down, since its segment and offset are not known
  // yet.
  if ((b.flags & kVReloc) && !(b.flags & kVUndef)) {
    // label - label in one segment is the distance between them.
    if ((a.flags & kVReloc) && labelLike(a.sym) && labelLike(b.sym) && a.sym->kind == SymKind::Label &&
        b.sym->kind == SymKind::Label && segmentOf(a.sym) == segmentOf(b.sym) && a.reloc == Reloc::None &&
        b.reloc == Reloc::None) {
      // With labels at 20h and 10h, (x+2)-y gives 22h - 10h = 12h. The result has no symbol, so it
      // needs no fixup.
      Value r = constant(wrapAdd(static_cast<int64_t>(a.sym->offset) + a.num, -(static_cast<int64_t>(b.sym->offset) + b.num)));
      // In [bx+x-y] the left side already carries BX along with x. constant() started afresh, so
      // the registers and the memory mark must be copied back.
      if (a.hasIndex()) {
        r.base = a.base;
        r.index = a.index;
        r.scale = a.scale;
        r.baseSize = a.baseSize;
        r.flags |= kVMem;
      }
      return r;
    }
    // An undefined left side may still turn out to be a matching label, so it passes without a
    // message and keeps its undefined mark.
    if (!(a.flags & kVUndef)) report(32079);
    return a;
  }
  if ((b.flags & kVUndef) && (a.flags & kVReloc)) {
    // Undefined in the first pass: the difference is not known yet.
    Value r = constant(0);
    r.flags |= kVUndef;
    return r;
  }
  Value r = a;
  r.num = wrapAdd(a.num, -b.num);
  r.flags |= (b.flags & kVUndef);
  return r;
}

// Handles the operators that need numbers on both sides, apart from a scaled index register and
// the comparison of two labels. Undefined names count as 0 here, and the result is then marked
// undefined.
Value arithmetic(Infix::K k, Value a, Value b) {
  bool u = undef(a) || undef(b);
  // Blames the left side if it is not usable as a number, otherwise the right. The message numbers
  // come in pairs, left first.
  auto bad = [&](int left, int right) -> Value {
    if (!arith(a)) report(left);
    else report(right);
    return constant(0);
  };
  auto needBoth = [&](int left, int right) -> bool {
    if (!arith(a) || !arith(b)) {
      bad(left, right);
      return false;
    }
    return true;
  };
  Value r = constant(0);
  // Set before the switch, so the early returns of r carry the mark too.
  if (u) r.flags |= kVUndef;
  switch (k) {
    case Infix::Mul:
      if (bracketDepth > 0 && (a.hasIndex() || b.hasIndex())) {
        // index register times 1, 2, 4 or 8
        Value reg = a.hasIndex() ? a : b;
        Value f = a.hasIndex() ? b : a;
        int64_t s = f.num;
        // The factor must be a pure constant: an undefined name does not pass here, although arith
        // would accept it.
        if (!pureConst(f) || (s != 1 && s != 2 && s != 4 && s != 8)) {
          report(32007);
          return reg;
        }
        if (reg.baseSize == 4) {
          // bracketRegister stored the register as the base, but a scale applies to the index.
          // [esi*4] goes from base 6 to base -1, index 6, scale 4.
          if (reg.index < 0) {
            reg.index = reg.base;
            reg.base = -1;
          }
          reg.scale = static_cast<uint8_t>(s);
        } else if (s != 1) {
          // 16-bit addresses have no scale, so a factor of 1 is the only one that passes without a
          // message.
          report(32007);
        }
        return reg;
      }
      if (!needBoth(32081, 32082)) return r;
      r.num = wrapMul(a.num, b.num);
      return r;
    case Infix::Div:
    case Infix::Mod: {
      if (!needBoth(k == Infix::Div ? 32083 : 32085, k == Infix::Div ? 32084 : 32086)) return r;
      // Both sides are read as signed and the quotient is cut toward zero: 0FFFFFFF9h / 2 is -7 /
      // 2 = -3, with remainder -1.
      int64_t x = signed32(a.num), y = signed32(b.num);
      // This must precede the division, which would trap. No message appears if either side is
      // undefined, as the 0 may only stand for a name not defined yet. The dividend becomes the
      // result.
      if (y == 0) {
        if (!u) report(22146);
        r.num = a.num;
        return r;
      }
      // In 64 bits 80000000h / -1 and its remainder cannot trap.
      r.num = norm(k == Infix::Div ? x / y : x % y);
      return r;
    }
    case Infix::Shl:
    case Infix::Shr: {
      if (!needBoth(k == Infix::Shl ? 32073 : 32075, k == Infix::Shl ? 32074 : 32076)) return r;
      // The count is taken modulo 32, so a shift by 33 moves one bit. This also keeps the C++
      // shift within its defined range.
      unsigned n = low32(b.num) % 32;
      uint32_t x = low32(a.num);
      r.num = k == Infix::Shl ? static_cast<int64_t>(static_cast<uint32_t>(x << n))
                              : static_cast<int64_t>((x >> n) & 0x7FFFFFFFu);
      if (k == Infix::Shr && n == 0) r.num = static_cast<int64_t>(x & 0x7FFFFFFFu);
      return r;
    }
    case Infix::Eq: case Infix::Ne: case Infix::Lt: case Infix::Le: case Infix::Gt: case Infix::Ge: {
      // Each operator has two messages, left then right: for Ne that is 32087 + 2 * 1 = 32089 and
      // 32090.
      int base = 32087 + 2 * (static_cast<int>(k) - static_cast<int>(Infix::Eq));
      bool ok;
      if (pureConst(a) && pureConst(b)) ok = true;
      else if ((a.flags & kVReloc) && (b.flags & kVReloc) && a.sym && b.sym && !u) {
        // Comparing two labels of one segment compares their offsets.
        if (segmentOf(a.sym) != segmentOf(b.sym)) return bad(base, base + 1);
        // Replacing both sides by their offsets lets labels share the number comparison below.
        a = constant(labelOffset(a));
        b = constant(labelOffset(b));
        ok = true;
      } else if (u) {
        // An undefined side makes the comparison 0 and marked undefined, without a message.
        return r;
      } else {
        return bad(base, base + 1);
      }
      (void)ok;
      bool t = false;
      switch (k) {
        // Equality compares the low 32 bits, so -1 eq 0FFFFFFFFh is true. The ordering tests
        // compare the signed values, so -1 lt 0FFFFFFFFh is true as well.
        case Infix::Eq: t = low32(a.num) == low32(b.num); break;
        case Infix::Ne: t = low32(a.num) != low32(b.num); break;
        case Infix::Lt: t = a.num < b.num; break;
        case Infix::Le: t = a.num <= b.num; break;
        case Infix::Gt: t = a.num > b.num; break;
        default: t = a.num >= b.num; break;
      }
      // True has all 32 bits set, so the bitwise AND, OR, XOR and NOT also work on truth values:
      // NOT of true gives 0.
      r.num = t ? 0xFFFFFFFFLL : 0;
      return r;
    }
    case Infix::And: case Infix::Or: case Infix::Xor: {
      int base = k == Infix::And ? 32099 : k == Infix::Or ? 32101 : 32103;
      if (!needBoth(base, base + 1)) return r;
      // Works on the 32-bit pattern and gives a result without sign: -1 and 0FFh gives 0FFh.
      uint32_t x = low32(a.num), y = low32(b.num);
      uint32_t z = k == Infix::And ? (x & y) : k == Infix::Or ? (x | y) : (x ^ y);
      r.num = static_cast<int64_t>(z);
      return r;
    }
    default:
      return r;
  }
}

// Expects the opening bracket to be consumed. The counter is raised just for the inner expression
// and has to be back down before the caller adds the result to what stands before the bracket.
Value readBracket() {
  ++bracketDepth;
  Value v = evaluate(0);
  --bracketDepth;
  Token t = A->lex.next();
  if (!t.is(']')) {
    report(32027, t.text);
    // The unexpected token is given back for whoever reads next. The result still counts as
    // memory, as if the bracket had been closed.
    A->lex.pushBack(t);
  }
  v.flags |= kVMem;
  return v;
}

Value unaryOp(Op op, std::string_view opName);

// Reads one operand together with its prefix operators. Keywords are looked up before symbols, so
// a symbol with the name of a keyword is not reached.
[[gnu::noinline]] Value operand() {
  Token t = A->lex.next();
  setCurrentToken(t.text, t.kind == TokKind::End);
  switch (t.kind) {
    case TokKind::End:
      // The end token goes back so that the callers see the end of the statement too.
      A->lex.pushBack(t);
      report(32012);
      return constant(0);
    case TokKind::Number:
      return numberValue(t.text);
    case TokKind::String: {
      bool tooLong = false;
      int64_t v = characterConstant(t.text, tooLong);
      if (tooLong) report(32004, t.text);
      Value r = constant(v);
      // Lets users of the value tell 'A' from 41h, although both have the same number.
      r.flags |= kVString;
      return r;
    }
    case TokKind::Special: {
      if (t.is('(')) {
        // Parentheses restart at level 0, so weak operators inside them are folded before stronger
        // ones outside: (1+2)*3 gives 9.
        Value v = evaluate(0);
        Token c = A->lex.next();
        if (!c.is(')')) {
          report(32026, c.text);
          A->lex.pushBack(c);
        }
        return v;
      }
      if (t.is('[')) return readBracket();
      if (t.is('-')) {
        // Level 8 lies above multiplication (7) and below PTR (10), so -a*b is (-a)*b, while an
        // index or a field selector joins the operand before the sign applies.
        Value v = evaluate(8);
        if ((v.flags & kVReg) || v.hasIndex()) {
          report(32143);
          return v;
        }
        if (!arith(v)) {
          report(32080);
          return v;
        }
        v.num = norm(-v.num);
        return v;
      }
      if (t.is('+')) return evaluate(8);
      report(32000, t.text);
      return constant(0);
    }
    case TokKind::Name:
      break;
  }
  std::string_view name = t.text;
  if (name == "$") {
    if (!A->curSeg) {
      report(32039);
      return constant(0);
    }
    // The current position becomes a generated label, not a number. It stays relocatable, and
    // $-label goes through the label difference in applySub. Each use creates another symbol.
    Symbol* g = makeGeneratedLabel('$', kTypeNear);
    Value v;
    v.flags = kVReloc | kVConst;
    v.sym = g;
    v.type = kTypeNear;
    return v;
  }
  ExprKeyword k = findExprKeyword(name, A->cpuMask);
  switch (k.kind) {
    case ExprKw::Operator:
      return unaryOp(k.op, name);
    case ExprKw::TypeName: {
      Value v = constant(typeValue(k.type));
      // The type serves as a number in arithmetic, while kVTypeValue lets PTR, TYPE and THIS
      // recognize it as a type.
      v.flags |= kVTypeValue;
      v.type = k.type;
      return v;
    }
    case ExprKw::Register: {
      if (bracketDepth > 0) return bracketRegister(k, name);
      Value v;
      v.flags = kVReg;
      v.regClass = k.regClass;
      v.reg = k.reg;
      v.type = regSize(k.regClass);
      return v;
    }
    case ExprKw::St: {
      Value v;
      v.flags = kVReg;
      v.regClass = RegClass::St;
      v.reg = 0;
      // A plain ST means ST(0), so a token other than an opening parenthesis goes back. An index
      // outside 0 to 7 is reported and leaves register 0.
      Token p = A->lex.next();
      if (p.is('(')) {
        Value n = evaluate(0);
        if (!pureConst(n) || n.num < 0 || n.num > 7) report(32033);
        else v.reg = static_cast<int8_t>(n.num);
        Token c = A->lex.next();
        if (!c.is(')')) {
          report(32026, c.text);
          A->lex.pushBack(c);
        }
      } else {
        A->lex.pushBack(p);
      }
      return v;
    }
    default:
      break;
  }
  Symbol* s = lookupOperandName(name);
  return symbolValue(s, name);
}

// For labels num stays 0 and the offset remains with the symbol, so the value can be relocated;
// labelOffset adds the two. A null symbol gives the constant 0.
Value symbolValue(Symbol* s, std::string_view name) {
  if (!s) return constant(0);
  s->referenced = true;
  Value v;
  switch (s->kind) {
    case SymKind::Forward:
    case SymKind::AssumedFrame:
      // In the first pass the definition may still follow, so the name is only marked undefined.
      // From the second pass on, a Forward symbol is an error.
      if (A->pass > 0 && s->kind == SymKind::Forward) reportUndefined(s);
      v.flags = kVReloc | kVUndef | kVConst;
      v.sym = s;
      return v;
    case SymKind::Label:
      v.flags = kVReloc | kVConst;
      v.sym = s;
      v.type = s->type;
      v.structType = s->structType;
      return v;
    case SymKind::External:
      if (s->absExternal) {
        v.flags = kVReloc | kVConst;
        v.sym = s;
        // Carries Reloc::Offset from the start, as if OFFSET had been applied, and gets no type
        // from the symbol.
        v.reloc = Reloc::Offset;
        return v;
      }
      v.flags = kVReloc | kVConst;
      v.sym = s;
      v.type = s->type;
      return v;
    case SymKind::Segment:
    case SymKind::Group:
      v.flags = kVReloc | kVConst;
      v.sym = s;
      v.reloc = Reloc::SegBase;
      return v;
    case SymKind::Constant:
      v = s->value;
      // A PTR type in the constant's definition stays as its type but does not count as explicitly
      // written where the constant is used.
      v.flags &= ~kVType;
      return v;
    case SymKind::Text: {
      // Not expanded by the tokenizer (a forward text): evaluate its text.
      v = evaluateText(s->text);
      return v;
    }
    case SymKind::Struct: {
      v = constant(s->structSize);
      v.flags |= kVTypeValue;
      v.type = s->structSize;
      v.structType = s;
      return v;
    }
    case SymKind::Record: {
      // Rounds the bits up to whole bytes: 9 bits give (9 + 7) / 8 = 2.
      v = constant((s->recordWidth + 7) / 8);
      v.flags |= kVTypeValue;
      v.type = s->recordWidth <= 8 ? 1 : s->recordWidth <= 16 ? 2 : 4;
      v.structType = s;
      return v;
    }
    case SymKind::RecordField:
      // A record field stands for its shift count. The field symbol is kept in structType.
      v = constant(s->bitPos);
      v.structType = s;
      return v;
    case SymKind::StructField:
      v = constant(s->offset);
      v.type = s->type;
      v.structType = s->structType;
      return v;
    case SymKind::ProcArg:
      listArgument(s->name);
      // An argument lives in the stack frame, so it is memory even without brackets. Adding [si]
      // goes through mergeIndex, which puts SI beside the frame base.
      v.flags = kVMem | kVConst | kVArg;
      v.base = 5;  // BP or EBP
      v.baseSize = A->stack32 ? 4 : 2;
      v.num = s->frameOffset;
      v.type = s->type;
      v.structType = s->structType;
      return v;
    case SymKind::Typedef: {
      v = constant(typeValue(s->type));
      v.flags |= kVTypeValue;
      v.type = s->type;
      return v;
    }
    case SymKind::Macro:
    case SymKind::Throwaway:
      report(32006);
      return constant(0);
  }
  (void)name;
  return constant(0);
}

uint32_t elementType(const Value& v) {
  if (v.structType && v.structType->kind == SymKind::Struct) return v.structType->structSize;
  return typeValue(v.type);
}

// operand has already consumed the operator. Each case picks the level that limits its operand:
// SHORT (1) takes in a whole sum, OFFSET (10) stops before PTR and +, and LENGTH (13) leaves even
// a following index or field outside.
Value unaryOp(Op op, std::string_view opName) {
  switch (op) {
    case Op::Short: {
      Value v = evaluate(1);
      if (!(v.flags & kVReloc)) report(32063);
      v.flags |= kVShort;
      return v;
    }
    case Op::Addr16: case Op::Addr32: case Op::NoSbit: {
      Value v = evaluate(1);
      v.flags |= op == Op::Addr16 ? kVAddr16 : op == Op::Addr32 ? kVAddr32 : kVNoSbit;
      return v;
    }
    case Op::DotType: {
      Value v = evaluate(1);
      int64_t r = 0;
      if (undef(v)) return constant(0);
      // The result is built from bits: a constant gives 24h, a data label without index registers
      // 2Ah, and the same as an external 0AAh.
      r = 0x20;
      if (v.flags & kVReg) r |= 0x30;
      else if ((v.flags & kVReloc) && v.sym) {
        if (v.sym->kind == SymKind::External) r |= 0x80;
        if (isCodeType(v.sym->type)) r |= 1;
        else {
          r |= 2;
          if (!v.hasIndex()) r |= 8;
        }
      } else if (v.flags & kVMem) {
        r |= 2;
      } else {
        r |= 4;
      }
      return constant(r);
    }
    case Op::Not: {
      Value v = evaluate(4);
      if (!arith(v)) {
        report(32105);
        return constant(0);
      }
      v.num = static_cast<int64_t>(~low32(v.num));
      return v;
    }
    case Op::High: case Op::Low: case Op::HighWord: case Op::LowWord: {
      Value v = evaluate(9);
      // The low part of an address can be left to a fixup, so a label is allowed here. HIGH and
      // HIGHWORD need the number now, and a label fails the arith test below.
      if (op == Op::Low || op == Op::LowWord) {
        if ((v.flags & kVReloc) && !undef(v)) {
          if (v.reloc == Reloc::None || v.reloc == Reloc::Offset) {
            v.reloc = op == Op::Low ? Reloc::Low : Reloc::LowWord;
            v.flags &= ~kVMem;
            v.type = op == Op::Low ? kTypeByte : kTypeWord;
            return v;
          }
          report(32067);
          return constant(0);
        }
      }
      if (!arith(v)) {
        report(op == Op::Low || op == Op::LowWord ? 32067 : 32066);
        return constant(0);
      }
      uint32_t x = low32(v.num);
      Value r = constant(0);
      r.flags |= v.flags & kVUndef;
      switch (op) {
        case Op::High: r.num = (x >> 8) & 0xFF; break;
        case Op::Low: r.num = x & 0xFF; break;
        // Shifts the signed reading, so 80000000h gives -32768, whereas 12345678h gives 1234h.
        case Op::HighWord: r.num = static_cast<int64_t>(signed32(v.num) >> 16); r.num = norm(r.num); break;
        default: r.num = x & 0xFFFF; break;
      }
      return r;
    }
    case Op::Offset: {
      // Level 10 makes OFFSET x+2 mean (OFFSET x)+2 but takes in an override such as ds:x, which
      // binds at 11.
      Value v = evaluate(10);
      if (v.flags & kVReg) {
        report(32062);
        return constant(0);
      }
      // The symbol's segment is not known yet, so the type follows the current word size and no
      // frame is chosen.
      if (undef(v)) {
        v.reloc = Reloc::Offset;
        v.flags &= ~kVMem;
        v.type = A->wordSize32 ? kTypeDword : kTypeWord;
        return v;
      }
      if (!(v.flags & kVReloc)) {
        // OFFSET of a constant (a structure field) is the constant.
        v.flags &= ~(kVMem | kVType);
        v.base = v.index = -1;
        return v;
      }
      if (v.reloc == Reloc::SegBase) {
        report(32062);
        return constant(0);
      }
      v.reloc = Reloc::Offset;
      v.flags &= ~(kVMem | kVType);
      Symbol* seg = segmentOf(v.sym);
      // The frame is what the offset is measured from. One written as a segment or group is kept,
      // a segment register stands for what ASSUME gives it, and otherwise defaultOffsetFrame
      // decides.
      if (v.segReg >= 0 && !v.frame) {
        Symbol* f = A->assume[v.segReg];
        if (!f) report(32034);
        else v.frame = f;
      } else if (!v.frame) {
        v.frame = defaultOffsetFrame(v.sym);
      }
      // The override has served its purpose in choosing the frame. The result is a number, not a
      // memory reference.
      v.segReg = -1;
      // The width follows the segment of the label. segmentOf gives null for an external, which
      // then follows the current word size.
      v.type = seg && seg->segInfo && seg->segInfo->use32 ? kTypeDword : seg ? kTypeWord
                                                          : (A->wordSize32 ? kTypeDword : kTypeWord);
      return v;
    }
    case Op::Seg: {
      Value v = evaluate(10);
      Value r;
      r.flags = kVReloc | kVConst;
      r.reloc = Reloc::SegBase;
      r.type = kTypeWord;
      if (v.flags & kVReg) {
        if (v.regClass == RegClass::Seg && A->assume[v.reg]) {
          r.sym = A->assume[v.reg];
          return r;
        }
        report(32034);
        return constant(0);
      }
      if (undef(v)) {
        r.flags |= kVUndef;
        r.sym = v.sym;
        return r;
      }
      if (!(v.flags & kVReloc) || !v.sym) {
        report(32061);
        return constant(0);
      }
      // Segments, groups and externals stand for themselves. A label gives the group of its
      // override if there is one, otherwise its own segment.
      if (v.sym->kind == SymKind::Segment || v.sym->kind == SymKind::Group) {
        r.sym = v.sym;
      } else if (v.sym->kind == SymKind::External) {
        r.sym = v.sym;
      } else {
        Symbol* seg = segmentOf(v.sym);
        if (v.frame && v.frame->kind == SymKind::Group) r.sym = v.frame;
        else r.sym = seg;
      }
      if (!r.sym) {
        report(32061);
        return constant(0);
      }
      return r;
    }
    case Op::Type: {
      Value v = evaluate(10);
      int64_t t = 0;
      // The order matters: a structure or record type already has its size in num, so it is taken
      // before the general cases. A plain constant without a type gives 0.
      if (v.flags & kVTypeValue) t = v.structType ? v.num : typeValue(v.type);
      else if (v.flags & kVReg) t = typeValue(v.type);
      else if (v.structType && v.structType->kind == SymKind::Struct) t = v.structType->structSize;
      else if ((v.flags & (kVReloc | kVMem)) || v.type) t = typeValue(v.type);
      return constant(t);
    }
    case Op::This: {
      Value ty = evaluate(10);
      if (!A->curSeg) {
        report(32038);
        return constant(0);
      }
      // The generated label takes the given type. An operand that is not a type makes it a near
      // label.
      uint32_t type = (ty.flags & kVTypeValue) ? ty.type : kTypeNear;
      Symbol* g = makeGeneratedLabel('t', type);
      g->structType = ty.structType;
      Value v;
      v.flags = kVReloc | kVConst;
      v.sym = g;
      v.type = type;
      v.structType = ty.structType;
      return v;
    }
    case Op::Length: case Op::Size: case Op::LengthOf: case Op::SizeOf: {
      Value v = evaluate(13);
      Symbol* s = (v.flags & kVReloc) ? v.sym : nullptr;
      if (v.structType && (v.flags & kVTypeValue)) {
        uint32_t size = v.structType->kind == SymKind::Struct ? v.structType->structSize
                                                                : (v.structType->recordWidth + 7) / 8;
        if (op == Op::SizeOf || op == Op::Size) return constant(size);
        return constant(1);
      }
      // Anything but a label counts as one element. For a label with sizeOf 20 and an element type
      // of 2, LENGTHOF gives 10.
      uint32_t length = s && s->kind == SymKind::Label ? s->length : 1;
      uint32_t type = elementType(v);
      uint32_t sizeOf = s && s->kind == SymKind::Label ? s->sizeOf : type;
      switch (op) {
        case Op::Length: return constant(length);
        case Op::Size: return constant(static_cast<int64_t>(length) * type);
        case Op::SizeOf: return constant(sizeOf);
        default:
          // LENGTHOF of an element without a size is 0, not a division by 0.
          return constant(type ? sizeOf / type : 0);
      }
    }
    case Op::Width: case Op::Mask: {
      // Reads the name itself instead of evaluating it, because evaluation would turn a record
      // field into its shift count.
      Token t = A->lex.next();
      Symbol* s = t.kind == TokKind::Name ? A->symbols.find(t.text) : nullptr;
      if (s && s->kind == SymKind::Forward) return constant(0);
      if (s && s->kind == SymKind::RecordField) {
        if (op == Op::Width) return constant(s->bitWidth);
        // A field 3 bits wide at position 4 gives 7 << 4 = 70h. Widths from 32 on use the full
        // mask, which keeps the shift count in range.
        uint64_t ones = (s->bitWidth >= 32) ? 0xFFFFFFFFull : ((1ull << s->bitWidth) - 1);
        return constant(static_cast<int64_t>((ones << s->bitPos) & 0xFFFFFFFFull));
      }
      if (s && s->kind == SymKind::Record) {
        if (op == Op::Width) return constant(s->recordWidth);
        uint64_t ones = s->recordWidth >= 32 ? 0xFFFFFFFFull : ((1ull << s->recordWidth) - 1);
        return constant(static_cast<int64_t>(ones));
      }
      // An unknown name counts as 0 in the first pass and is an error afterwards.
      if (!s && A->pass == 0 && t.kind == TokKind::Name) return constant(0);
      report(op == Op::Mask ? 32064 : 32065, t.text);
      return constant(0);
    }
    default:
      report(32000, opName);
      return constant(0);
  }
}

// The left side must be a pure type. It is marked with kVType, so applyAdd prefers it to a type
// that comes from a symbol.
Value applyPtr(Value typeVal, Value v) {
  // "es:word ptr [bx]": the override written before the type applies to
  // the operand.
  if ((typeVal.flags & kVTypeValue) && (typeVal.flags & kVOverride) && !(typeVal.flags & kVReloc)) {
    // The colon binds tighter than PTR, so applyColon has put the override on the type and marked
    // it as memory. Both have to be moved off, or the pureConst test below would refuse the type.
    if (typeVal.segReg >= 0) v.segReg = typeVal.segReg;
    if (typeVal.frame) v.frame = typeVal.frame;
    v.flags |= typeVal.flags & (kVOverride | kVSegOverrideFrame);
    typeVal.flags &= ~(kVOverride | kVSegOverrideFrame | kVMem);
    typeVal.segReg = -1;
    typeVal.frame = nullptr;
  }
  if (!(typeVal.flags & kVTypeValue) || !pureConst(typeVal)) {
    report(32070);
    return v;
  }
  // PTR cannot resize a register: with AX, word is accepted and byte is reported. Segment
  // registers skip this test and take the new type.
  if ((v.flags & kVReg) && !(v.flags & kVMem) && v.regClass != RegClass::Seg) {
    if (typeSize(typeVal.type) != typeSize(v.type)) report(32071);
    return v;
  }
  v.type = typeVal.type;
  v.structType = typeVal.structType;
  v.flags |= kVType;
  return v;
}

// The left side names the segment and the right side is the address, which is returned with the
// override added.
Value applyColon(Value left, Value right) {
  if (right.flags & kVReg) {
    report(32157);
    return right;
  }
  if ((left.flags & kVReg) && left.regClass == RegClass::Seg) {
    right.segReg = left.reg;
    right.flags |= kVOverride;
    // Turns es:5 into the memory at offset 5 instead of the number 5.
    if (pureConst(right)) right.flags |= kVMem;
    return right;
  }
  if ((left.flags & kVReloc) && left.sym &&
      (left.sym->kind == SymKind::Segment || left.sym->kind == SymKind::Group ||
       left.sym->kind == SymKind::AssumedFrame)) {
    // An AssumedFrame value is also marked undefined, so this branch has to come before the
    // undefined test below to record the frame.
    right.frame = left.sym;
    right.flags |= kVOverride | kVSegOverrideFrame;
    if (right.sym && right.sym->kind == SymKind::Label && !A->opt.oldDialect) {
      Symbol* seg = segmentOf(right.sym);
      // The label must lie in the named segment or in a segment of the named group, otherwise its
      // offset gets a message.
      bool ok = seg == left.sym || (seg && seg->segInfo && seg->segInfo->group == left.sym);
      if (!ok) report(23012, right.sym->name);
    }
    return right;
  }
  if (undef(left)) {
    right.flags |= kVUndef;
    return right;
  }
  report(32072);
  return right;
}

// The name arrives with its leading dot. The field's offset is added to the number, and its type
// replaces that of the operand.
Value applyField(Value left, std::string_view fieldName) {
  Symbol* f = A->symbols.find(fieldName.substr(1));
  if (!f || (f->kind != SymKind::StructField)) {
    // In the first pass the structure may be defined later, so the operand is only marked
    // undefined.
    if (A->pass == 0 && (!f || f->kind == SymKind::Forward)) {
      left.flags |= kVUndef;
      return left;
    }
    report(32106, fieldName.substr(1));
    return left;
  }
  if (left.flags & kVReg) {
    report(32106, fieldName.substr(1));
    return left;
  }
  left.num = wrapAdd(left.num, f->offset);
  left.type = f->type;
  left.structType = f->structType;
  // A field of an address is memory, while a field selected from a plain number stays a number.
  if (left.flags & (kVReloc | kVMem)) left.flags |= kVMem;
  return left;
}

}  // namespace

Value numberValue(std::string_view text) {
  int64_t v = 0;
  bool ovf = false, real = false;
  // parseNumber has already reported malformed digits, so only the substitute is needed here.
  if (!parseNumber(text, A->radix, v, ovf, real)) return constant(0);
  if (real) {
    report(32050, text);
    return constant(0);
  }
  Value r = constant(v);
  if (ovf) r.flags |= kVOverflow;
  return r;
}

// Takes operators that bind tighter than minPrec. An equal one ends the inner call, which makes
// chains group to the left: in 8-3-2 the right side returns 3 at the second minus, giving 5, then
// 3.
Value evaluate(int minPrec) {
  // The operand is built in left and every path returns left, so that
  // the value is built in place in the caller's (no copies).
  bool tooDeep = ++depth > 31;
  // The 32nd nested call returns 0 without reading a token, which stops the recursion through
  // operand.
  Value left = tooDeep ? constant(0) : operand();
  if (tooDeep) {
    --depth;
    report(1023);
    return left;
  }
  for (;;) {
    Token t = A->lex.next();
    Infix in = infixOf(t);
    if (in.k == Infix::None || in.prec <= minPrec) {
      // An outer call with a lower limit may still take this operator, so it goes back unread.
      A->lex.pushBack(t);
      break;
    }
    // A '.' starting a name right after an operand is a field selector;
    // a '[' is an index (addition of the bracketed expression).
    if (in.k == Infix::Field) {
      left = applyField(left, t.text);
      continue;
    }
    if (in.k == Infix::Index) {
      // The bracket is complete in itself, so no right side is evaluated. table[bx] becomes table
      // plus BX, marked as memory.
      Value b = readBracket();
      left = applyAdd(left, b);
      left.flags |= kVMem;
      continue;
    }
    Value right = evaluate(in.prec);
    switch (in.k) {
      case Infix::Add: left = applyAdd(left, right); break;
      case Infix::Sub: left = applySub(left, right); break;
      case Infix::Ptr: left = applyPtr(left, right); break;
      case Infix::Colon: left = applyColon(left, right); break;
      default: left = arithmetic(in.k, left, right); break;
    }
  }
  --depth;
  return left;
}

namespace {

// The value of every byte as a digit (letters of either case count from 10
// on), 99 for the others.
struct DigitTable {
  uint8_t value[256];
  DigitTable() {
    // 99 is above the highest letter digit (35), so other characters fail the digit test in
    // parseNumber.
    for (int c = 0; c < 256; ++c) value[c] = 99;
    for (int c = '0'; c <= '9'; ++c) value[c] = static_cast<uint8_t>(c - '0');
    for (int c = 'a'; c <= 'z'; ++c) value[c] = value[c - 'a' + 'A'] = static_cast<uint8_t>(c - 'a' + 10);
  }
};
const DigitTable kDigits;

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

}  // namespace

// The cast matters for bytes above 7Fh, which could be negative as char and index outside the
// table.
int digitValue(char c) { return kDigits.value[static_cast<unsigned char>(c)]; }

namespace {

// splitNumber, kept inside this file so that parseNumber reads it inline.
inline bool splitDigits(std::string_view text, int radix, std::string_view& digits, int& base) {
  // These results stand when the number has no suffix.
  digits = text;
  base = radix;
  if (text.empty()) return false;
  char last = lowerAscii(text.back());
  // A suffix counts only if it is not a digit of the current radix. With radix 10, 101b is binary
  // 101; with radix 16 the b is a digit and all four characters count.
  if (digitValue(last) >= radix) {
    // The last character is a radix suffix, also in radix 16 ("0FFh").
    switch (last) {
      case 'b': case 'y': base = 2; break;
      case 'd': base = 10; break;
      case 'h': case 'r': base = 16; break;
      case 'o': case 'q': base = 8; break;
      default: return !digits.empty();  // not a digit: reported by the caller
    }
    digits = text.substr(0, text.size() - 1);
  }
  // A suffix alone, such as h in radix 10, leaves no digits and is refused.
  return !digits.empty();
}

}  // namespace

bool splitNumber(std::string_view text, int radix, std::string_view& digits, int& base) {
  return splitDigits(text, radix, digits, base);
}

// Returns false only after reporting a message. Overflow and real numbers return true with a flag,
// so the caller has to check those.
bool parseNumber(std::string_view text, int radix, int64_t& value, bool& overflow, bool& real) {
  overflow = false;
  real = false;
  value = 0;
  for (char c : text)
    if (c == '.') {
      real = true;
      return true;
    }
  std::string_view digits;
  int base;
  if (!splitDigits(text, radix, digits, base)) {
    report(32049, text);
    return false;
  }
  uint64_t v = 0;
  for (char c : digits) {
    int d = digitValue(c);
    if (d >= base) {
      report(32049, text);
      return false;
    }
    // v is cut to 32 bits after each digit, which keeps the next product within 64 bits.
    // 123456789h sets overflow and leaves 23456789h.
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    if (v > 0xFFFFFFFFull) {
      overflow = true;
      v &= 0xFFFFFFFFull;
    }
  }
  // Values above the signed range are flagged as well, but kept in full: 80000000h sets overflow
  // and stays 80000000h.
  if (v > 0x7FFFFFFF) overflow = true;
  value = static_cast<int64_t>(v);
  return true;
}

std::string stringContents(std::string_view q) {
  std::string out;
  if (q.size() < 2) return out;
  char quote = q[0];
  size_t end = q.size();
  // The closing quote may be absent; then the contents run to the end of the text.
  if (q.back() == quote && q.size() >= 2) end = q.size() - 1;
  for (size_t i = 1; i < end; ++i) {
    unsigned char c = static_cast<unsigned char>(q[i]);
    out.push_back(q[i]);
    // A doubled quote inside the text stands for one, so 'it''s' gives it's. A lead byte takes the
    // next byte with it, so a second byte equal to the quote is not mistaken for one.
    if (q[i] == quote && i + 1 < end && q[i + 1] == quote) ++i;
    else if (charClass(c) == kLead && i + 1 < end) out.push_back(q[++i]);
  }
  return out;
}

int64_t characterConstant(std::string_view quoted, bool& tooLong) {
  std::string s = stringContents(quoted);
  tooLong = s.size() > 4;
  uint32_t v = 0;
  // The first character ends up highest: 'AB' gives 4142h. Of a longer string the first four
  // characters are used and tooLong is set.
  for (size_t i = 0; i < s.size() && i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s[i]);
  return static_cast<int64_t>(v);
}

// Gives null for externals, groups and undefined names, so callers have to allow for that.
Symbol* segmentOf(const Symbol* s) {
  if (!s) return nullptr;
  if (s->kind == SymKind::Label) return s->seg;
  if (s->kind == SymKind::Segment) return const_cast<Symbol*>(s);
  return nullptr;
}

int64_t labelOffset(const Value& v) {
  if (v.sym && v.sym->kind == SymKind::Label) return static_cast<int64_t>(v.sym->offset) + v.num;
  return v.num;
}

// The size of a code address is its offset of 2 or 4 bytes plus 2 for the segment if it is far.
// Near and far without a width follow the current word size; other types are their own size.
uint32_t typeSize(uint32_t type) {
  uint32_t t = typeValue(type);
  switch (t) {
    case kTypeNear: return A->wordSize32 ? 4 : 2;
    case kTypeFar: return A->wordSize32 ? 6 : 4;
    case kTypeNear16: return 2;
    case kTypeNear32: return 4;
    case kTypeFar16: return 4;
    case kTypeFar32: return 6;
    default: return t;
  }
}

bool isRelocatable(const Value& v) { return (v.flags & kVReloc) && v.sym; }

Symbol* defaultOffsetFrame(Symbol* label) {
  Symbol* seg = segmentOf(label);
  if (!seg && label && label->kind == SymKind::External) {
    // An external declared inside a segment is measured like a label of
    // that segment (from its group under /g1); one declared outside any
    // segment has a frame of its own.
    if (!label->seg) return label->extFrame ? label->extFrame : label;
    seg = label->seg;
  }
  if (!seg) return nullptr;
  // A group serves as frame only with the offsetGroup option or for a simplified segment.
  // Otherwise offsets are measured from the segment itself.
  if (seg->segInfo && seg->segInfo->group && (A->opt.offsetGroup || seg->segInfo->simplified)) return seg->segInfo->group;
  return seg;
}

void reportUndefined(const Symbol* s) { report(2002, s->name); }

Symbol* makeGeneratedLabel(char suffix, uint32_t type) {
  char name[32];
  // The counter is shared by all suffixes, so the names stay distinct: count 26 with suffix $
  // gives ?1A$.
  std::snprintf(name, sizeof name, "?%X%c", static_cast<unsigned>(A->generatedLabels++), suffix);
  Symbol* s = A->symbols.findOrCreate(name);
  defineLabelAt(s, type, true);
  s->generated = true;
  return s;
}

}  // namespace kasm
