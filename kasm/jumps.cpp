// Jumps and calls: direct jumps sized across passes with the optimisation
// options, indirect jumps, far jumps, and CALL/INVOKE with arguments.
#include "kasm/codestream.h"
#include "kasm/diagnostics.h"
#include "kasm/encoding.h"
#include "kasm/expr.h"
#include "kasm/statement.h"
#include "kasm/lexer.h"
#include "kasm/listing.h"
#include "kasm/simplified_segments.h"

namespace kasm {

namespace {

enum class Size { Short, Near, Far };

// Condition codes of the conditional jumps (sub-codes 3-20).
const uint8_t kCond[] = {0, 0, 0, 7, 6, 3, 2, 0xF, 0xE, 0xD, 0xC, 4, 5, 0, 1, 0xA, 0xB, 8, 9, 2, 3};

bool isCall(int sub) { return sub == 1; }
bool isJmp(int sub) { return sub == 2; }
bool isCond(int sub) { return sub >= 3 && sub <= 20; }
bool isLoop(int sub) { return sub >= 21; }

// LOOP family opcode and whether it needs the address-size prefix 67h.
uint8_t loopOpcode(int sub, bool& prefix67) {
  prefix67 = false;
  switch (sub) {
    case 21: return 0xE2;
    case 22: return 0xE1;
    case 23: return 0xE0;
    case 24: prefix67 = A->wordSize32; return 0xE3;   // JCXZ in a 32-bit segment
    case 25: prefix67 = !A->wordSize32; return 0xE3;  // JECXZ in a 16-bit segment
    case 26: prefix67 = A->wordSize32; return 0xE2;
    case 27: prefix67 = !A->wordSize32; return 0xE2;
    case 28: prefix67 = A->wordSize32; return 0xE1;
    case 29: prefix67 = !A->wordSize32; return 0xE1;
    case 30: prefix67 = A->wordSize32; return 0xE0;
    default: prefix67 = !A->wordSize32; return 0xE0;
  }
}

Symbol* targetSegment(const Value& v) {
  if (!v.sym) return nullptr;
  if (v.sym->kind == SymKind::Label) return v.sym->seg;
  if (v.sym->kind == SymKind::External) return v.sym->seg;
  return nullptr;
}

bool frameReaches(Symbol* frame, Symbol* seg) {
  if (!frame || !seg) return false;
  if (frame->kind != SymKind::Segment && frame->kind != SymKind::Group) return false;
  return frame == seg || (seg->segInfo && seg->segInfo->group == frame);
}

// Whether the target can be reached with a NEAR jump.
bool inReachNear(const Value& v) {
  if (v.flags & kVUndef) return true;
  Symbol* seg = targetSegment(v);
  if (v.sym && v.sym->kind == SymKind::External && !seg) return !isFarType(v.sym->type);
  if (!seg) return false;
  // The frame assumed for CS reaches the target, or none does and the
  // target is in the current segment.
  return frameReaches(A->assume[1], seg) || seg == A->curSeg;
}

// The frame a jump's fixup uses: the CS assumption when it reaches the
// target, else the target's own segment or frame.
Symbol* jumpFrame(const Value& v) {
  Symbol* seg = targetSegment(v);
  Symbol* cs = A->assume[1];
  if (seg && frameReaches(cs, seg)) return cs;
  if (v.sym && v.sym->kind == SymKind::External) return v.sym->extFrame ? v.sym->extFrame : v.sym;
  return seg ? seg : v.sym;
}

void fixupTo(Insn& in, const Value& v, uint8_t location, unsigned size) {
  Fixup f;
  fillFixupTarget(f, v);
  f.frame = jumpFrame(v);
  if (!f.frame) f.frame = f.target;
  f.location = location;
  f.offset = static_cast<uint32_t>(in.n);
  if (fixupsWanted()) in.fix.push_back(f);
  in.value(0, size);
}

// Writes a self-relative field to the target: a direct displacement for a
// target in the current segment, else a fixup.
void relativeField(Insn& in, const Value& v, unsigned size, uint32_t endOfInsn) {
  Symbol* seg = targetSegment(v);
  if ((v.flags & kVUndef) || (seg == A->curSeg && v.sym->kind == SymKind::Label)) {
    int64_t d = (v.flags & kVUndef) ? 0 : labelOffset(v) - static_cast<int64_t>(endOfInsn);
    in.value(d, size);
    return;
  }
  fixupTo(in, v, size == 1 ? 0x80 : size == 2 ? 0x84 : 0xA4, size);
}

unsigned nearSize() { return A->wordSize32 ? 4 : 2; }

// The frame checks of a self-relative (SHORT or NEAR) jump or call: CS must
// be assumed to a frame holding the code at the jump and at its target, and
// across segments one frame must hold both.
void frameWarnings(const Value& v) {
  if (A->pass == 0 || !v.sym || (v.flags & kVUndef)) return;
  Symbol* target = targetSegment(v);
  Symbol* here = A->curSeg;
  Symbol* cs = A->assume[1];
  bool sameSegment = target == here;
  if (cs && !frameReaches(cs, here)) report(23035);
  else if (!cs && target && !sameSegment) report(23037);
  if (v.sym->kind == SymKind::Label && isCodeType(v.sym->type)) {
    Symbol* targetCs = v.sym->assumedFrame;
    if (targetCs && !frameReaches(targetCs, target)) report(23026);
    else if (!targetCs && !sameSegment) report(23036);
  }
  if (target && !sameSegment && !(frameReaches(cs, here) && frameReaches(cs, target))) report(23010);
}

void encodeShort(uint8_t opcode, bool prefix67, const Value& v) {
  frameWarnings(v);
  Insn in;
  if (prefix67) in.byte(0x67);
  in.byte(opcode);
  relativeField(in, v, 1, currentLoc() + static_cast<uint32_t>(in.n) + 1);
  emitInsn(in);
}

void encodeNear(int sub, const Value& v) {
  frameWarnings(v);
  Insn in;
  if (isCond(sub)) {
    in.byte(0x0F);
    in.byte(0x80 + kCond[sub]);
  } else {
    in.byte(isCall(sub) ? 0xE8 : 0xE9);
  }
  relativeField(in, v, nearSize(), currentLoc() + static_cast<uint32_t>(in.n) + nearSize());
  emitInsn(in);
}

void encodeFar(int sub, const Value& v) {
  Insn in;
  in.byte(isCall(sub) ? 0x9A : 0xEA);
  if ((v.flags & kVReloc) && v.sym && !(v.flags & kVUndef)) {
    fixupTo(in, v, A->wordSize32 ? 0xEC : 0xCC, A->wordSize32 ? 6 : 4);
  } else {
    in.value(0, A->wordSize32 ? 6 : 4);
  }
  emitInsn(in);
}

// "jmp far ptr segname:offset" with a constant offset: the address is written
// directly, its segment part with a segment-base fixup.
void encodeFarConstant(int sub, const Value& v) {
  Insn in;
  in.byte(isCall(sub) ? 0x9A : 0xEA);
  in.value(v.num, nearSize());
  Fixup f;
  f.location = 0xC8;
  f.target = v.frame;
  f.frame = v.frame;
  f.offset = static_cast<uint32_t>(in.n);
  if (fixupsWanted()) in.fix.push_back(f);
  in.word(0);
  emitInsn(in);
}

// A conditional jump over a JMP: the inverted condition jumping SHORT past
// the following jump.
void invertedOver(int sub, unsigned skip) {
  Insn in;
  in.byte(0x70 + (kCond[sub] ^ 1));
  in.byte(skip);
  listAddedSkip(kCond[sub] ^ 1, static_cast<int>(2 + skip));
  emitInsn(in);
  listAddedEnd();
  listMnemonic("jmp");
}

void encodeIndirect(int sub, const Operand& o) {
  Insn in;
  unsigned size = o.size;
  bool far;
  if (o.kind == OpKind::Reg) {
    far = false;
    size = o.size;
  } else {
    uint32_t t = typeValue(o.v.type);
    if (t == kTypeFar || t == kTypeFar16 || t == kTypeFar32) far = true;
    else if (t == kTypeNear || t == kTypeNear16 || t == kTypeNear32) far = false;
    else if (size == 2) far = false;
    else if (size == 4) far = !A->wordSize32;
    else if (size == 6) far = true;
    else {
      report(23001);
      far = false;
      size = 2;
    }
  }
  int digit = isCall(sub) ? (far ? 3 : 2) : (far ? 5 : 4);
  if (o.kind == OpKind::Mem) {
    MemEnc m = prepareMemory(o);
    writePrefixes(in, &m, 0);
    in.byte(0xFF);
    writeModRM(in, digit, m);
  } else {
    writeOperandSizePrefix(in, size);
    in.byte(0xFF);
    writeRegModRM(in, digit, o.reg);
  }
  emitInsn(in);
}

// Pushes one INVOKE argument as PUSH would; returns the bytes pushed.
unsigned pushArgument(const Value& v) {
  Operand o = classify(v);
  unsigned word = A->wordSize32 ? 4 : 2;
  if (o.kind == OpKind::Mem && o.size == 4 && !A->wordSize32 && !has386()) {
    // A doubleword in 16-bit code without 386 pushes: high word first.
    Operand hi = o;
    hi.v.num += 2;
    encodePushPop(3, hi);
    encodePushPop(3, o);
    return 4;
  }
  encodePushPop(2, o);
  if (o.kind == OpKind::Reg || o.kind == OpKind::Mem) return o.size > word ? o.size : word;
  return word;
}

// Pushes the arguments of CALL/INVOKE; returns the bytes the caller removes
// after the call (0 when the callee does).
unsigned invokeArguments(const Value& target, std::vector<Value>& args, Language lang, bool langWritten) {
  Symbol* s = target.sym;
  ProtoInfo* proto = s ? s->proto.get() : nullptr;
  if (!langWritten && s && s->langSet) lang = s->lang;
  if (!langWritten && proto) lang = proto->lang;
  if (proto && proto->defined) {
    if (proto->argTypes.size() != args.size()) report(23030, uiText("protoArgCount"));
    if (langWritten && proto->lang != lang) report(23030, uiText("protoLanguage"));
  }
  bool reversed = lang == Language::Basic || lang == Language::Fortran || lang == Language::Pascal;
  unsigned total = 0;
  if (reversed)
    for (const Value& a : args) total += pushArgument(a);
  else
    for (auto it = args.rbegin(); it != args.rend(); ++it) total += pushArgument(*it);
  bool calleePops = reversed || lang == Language::Stdcall;
  return calleePops ? 0 : total;
}

// ADD SP, n after a call whose arguments the caller removes.
void removeArguments(unsigned n) {
  if (!n) return;
  Insn in;
  writeAddSp(in, n, A->wordSize32);
  emitInsn(in);
}

void encodeCall(int sub, const Value& v) {
  bool far = (v.flags & kVType) ? isFarType(v.type)
                                : (v.sym && (v.sym->kind == SymKind::Label || v.sym->kind == SymKind::External) &&
                                   isFarType(v.sym->type) && !A->opt.callNear);
  if (far) encodeFar(sub, v);
  else encodeNear(sub, v);
}

}  // namespace

void encodeJump(int sub) {
  Language lang = modelLanguage();
  // A language written before the target: "invoke pascal f, a, b".
  bool langWritten = isCall(sub) && optionalLanguage(lang);
  Value v = evaluate(0);
  listJumpTarget(v);
  std::vector<Value> args;
  if (isCall(sub)) {
    for (;;) {
      Token c = A->lex.next();
      if (!c.is(',')) {
        A->lex.pushBack(c);
        break;
      }
      args.push_back(evaluate(0));
      listOperand(args.back());
      if (args.size() > 999) {
        report(32171);
        break;
      }
    }
  }
  if ((v.flags & kVType) && isFarType(v.type) && (v.flags & kVSegOverrideFrame) && v.frame &&
      !(v.flags & (kVReloc | kVMem | kVReg)) && !v.hasIndex() && !isCond(sub) && !isLoop(sub)) {
    encodeFarConstant(sub, v);
    return;
  }
  Operand o = classify(v);
  // Indirect jumps: registers, bracketed memory, data labels.
  bool labelTarget = (v.flags & kVReloc) && v.sym && !v.hasIndex() && !(v.flags & kVMem) &&
                     (v.sym->kind == SymKind::Forward || v.sym->kind == SymKind::AssumedFrame ||
                      (v.sym->kind == SymKind::Label && (isCodeType(v.sym->type) || (v.flags & (kVType | kVShort)))) ||
                      (v.sym->kind == SymKind::External && (isCodeType(v.sym->type) || (v.flags & (kVType | kVShort)))));
  if (v.flags & kVType) {
    uint32_t t = typeValue(v.type);
    if (t != kTypeNear && t != kTypeFar && t != kTypeNear16 && t != kTypeNear32 && t != kTypeFar16 && t != kTypeFar32)
      labelTarget = false;
  }
  if (!labelTarget) {
    if (o.kind == OpKind::Reg || o.kind == OpKind::Mem) {
      unsigned cleanup = args.empty() ? 0 : invokeArguments(v, args, lang, langWritten);
      encodeIndirect(sub, o);
      removeArguments(cleanup);
      return;
    }
    if (o.v.hasIndex()) {
      report(32007);
      return;
    }
    report(32164);
    return;
  }
  if (v.segReg >= 0) report(13009);
  // With debug information a constant added to a code label may not land
  // where the debugger expects.
  if (A->opt.debugInterrupt && v.num != 0 && v.sym && v.sym->kind == SymKind::Label) report(23023);
  unsigned cleanup = args.empty() ? 0 : invokeArguments(v, args, lang, langWritten);
  if (cleanup) {
    // A call with arguments: encoded as below, then the arguments removed.
    encodeCall(sub, v);
    removeArguments(cleanup);
    return;
  }
  // The size: explicit (SHORT, NEAR PTR, FAR PTR) or by default.
  bool explicitSize = (v.flags & (kVShort | kVType)) != 0;
  Size size;
  bool targetFar = false;
  if (v.sym && (v.sym->kind == SymKind::Label || v.sym->kind == SymKind::External)) targetFar = isFarType(v.sym->type);
  if (v.flags & kVShort) size = Size::Short;
  else if (v.flags & kVType) size = isFarType(v.type) ? Size::Far : Size::Near;
  else if (isLoop(sub)) size = Size::Short;
  else if (isCond(sub)) size = has386() ? Size::Near : Size::Short;
  else if (isCall(sub) && A->opt.callNear && !(v.flags & kVType)) size = Size::Near;
  else size = targetFar ? Size::Far : Size::Near;
  if (isCall(sub) && size == Size::Short) {
    report(32159);
    size = Size::Near;
  }
  if (isLoop(sub)) size = Size::Short;
  unsigned opt = A->opt.jumpOpt;
  // The jumps of the high-level directives are always sized to fit.
  if (!A->inputs.empty() && A->inputs.back().highLevel) opt |= kOptOnr2 | kOptOfr2;
  bool on = explicitSize ? (opt & kOptOn) : (opt & kOptOn2);
  bool onr = explicitSize ? (opt & kOptOnr) : (opt & kOptOnr2);
  bool of = explicitSize ? (opt & kOptOf) : (opt & kOptOf2);
  bool ofr = explicitSize ? (opt & kOptOfr) : (opt & kOptOfr2);
  bool reach = inReachNear(v);
  Symbol* seg = targetSegment(v);
  bool undefinedTarget = (v.flags & kVUndef) != 0;
  bool known = undefinedTarget || (seg == A->curSeg && v.sym->kind == SymKind::Label);
  uint32_t loc = currentLoc();
  bool prefix67 = false;
  uint8_t loopOp = isLoop(sub) ? loopOpcode(sub, prefix67) : 0;
  int64_t dist = undefinedTarget ? 0 : labelOffset(v) - (static_cast<int64_t>(loc) + 2 + (prefix67 ? 1 : 0));
  if (A->pass == 0) dist = 0;
  bool shortRange = dist >= -128 && dist <= 127;
  // Jumps remembered as long in earlier passes stay long from the fifth
  // pass on, so that sizes cannot swing back and forth for ever.
  size_t ordinal = A->jumpOrdinal++;
  bool wasLong = ordinal < A->jumpLong.size() && A->jumpLong[ordinal];
  bool sticky = A->pass >= 4 && wasLong;
  auto remember = [&](bool isLong) {
    if (A->jumpLongNext.size() <= ordinal) A->jumpLongNext.resize(ordinal + 1, 0);
    A->jumpLongNext[ordinal] = isLong ? 1 : 0;
  };
  if (size == Size::Far) {
    if (isJmp(sub) && reach && on) {
      size = Size::Near;
      listMarker('+');
    } else {
      if (reach && !(v.sym && v.sym->kind == SymKind::External)) report(24000);
      remember(true);
      encodeFar(sub, v);
      return;
    }
  }
  if (size == Size::Near) {
    if (!reach && of && isJmp(sub)) {
      remember(true);
      listMarker('+');
      encodeFar(sub, v);
      return;
    }
    if (!reach && of && isCond(sub)) {
      remember(true);
      listMarker('+');
      invertedOver(sub, A->wordSize32 ? 7 : 5);
      encodeFar(2, v);
      return;
    }
    if (known && shortRange && !isCall(sub) && !sticky) {
      if (onr) {
        size = Size::Short;
        listMarker('+');
      } else {
        if (!undefinedTarget) report(24001);
      }
    }
    if (size == Size::Near) {
      remember(true);
      if (isCond(sub) && !has386()) {
        invertedOver(sub, A->wordSize32 ? 5 : 3);
        encodeNear(2, v);
        return;
      }
      encodeNear(sub, v);
      return;
    }
  }
  // SHORT.
  if (!reach && of && !isLoop(sub)) {
    remember(true);
    listMarker('+');
    if (isJmp(sub)) encodeFar(sub, v);
    else {
      invertedOver(sub, A->wordSize32 ? 7 : 5);
      encodeFar(2, v);
    }
    return;
  }
  bool outOfRange = known && !shortRange;
  if ((outOfRange || (sticky && !isLoop(sub) && ofr)) && ofr) {
    remember(true);
    listMarker('+');
    if (isJmp(sub)) {
      encodeNear(sub, v);
    } else if (isCond(sub)) {
      if (has386()) encodeNear(sub, v);
      else {
        invertedOver(sub, A->wordSize32 ? 5 : 3);
        encodeNear(2, v);
      }
    } else {
      // LOOP x: "loop $+2 / jmp short $+3 / jmp near x".
      Insn in;
      if (prefix67) in.byte(0x67);
      in.byte(loopOp);
      in.byte(2);
      listAddedLoop(in.n + 2);
      emitInsn(in);
      Insn over;
      over.byte(0xEB);
      over.byte(A->wordSize32 ? 5 : 3);
      listAddedSkip(-1, 2 + over.b[1]);
      emitInsn(over);
      listAddedEnd();
      listMnemonic("jmp");
      encodeNear(2, v);
    }
    return;
  }
  if (outOfRange && !A->phaseError) report(32127, decArg(static_cast<long>(dist)));
  remember(false);
  if (isLoop(sub)) encodeShort(loopOp, prefix67, v);
  else if (isJmp(sub)) encodeShort(0xEB, false, v);
  else encodeShort(static_cast<uint8_t>(0x70 + kCond[sub]), false, v);
}

}  // namespace kasm
