// Instruction families: operands are read, classified and encoded.
#include "kasm/codestream.h"
#include "kasm/diagnostics.h"
#include "kasm/encoding.h"
#include "kasm/expr.h"
#include "kasm/handlers.h"
#include "kasm/listing.h"
#include "kasm/statement.h"

namespace kasm {

namespace {

// Reads the operands of the statement into ops.
void readOperands(std::vector<Operand>& ops) {
  if (A->lex.atLineEnd()) return;
  for (;;) {
    Value v = evaluate(0);
    listOperand(v);
    ops.push_back(classify(v));
    Token c = A->lex.next();
    if (!c.is(',')) {
      A->lex.pushBack(c);
      break;
    }
  }
}

// Register number 0 of any size, so AL, AX and EAX all pass. Callers that care about the width
// look at o.size themselves.
bool isAcc(const Operand& o) { return o.kind == OpKind::Reg && o.reg == 0; }
bool isRM(const Operand& o) { return o.kind == OpKind::Reg || o.kind == OpKind::Mem; }

// Emits opcode bytes with an r/m operand: prefixes, opcode, ModRM.
void rmInsn(Insn& in, std::initializer_list<uint8_t> opcode, int regField, const Operand& rm, unsigned opSize) {
  // regField is either a register number or the opcode's /digit, depending on the instruction. An
  // operand of any kind but Mem is encoded through its reg number. Nothing is output here: the
  // bytes collect in the Insn, so the caller can append an immediate before calling emitInsn.
  if (rm.kind == OpKind::Mem) {
    // The memory operand has to be analysed before the first byte is written, because
    // writePrefixes needs the result while the ModRM bytes that also use it come after the opcode.
    MemEnc m = prepareMemory(rm);
    writePrefixes(in, &m, opSize);
    for (uint8_t b : opcode) in.byte(b);
    writeModRM(in, regField, m);
  } else {
    writePrefixes(in, nullptr, opSize);
    for (uint8_t b : opcode) in.byte(b);
    writeRegModRM(in, regField, rm.reg);
  }
}

// Checks for exactly n operands and reports 32006 for too few or 32163 for too many. Callers
// return on false, before emitInsn, so a miscounted statement puts out no instruction.
bool need(size_t n, const std::vector<Operand>& ops) {
  if (ops.size() == n) return true;
  report(ops.size() < n ? 32006 : 32163);
  return false;
}

// The low opcode bit that separates byte forms from word and dword forms: 0xF6 | wbit(1) stays F6,
// while sizes 2 and 4 both give F7. Word and dword are told apart by the operand-size prefix, not
// by this bit.
unsigned wbit(unsigned size) { return size == 1 ? 0 : 1; }

// The second operand of a two-operand r/m instruction: a register or memory,
// and not memory on both sides.
bool rmPair(const Operand& a, const Operand& b) {
  // Just b is checked for being a register or memory; the caller must already have checked a,
  // since its failure has a different message number.
  if (!isRM(b)) {
    report(32153);
    return false;
  }
  if (a.kind == OpKind::Mem && b.kind == OpKind::Mem) {
    report(32156);
    return false;
  }
  return true;
}

// --- Family 1 and 2: no operands --------------------------------------
void family1(int sub) {
  // sub indexes the table directly, with no range check, so it must be 1 to 18. Entry 0 is a
  // filler because sub numbers start at 1. A new opcode has to be added at the position matching
  // its sub.
  static const uint8_t op[] = {0, 0x37, 0x3F, 0xF8, 0xFC, 0xFA, 0xF5, 0x27, 0x2F, 0xF4, 0xCE, 0x9F, 0x90,
                               0x9E, 0xF9, 0xFD, 0xFB, 0x9B, 0xC9};
  Insn in;
  in.byte(op[sub]);
  emitInsn(in);
}

void family2(int sub, const std::vector<Operand>& ops) {
  Insn in;
  switch (sub) {
    case 1: case 2: {
      in.byte(sub == 1 ? 0xD5 : 0xD4);
      // D5 and D4 (AAD and AAM) carry a number base as a second byte. Without an operand the base
      // is ten, so plain AAM becomes D4 0A.
      if (!ops.empty()) writeImmediate(in, ops[0], 1);
      else in.byte(0x0A);
      break;
    }
    case 3: in.byte(0x0F); in.byte(0x06); break;
    case 4: in.byte(0x0F); in.byte(0x08); break;
    case 5: in.byte(0x0F); in.byte(0x09); break;
    case 6: in.byte(0x0F); in.byte(0xA2); break;
    case 7: in.byte(0x0F); in.byte(0x31); break;
    case 8: in.byte(0x0F); in.byte(0x32); break;
    case 9: in.byte(0x0F); in.byte(0x30); break;
    default: in.byte(0x0F); in.byte(0xAA); break;
  }
  emitInsn(in);
}

// --- Family 3: ADC ADD SBB SUB CMP AND OR TEST XOR --------------------
void family3(int sub, const std::vector<Operand>& ops) {
  // The operation number by sub, used both as the /digit of the immediate forms and, times 8, as
  // the base of the register forms. CMP is sub 5 with digit 7, so its base is 38h. TEST is sub 8
  // and does not follow the pattern; its -1 must not reach an opcode, which is why each path
  // branches on test first.
  static const int digit[] = {0, 2, 0, 3, 5, 7, 4, 1, -1, 6};
  if (!need(2, ops)) return;
  const Operand& a = ops[0];
  const Operand& b = ops[1];
  Insn in;
  bool test = sub == 8;
  int d = digit[sub];
  if (!isRM(a)) {
    report(32152);
    return;
  }
  if (b.kind == OpKind::Imm) {
    unsigned size = operandSize(a, b, true);
    if (test) {
      if (isAcc(a)) {
        // TEST has an accumulator short form, A8 or A9, but no sign-extended byte form, so its
        // immediate is written at full operand size.
        writeOperandSizePrefix(in, size);
        in.byte(0xA8 | wbit(size));
      } else {
        rmInsn(in, {static_cast<uint8_t>(0xF6 | wbit(size))}, 0, a, size);
      }
      writeImmediate(in, b, size);
      emitInsn(in);
      return;
    }
    bool logic = sub == 6 || sub == 7 || sub == 9;
    // Opcode 83 stores one byte that the processor sign-extends: ADD BX,5 takes 83 C3 05 instead
    // of 81 C3 05 00. Byte operands gain nothing from it, and the noSignExtendLogic option turns
    // it off for AND, OR and XOR.
    bool sx = size != 1 && fitsSignedByte(b, size) && !(logic && A->opt.noSignExtendLogic);
    // The accumulator form has no ModRM byte. At word size it is as short as the 83 form (three
    // bytes each for ADD AX,5), so it wins; at dword size it needs a four-byte immediate, so 83 is
    // taken when the value fits. Example: CMP AL,5 gives 7*8+4+0 = 3C, then 05.
    if (isAcc(a) && !(sx && size == 4)) {
      writeOperandSizePrefix(in, size);
      in.byte(static_cast<unsigned>(d * 8 + 4 + wbit(size)));
      writeImmediate(in, b, size);
    } else if (sx) {
      rmInsn(in, {0x83}, d, a, size);
      in.byte(static_cast<unsigned>(b.v.num & 0xFF));
    } else {
      rmInsn(in, {static_cast<uint8_t>(0x80 | wbit(size))}, d, a, size);
      writeImmediate(in, b, size);
    }
    emitInsn(in);
    return;
  }
  if (!rmPair(a, b)) return;
  unsigned size = operandSize(a, b, true);
  if (test) {
    // TEST has one opcode pair, 84 and 85, for both operand orders, so the operands are sorted by
    // kind: the register goes in the reg field and the other one in r/m. With two registers, b
    // takes the reg field.
    const Operand& reg = a.kind == OpKind::Reg ? (b.kind == OpKind::Reg ? b : a) : b;
    // The address comparison finds out which operand was picked as reg, so that rm is the
    // remaining one.
    const Operand& rm = &reg == &a ? b : a;
    rmInsn(in, {static_cast<uint8_t>(0x84 | wbit(size))}, reg.reg, rm, size);
  } else if (a.kind == OpKind::Reg) {
    // reg, r/m form (also for two registers, as MOV does).
    rmInsn(in, {static_cast<uint8_t>(d * 8 + 2 + wbit(size))}, a.reg, b, size);
  } else {
    rmInsn(in, {static_cast<uint8_t>(d * 8 + wbit(size))}, b.reg, a, size);
  }
  emitInsn(in);
}

// --- Family 5: DEC INC; family 6: DIV IDIV IMUL MUL NEG NOT -----------
void family5(int sub, const std::vector<Operand>& ops) {
  if (!need(1, ops)) return;
  const Operand& a = ops[0];
  Insn in;
  // Word and dword registers have a one-byte form with the register in the opcode: INC BX is 40h+3
  // = 43. Byte registers and memory take FE or FF with /0 for INC and /1 for DEC.
  if (a.kind == OpKind::Reg && a.size != 1) {
    writeOperandSizePrefix(in, a.size);
    in.byte(static_cast<unsigned>((sub == 2 ? 0x40 : 0x48) + a.reg));
  } else if (isRM(a)) {
    unsigned size = singleSize(a);
    rmInsn(in, {static_cast<uint8_t>(0xFE | wbit(size))}, sub == 2 ? 0 : 1, a, size);
  } else {
    report(32152);
    return;
  }
  emitInsn(in);
}

void family6(int sub, const std::vector<Operand>& ops) {
  // The /digit under opcodes F6 and F7, by sub: DIV 6, IDIV 7, IMUL 5, MUL 4, NEG 3, NOT 2.
  static const int digit[] = {0, 6, 7, 5, 4, 3, 2};
  Insn in;
  // IMUL with one operand falls through to the common F6/F7 path below; with two or more it has
  // encodings of its own that need a newer processor.
  if (sub == 3 && ops.size() >= 2) {
    // IMUL reg, r/m[, imm] and IMUL reg, imm.
    const Operand& r = ops[0];
    if (r.kind != OpKind::Reg || r.size == 1) {
      report(32152);
      return;
    }
    const Operand* src = &ops[1];
    const Operand* imm = ops.size() >= 3 ? &ops[2] : nullptr;
    // IMUL reg,imm is shorthand for the three-operand form with the register as its own source, so
    // IMUL BX,10 is encoded like IMUL BX,BX,10.
    if (ops[1].kind == OpKind::Imm) {
      imm = &ops[1];
      src = &ops[0];
    }
    if (imm) {
      if (!has186()) {
        report(32007);
        return;
      }
      // The same choice as in family3: 6B with a sign-extended byte when the constant fits,
      // otherwise 69 with a full-size immediate. IMUL AX,BX,10 becomes 6B C3 0A.
      bool sx = fitsSignedByte(*imm, r.size);
      rmInsn(in, {static_cast<uint8_t>(sx ? 0x6B : 0x69)}, r.reg, *src, r.size);
      if (sx) in.byte(static_cast<unsigned>(imm->v.num & 0xFF));
      else writeImmediate(in, *imm, r.size);
    } else {
      if (!has386()) {
        report(32007);
        return;
      }
      rmInsn(in, {0x0F, 0xAF}, r.reg, *src, r.size);
    }
    emitInsn(in);
    return;
  }
  if (!need(1, ops)) return;
  if (!isRM(ops[0])) {
    report(32152);
    return;
  }
  unsigned size = ops[0].kind == OpKind::Reg ? ops[0].size : singleSize(ops[0]);
  rmInsn(in, {static_cast<uint8_t>(0xF6 | wbit(size))}, digit[sub], ops[0], size);
  emitInsn(in);
}

// --- Family 7: ESC ----------------------------------------------------
void family7(const std::vector<Operand>& ops) {
  if (!need(2, ops)) return;
  // The ESC number has six bits. The upper three select one of the opcodes D8 to DF and the lower
  // three become the reg field: 29 gives 29/8 = 3 and 29%8 = 5, so DB /5.
  if (!isPlainImm(ops[0]) || ops[0].v.num < 0 || ops[0].v.num > 63) {
    report(32152);
    return;
  }
  int n = static_cast<int>(ops[0].v.num);
  if (!isRM(ops[1])) {
    report(32153);
    return;
  }
  Insn in;
  rmInsn(in, {static_cast<uint8_t>(0xD8 + n / 8)}, n % 8, ops[1], 0);
  emitInsn(in);
}

// --- Family 8: IN OUT; family 9: INT -----------------------------------
void family8(int sub, const std::vector<Operand>& ops) {
  if (!need(2, ops)) return;
  // IN names the accumulator first and OUT names it last. Sorting the two here lets the rest share
  // one path; the error numbers still depend on sub, so that they refer to the operand's written
  // position.
  const Operand& port = sub == 1 ? ops[1] : ops[0];
  const Operand& acc = sub == 1 ? ops[0] : ops[1];
  if (!isAcc(acc)) {
    report(sub == 1 ? 32152 : 32153);
    return;
  }
  Insn in;
  writeOperandSizePrefix(in, acc.size);
  unsigned w = wbit(acc.size);
  // Register 2 of word size is DX, the variable-port form with no port byte. A constant port has
  // to fit in the single byte that follows E4 to E7.
  if (port.kind == OpKind::Reg && port.size == 2 && port.reg == 2) {
    in.byte((sub == 1 ? 0xEC : 0xEE) | w);
  } else if (isPlainImm(port) && port.v.num >= 0 && port.v.num <= 255) {
    in.byte((sub == 1 ? 0xE4 : 0xE6) | w);
    in.byte(static_cast<unsigned>(port.v.num));
  } else {
    report(sub == 1 ? 32153 : 32152);
    return;
  }
  emitInsn(in);
}

void family9(const std::vector<Operand>& ops) {
  if (!need(1, ops)) return;
  Insn in;
  // After a bad vector the statement still puts out CD 00, so it takes up the two bytes of an
  // ordinary INT.
  if (!isPlainImm(ops[0]) || ops[0].v.num < 0 || ops[0].v.num > 255) {
    report(32048);
    in.byte(0xCD);
    in.byte(0);
  } else if (ops[0].v.num == 3) {
    in.byte(0xCC);
  } else {
    in.byte(0xCD);
    in.byte(static_cast<unsigned>(ops[0].v.num));
  }
  emitInsn(in);
}

// --- Family 10: string instructions -----------------------------------
void family10(int sub, const std::vector<Operand>& ops) {
  // Base opcodes (byte form) of CMPS LODS MOVS SCAS STOS INS OUTS.
  static const uint8_t base[] = {0, 0xA6, 0xAC, 0xA4, 0xAE, 0xAA, 0x6C, 0x6E};
  int kind;
  unsigned size;
  // Sub 1 to 7 are the generic names, whose size comes from operands. From 8 on, the size is part
  // of the name, in blocks of seven: 8-14 byte, 15-21 word, 22 and up dword. Sub 16 gives k = 1,
  // so kind 2 (LODS) at size 2, and the opcode AC|1 = AD.
  if (sub <= 7) {
    kind = sub;
    size = 0;
  } else {
    int k = (sub - 8) % 7;
    kind = k + 1;
    size = sub <= 14 ? 1 : sub <= 21 ? 2 : 4;
  }
  Insn in;
  int segOverride = -1;
  if (sub <= 7) {
    // The size and a source override come from the operands.
    for (const Operand& o : ops) {
      // DX is the port of INS and OUTS, not data. If its two bytes counted, OUTS DX with a byte
      // operand would come out as the word form. Otherwise the first operand with a size decides.
      if (o.kind == OpKind::Reg && o.reg == 2 && (kind == 6 || kind == 7)) continue;  // DX
      if (o.size && !size) size = o.size;
    }
    // The source operand: the second of MOVS and CMPS's first, LODS's and OUTS's.
    const Operand* src = nullptr;
    if (kind == 3 && ops.size() == 2) src = &ops[1];
    else if (kind == 1 && !ops.empty()) src = &ops[0];
    else if ((kind == 2) && !ops.empty()) src = &ops[0];
    else if (kind == 7 && ops.size() == 2) src = &ops[1];
    // Segment 3 is DS, already the default for the source, so it needs no prefix. The
    // destination's segment is not looked at, since string instructions fix it to ES.
    if (src && src->v.segReg >= 0 && src->v.segReg != 3) segOverride = src->v.segReg;
    // Without a written override, a source that names a symbol may still need one. prepareMemory
    // is called here for the segment prefix alone; the rest of its result is dropped, as string
    // instructions have no ModRM or displacement.
    if (src && src->v.segReg < 0 && src->v.sym && src->kind == OpKind::Mem) {
      MemEnc m = prepareMemory(*src);
      if (m.segPrefix >= 0) segOverride = m.segPrefix;
    }
    // With no size to go by, an error is reported and the word form is encoded, so the statement
    // still yields an instruction.
    if (!size) {
      report(23000);
      size = 2;
    }
  } else if (!ops.empty()) {
    report(32007);
  }
  if ((size == 4 && !has386()) || (size != 1 && size != 2 && size != 4)) {
    if (size != 4) report(23001);
    size = 2;
  }
  // The prefixes go into the Insn ahead of the opcode, which must be the last byte of a string
  // instruction.
  writeOperandSizePrefix(in, size);
  if (segOverride >= 0) in.byte(segmentOverrideByte(segOverride));
  in.byte(base[kind] | wbit(size));
  emitInsn(in);
}

// --- Family 11: LDS LEA LES LFS LGS LSS --------------------------------
void family11(int sub, const std::vector<Operand>& ops) {
  if (!need(2, ops)) return;
  // The target must be a word or dword register. Its size becomes the operand size, and the memory
  // operand's own size is not compared with it.
  if (ops[0].kind != OpKind::Reg || ops[0].size == 1) {
    report(32152);
    return;
  }
  if (ops[1].kind != OpKind::Mem) {
    report(32149);
    return;
  }
  Insn in;
  unsigned size = ops[0].size;
  switch (sub) {
    case 1: rmInsn(in, {0xC5}, ops[0].reg, ops[1], size); break;
    case 2: rmInsn(in, {0x8D}, ops[0].reg, ops[1], size); break;
    case 3: rmInsn(in, {0xC4}, ops[0].reg, ops[1], size); break;
    case 4: rmInsn(in, {0x0F, 0xB4}, ops[0].reg, ops[1], size); break;
    case 5: rmInsn(in, {0x0F, 0xB5}, ops[0].reg, ops[1], size); break;
    default: rmInsn(in, {0x0F, 0xB2}, ops[0].reg, ops[1], size); break;
  }
  emitInsn(in);
}

// --- Family 12: MOV ----------------------------------------------------
void family12(const std::vector<Operand>& ops) {
  if (!need(2, ops)) return;
  const Operand& a = ops[0];
  const Operand& b = ops[1];
  Insn in;
  if (a.kind == OpKind::SegReg || b.kind == OpKind::SegReg) {
    // No encoding moves one segment register straight to another; the value has to go through a
    // general register or memory.
    if (a.kind == OpKind::SegReg && b.kind == OpKind::SegReg) {
      report(32156);
      return;
    }
    if (a.kind == OpKind::SegReg) {
      // Segment register 1 is CS, which MOV cannot load.
      if (a.reg == 1) {
        report(32141);
        return;
      }
      if (!isRM(b)) {
        report(32153);
        return;
      }
      rmInsn(in, {0x8E}, a.reg, b, 0);
    } else {
      if (!isRM(a)) {
        report(32152);
        return;
      }
      // The segment register goes in the reg field even though it is the source. A register target
      // passes its size on so that the matching prefix can be written; memory passes 0, which asks
      // for no particular size.
      rmInsn(in, {0x8C}, b.reg, a, a.kind == OpKind::Reg ? a.size : 0);
    }
    emitInsn(in);
    return;
  }
  if (a.kind == OpKind::SpecialReg || b.kind == OpKind::SpecialReg) {
    const Operand& special = a.kind == OpKind::SpecialReg ? a : b;
    const Operand& gen = a.kind == OpKind::SpecialReg ? b : a;
    // Control, debug and test registers move to and from 32-bit general registers alone. This
    // check also catches two special registers, because gen is then not of kind Reg.
    if (gen.kind != OpKind::Reg || gen.size != 4) {
      report(32156);
      return;
    }
    unsigned op = special.cls == RegClass::Ctrl ? 0x20 : special.cls == RegClass::Debug ? 0x21 : 0x24;
    // Adding 2 turns "read special" into "write special": MOV EAX,CR0 is 0F 20 and MOV CR0,EAX is
    // 0F 22. In both directions the special register sits in the reg field.
    if (a.kind == OpKind::SpecialReg) op += 2;
    in.byte(0x0F);
    in.byte(op);
    writeRegModRM(in, special.reg, gen.reg);
    emitInsn(in);
    return;
  }
  if (!isRM(a)) {
    report(32152);
    return;
  }
  if (b.kind == OpKind::Imm) {
    unsigned size = operandSize(a, b, true);
    // A register target has the short form B0+r or B8+r without ModRM: MOV CX,5 starts with B8+1 =
    // B9. Memory uses C6 or C7 with /0.
    if (a.kind == OpKind::Reg) {
      writeOperandSizePrefix(in, size);
      in.byte((size == 1 ? 0xB0 : 0xB8) + static_cast<unsigned>(a.reg));
    } else {
      rmInsn(in, {static_cast<uint8_t>(0xC6 | wbit(size))}, 0, a, size);
    }
    writeImmediate(in, b, size);
    emitInsn(in);
    return;
  }
  if (!rmPair(a, b)) return;
  unsigned size = operandSize(a, b, true);
  // Accumulator with a direct address: A0h-A3h.
  const Operand& mem = a.kind == OpKind::Mem ? a : b;
  const Operand& reg = a.kind == OpKind::Mem ? b : a;
  // The accumulator short form holds a bare address, so it is tried when exactly one side is
  // memory and has no index. If prepareMemory finds the address is not direct, control falls
  // through to the general ModRM form below.
  if (a.kind != b.kind && isAcc(reg) && !mem.v.hasIndex()) {
    MemEnc m = prepareMemory(mem);
    if (m.direct) {
      writePrefixes(in, &m, size);
      in.byte((a.kind == OpKind::Reg ? 0xA0 : 0xA2) | wbit(size));
      if (m.hasFixup && fixupsWanted()) {
        Fixup f = m.fix;
        // The fixup has to point at the address field, so its offset is taken after the prefixes
        // and opcode are written and before the field itself is added. The field then holds zero.
        f.offset = static_cast<uint32_t>(in.n);
        in.fix.push_back(f);
        in.value(0, m.dispSize);
      } else {
        in.value(m.hasFixup ? 0 : m.disp, m.dispSize);
      }
      emitInsn(in);
      return;
    }
  }
  // Two registers also take this branch, so MOV AX,BX is 8B with AX in the reg field.
  if (a.kind == OpKind::Reg) rmInsn(in, {static_cast<uint8_t>(0x8A | wbit(size))}, a.reg, b, size);
  else rmInsn(in, {static_cast<uint8_t>(0x88 | wbit(size))}, b.reg, a, size);
  emitInsn(in);
}

// --- Family 13: XLAT ----------------------------------------------------
void family13(const std::vector<Operand>& ops) {
  Insn in;
  // The operand of XLAT matters just for its segment override; DS (3) is the default and gets no
  // prefix.
  if (!ops.empty() && ops[0].v.segReg >= 0 && ops[0].v.segReg != 3) in.byte(segmentOverrideByte(ops[0].v.segReg));
  in.byte(0xD7);
  emitInsn(in);
}

}  // namespace

// --- Family 14: PUSH POP --------------------------------------------------
void encodePushPop(int sub, const Operand& o) {
  // Sub 1, 5 and 6 pop, the others push. Sub 3 and 5 force a word, 4 and 6 a dword. The forced
  // size applies to segment registers, memory and immediates; a general register goes by its own
  // size.
  bool pop = sub == 1 || sub == 5 || sub == 6;
  unsigned forced = (sub == 3 || sub == 5) ? 2 : (sub == 4 || sub == 6) ? 4 : 0;
  Insn in;
  if (o.kind == OpKind::Reg) {
    if (o.size == 1) {
      report(32007);
      return;
    }
    writePushPopRegister(in, o.reg, o.size, pop);
  } else if (o.kind == OpKind::SegReg) {
    // There is no POP CS, although PUSH CS is fine, so the test depends on the direction.
    if (pop && o.reg == 1) {
      report(32141);
      return;
    }
    if (forced) writeOperandSizePrefix(in, forced);
    writePushPopSegment(in, o.reg, pop);
  } else if (o.kind == OpKind::Mem) {
    unsigned size = forced ? forced : o.size;
    // The stack moves words or dwords. With a missing or other size, the error is reported and the
    // segment's natural size is used, so encoding goes on.
    if (size != 2 && size != 4) {
      if (size == 0) report(23000);
      else report(23001);
      size = A->wordSize32 ? 4 : 2;
    }
    rmInsn(in, {static_cast<uint8_t>(pop ? 0x8F : 0xFF)}, pop ? 0 : 6, o, size);
  } else if (o.kind == OpKind::Imm && !pop) {
    if (!has186()) {
      report(32172);
      return;
    }
    unsigned size = forced ? forced : (A->wordSize32 ? 4 : 2);
    writeOperandSizePrefix(in, size);
    // 6A pushes a sign-extended byte and 68 a full-size value. PUSH 5 is therefore 6A 05.
    if (fitsSignedByte(o, size)) {
      in.byte(0x6A);
      in.byte(static_cast<unsigned>(o.v.num & 0xFF));
    } else {
      in.byte(0x68);
      writeImmediate(in, o, size);
    }
  } else {
    report(32007);
    return;
  }
  emitInsn(in);
}

namespace {

// --- Family 15: shifts and rotates ----------------------------------------
void family15(int sub, const std::vector<Operand>& ops) {
  // The /digit by sub. SAL and SHL are the same operation, so digit 4 appears twice.
  static const int digit[] = {0, 2, 3, 0, 1, 4, 7, 4, 5};
  if (!need(2, ops)) return;
  const Operand& a = ops[0];
  const Operand& c = ops[1];
  if (!isRM(a)) {
    report(32152);
    return;
  }
  unsigned size = a.kind == OpKind::Reg ? a.size : singleSize(a);
  Insn in;
  // The count may be CL (byte register 1), the constant 1 with its own opcode, or a constant byte,
  // which needs at least a 186. SHL AX,3 becomes C1 E0 03.
  if (c.kind == OpKind::Reg && c.size == 1 && c.reg == 1) {
    rmInsn(in, {static_cast<uint8_t>(0xD2 | wbit(size))}, digit[sub], a, size);
  } else if (isPlainImm(c)) {
    if (c.v.num == 1) {
      rmInsn(in, {static_cast<uint8_t>(0xD0 | wbit(size))}, digit[sub], a, size);
    } else {
      if (!has186()) {
        report(32151);
        return;
      }
      // A count that does not fit a byte is reported, but the instruction is still encoded with
      // its low eight bits.
      if (c.v.num < 0 || c.v.num > 255) report(32048);
      rmInsn(in, {static_cast<uint8_t>(0xC0 | wbit(size))}, digit[sub], a, size);
      in.byte(static_cast<unsigned>(c.v.num & 0xFF));
    }
  } else {
    report(32151);
    return;
  }
  emitInsn(in);
}

// --- Family 16: RET RETF RETN ---------------------------------------------
void family16(int sub, const std::vector<Operand>& ops) {
  bool far = sub == 2;
  uint32_t pop = 0;
  bool hasPop = false;
  if (!ops.empty()) {
    if (!isPlainImm(ops[0])) report(22150);
    else {
      pop = static_cast<uint32_t>(ops[0].v.num);
      hasPop = true;
    }
  }
  // Plain RET inside a procedure adapts to it: near or far comes from the frame, and the epilogue
  // is emitted first, since it has to run before the return. f is still read after
  // emitProcEpilogue, so that call must leave the frame in place. RETF and RETN skip all this.
  if (sub == 1 && !A->procs.empty()) {
    ProcFrame& f = A->procs.back();
    far = f.far;
    emitProcEpilogue();
    Language l = f.lang;
    bool calleePops = l == Language::Stdcall || l == Language::Basic || l == Language::Fortran ||
                      l == Language::Pascal;
    // In these languages the called procedure removes its arguments. An explicit operand takes
    // precedence; otherwise a near procedure with argSize 8 returns with C2 and the word 8.
    if (!hasPop && calleePops && f.argSize) {
      pop = f.argSize;
      hasPop = true;
    }
  }
  Insn in;
  if (hasPop) {
    in.byte(far ? 0xCA : 0xC2);
    in.word(pop);
  } else {
    in.byte(far ? 0xCB : 0xC3);
  }
  emitInsn(in);
}

// --- Family 17: XCHG --------------------------------------------------------
void family17(const std::vector<Operand>& ops) {
  if (!need(2, ops)) return;
  const Operand& a = ops[0];
  const Operand& b = ops[1];
  if (!isRM(a) || !isRM(b) || (a.kind == OpKind::Mem && b.kind == OpKind::Mem)) {
    report(32156);
    return;
  }
  unsigned size = operandSize(a, b, true);
  Insn in;
  // Exchanging with AX or EAX has a one-byte form. Order does not matter to an exchange, so the
  // opcode takes whichever register is not the accumulator: XCHG AX,BX and XCHG BX,AX both give
  // 93. AL has no such form.
  if (a.kind == OpKind::Reg && b.kind == OpKind::Reg && size != 1 && (isAcc(a) || isAcc(b))) {
    writeOperandSizePrefix(in, size);
    in.byte(0x90 + static_cast<unsigned>(isAcc(a) ? b.reg : a.reg));
  } else if (a.kind == OpKind::Reg) {
    rmInsn(in, {static_cast<uint8_t>(0x86 | wbit(size))}, a.reg, b, size);
  } else {
    rmInsn(in, {static_cast<uint8_t>(0x86 | wbit(size))}, b.reg, a, size);
  }
  emitInsn(in);
}

// --- Coprocessor ----------------------------------------------------------
// FWAIT classes: 0 8087 only, 1 always, 2 never.
void fwait(int waitClass) {
  // WAIT is an instruction of its own, so it is emitted before the coprocessor instruction is
  // built. Any prefix of that instruction then follows the WAIT and stays attached to its opcode.
  // The noWait option suppresses every class.
  if (A->opt.noWait || waitClass == 2) return;
  if (waitClass == 0 && (A->cpuMask & 0x0004)) return;
  uint8_t b = 0x9B;
  emitBytes(&b, 1);
}

void family56(int sub) {
  struct F {
    uint8_t a, b, wait;
  };
  // Two opcode bytes and a wait class, indexed by sub from 1. The no-wait names repeat the bytes
  // of their waiting partners with class 2: entries 1 and 31 are both DB E2 and differ just in the
  // WAIT.
  static const F t[] = {{0, 0, 0},
      {0xDB, 0xE2, 1}, {0xDB, 0xE3, 1}, {0xD9, 0xF6, 0}, {0xD9, 0xF7, 0}, {0xDB, 0xE1, 0}, {0xDB, 0xE0, 0},
      {0xD9, 0xF0, 0}, {0xD9, 0xE1, 0}, {0xD9, 0xE0, 0}, {0xDE, 0xD9, 0}, {0xD9, 0xE8, 0}, {0xD9, 0xEE, 0},
      {0xD9, 0xEB, 0}, {0xD9, 0xEA, 0}, {0xD9, 0xE9, 0}, {0xD9, 0xEC, 0}, {0xD9, 0xED, 0}, {0xD9, 0xD0, 0},
      {0xD9, 0xF2, 0}, {0xD9, 0xF3, 0}, {0xD9, 0xF8, 0}, {0xD9, 0xF5, 0}, {0xD9, 0xFC, 0}, {0xD9, 0xFD, 0},
      {0xD9, 0xFA, 0}, {0xD9, 0xE4, 0}, {0xD9, 0xE5, 0}, {0xD9, 0xF4, 0}, {0xD9, 0xF1, 0}, {0xD9, 0xF9, 0},
      {0xDB, 0xE2, 2}, {0xDB, 0xE1, 2}, {0xDB, 0xE0, 2}, {0xDB, 0xE3, 2}, {0xD9, 0xFF, 0}, {0xD9, 0xFE, 0},
      {0xD9, 0xFB, 0}, {0xDA, 0xE9, 0}};
  fwait(t[sub].wait);
  Insn in;
  in.byte(t[sub].a);
  in.byte(t[sub].b);
  emitInsn(in);
}

bool isSt(const Operand& o) { return o.kind == OpKind::St; }

// Memory operand of a coprocessor instruction: the opcode by its size.
// opSize 2 or 4 fixes the operand size (an operand-size prefix after the
// FWAIT where it differs from the segment's).
void fpuMem(uint8_t opcode, int digit, const Operand& m, int waitClass, unsigned opSize = 0) {
  fwait(waitClass);
  Insn in;
  rmInsn(in, {opcode}, digit, m, opSize);
  emitInsn(in);
}

void fpuReg(uint8_t a, uint8_t b, int waitClass) {
  fwait(waitClass);
  Insn in;
  in.byte(a);
  in.byte(b);
  emitInsn(in);
}

unsigned memSize(const Operand& o) {
  // An operand without a size is reported and then treated as a dword, so callers can go on
  // choosing an opcode.
  if (o.size) return o.size;
  report(23000);
  return 4;
}

void family57(int sub, const std::vector<Operand>& ops) {
  static const int digit[] = {0, 0, 1, 4, 5, 6, 7};
  // DC register form swaps SUB/SUBR and DIV/DIVR.
  static const int dcDigit[] = {0, 0, 1, 5, 4, 7, 6};
  int d = digit[sub];
  if (ops.empty()) {
    // Without operands the instruction works on ST(1) and ST and pops, which is the DE form. FSUB
    // is sub 3 with dcDigit 5, giving C0+40+1 = E9.
    fpuReg(0xDE, static_cast<uint8_t>(0xC0 + dcDigit[sub] * 8 + 1), 0);
    return;
  }
  if (ops.size() == 1 && ops[0].kind == OpKind::Mem) {
    unsigned s = memSize(ops[0]);
    if (s == 8) fpuMem(0xDC, d, ops[0], 0);
    else {
      if (s != 4) report(32159);
      fpuMem(0xD8, d, ops[0], 0);
    }
    return;
  }
  if (ops.size() == 1 && isSt(ops[0])) {
    fpuReg(0xD8, static_cast<uint8_t>(0xC0 + d * 8 + ops[0].reg), 0);
    return;
  }
  if (ops.size() == 2 && isSt(ops[0]) && isSt(ops[1])) {
    // The opcode depends on which side is ST(0): D8 writes to ST(0), DC to the other register.
    // FSUB ST,ST(2) is D8 E2, while FSUB ST(2),ST is DC EA because of the swapped digits. One of
    // the two must be ST(0).
    if (ops[0].reg == 0) fpuReg(0xD8, static_cast<uint8_t>(0xC0 + d * 8 + ops[1].reg), 0);
    else if (ops[1].reg == 0) fpuReg(0xDC, static_cast<uint8_t>(0xC0 + dcDigit[sub] * 8 + ops[0].reg), 0);
    else report(32156);
    return;
  }
  report(32007);
}

void family58(int sub, const std::vector<Operand>& ops) {
  static const int dcDigit[] = {0, 0, 1, 5, 4, 7, 6};
  // The popping forms default to ST(1) as destination. A written second operand has to be ST(0),
  // the only source these forms have.
  int reg = 1;
  if (!ops.empty()) {
    if (!isSt(ops[0]) || (ops.size() == 2 && (!isSt(ops[1]) || ops[1].reg != 0))) {
      report(32007);
      return;
    }
    reg = ops[0].reg;
  }
  fpuReg(0xDE, static_cast<uint8_t>(0xC0 + dcDigit[sub] * 8 + reg), 0);
}

void family59(int sub, const std::vector<Operand>& ops) {
  if (!need(1, ops)) return;
  if (ops[0].kind != OpKind::Mem) {
    report(32149);
    return;
  }
  unsigned s = memSize(ops[0]);
  // The integer forms exist for words (DE) and dwords (DA). The subs are in /digit order, so sub -
  // 1 is the digit.
  fpuMem(s == 2 ? 0xDE : 0xDA, sub - 1, ops[0], 0);
}

void familyStack(int family, int sub, const std::vector<Operand>& ops) {
  // FCOM FCOMP (60), FLD (61), FSTP (62), FST (63), FUCOM FUCOMP (92),
  // FFREE (80), FXCH (81).
  if (ops.empty()) {
    switch (family) {
      case 60: fpuReg(0xD8, sub == 1 ? 0xD1 : 0xD9, 0); return;
      case 92: fpuReg(0xDD, sub == 1 ? 0xE1 : 0xE9, 0); return;
      case 81: fpuReg(0xD9, 0xC9, 0); return;
      default: report(32006); return;
    }
  }
  // A leading ST(0) in a two-operand form is implied by the opcode, so the second operand is the
  // one to encode: FCOM ST,ST(3) is treated as FCOM ST(3). FXCH is left out because it sorts its
  // operands itself.
  const Operand& o = ops.size() == 2 && isSt(ops[0]) && ops[0].reg == 0 && family != 81 ? ops[1] : ops[0];
  if (isSt(o)) {
    int i = o.reg;
    switch (family) {
      case 60: fpuReg(0xD8, static_cast<uint8_t>((sub == 1 ? 0xD0 : 0xD8) + i), 0); return;
      case 61: fpuReg(0xD9, static_cast<uint8_t>(0xC0 + i), 0); return;
      case 62: fpuReg(0xDD, static_cast<uint8_t>(0xD8 + i), 0); return;
      case 63: fpuReg(0xDD, static_cast<uint8_t>(0xD0 + i), 0); return;
      case 92: fpuReg(0xDD, static_cast<uint8_t>((sub == 1 ? 0xE0 : 0xE8) + i), 0); return;
      case 80: fpuReg(0xDD, static_cast<uint8_t>(0xC0 + i), 0); return;
      case 81: {
        // One side of FXCH is ST(0) by definition, so the other register is encoded whichever way
        // round they are written: FXCH ST(2),ST gives C8+2 = CA.
        int r = ops.size() == 2 ? (ops[0].reg == 0 ? ops[1].reg : ops[0].reg) : i;
        fpuReg(0xD9, static_cast<uint8_t>(0xC8 + r), 0);
        return;
      }
      default: break;
    }
  }
  if (o.kind != OpKind::Mem || family == 80 || family == 81 || family == 92) {
    report(32007);
    return;
  }
  unsigned s = memSize(o);
  switch (family) {
    case 60: fpuMem(s == 8 ? 0xDC : 0xD8, sub == 1 ? 2 : 3, o, 0); return;
    case 61:
      // Ten-byte reals have a separate opcode and digit: DB /5 to load and DB /7 to store and pop.
      if (s == 10) fpuMem(0xDB, 5, o, 0);
      else fpuMem(s == 8 ? 0xDD : 0xD9, 0, o, 0);
      return;
    case 62:
      if (s == 10) fpuMem(0xDB, 7, o, 0);
      else fpuMem(s == 8 ? 0xDD : 0xD9, 3, o, 0);
      return;
    default:
      fpuMem(s == 8 ? 0xDD : 0xD9, 2, o, 0);
      return;
  }
}

void familyFpuControl(int family, int sub, const std::vector<Operand>& ops) {
  // 64 FLDCW FSTCW FNSTCW, 65 FSTSW FNSTSW, 66 environment, 67 state.
  if (family == 65 && ops.size() == 1 && ops[0].kind == OpKind::Reg && ops[0].reg == 0 && ops[0].size == 2) {
    if (!(A->cpuMask & 0x0004)) {
      report(32007);
      return;
    }
    fpuReg(0xDF, 0xE0, sub == 1 ? 1 : 2);
    return;
  }
  if (!need(1, ops)) return;
  if (ops[0].kind != OpKind::Mem) {
    report(32149);
    return;
  }
  switch (family) {
    case 64:
      if (sub == 1) fpuMem(0xD9, 5, ops[0], 0);
      else fpuMem(0xD9, 7, ops[0], sub == 2 ? 1 : 2);
      return;
    case 65: fpuMem(0xDD, 7, ops[0], sub == 1 ? 1 : 2); return;
    default: {
      // Environment (66: load, store, store without wait) and state (67:
      // save, save without wait, restore); the W and D forms fix the
      // operand size.
      struct Form {
        uint8_t opcode;
        int digit, wait;
      };
      static const Form environment[] = {{0xD9, 4, 0}, {0xD9, 6, 1}, {0xD9, 6, 2}};
      static const Form state[] = {{0xDD, 6, 1}, {0xDD, 6, 2}, {0xDD, 4, 0}};
      const Form* forms = family == 66 ? environment : state;
      // The subs run in three blocks of three: default size, W and D. Family 66 with sub 5 gives
      // form 1 and width 1: D9 /6 after a WAIT, with a 16-bit operand size. The rows of the two
      // tables are in different orders, matching their own subs.
      const Form& f = forms[(sub - 1) % 3];
      int width = (sub - 1) / 3;  // 0 default, 1 W, 2 D
      fpuMem(f.opcode, f.digit, ops[0], f.wait, width == 0 ? 0 : width == 1 ? 2 : 4);
      return;
    }
  }
}

void familyFpuInt(int family, int sub, const std::vector<Operand>& ops) {
  // 77 FILD FISTP, 78 FIST, 79 FBLD FBSTP.
  if (!need(1, ops)) return;
  if (ops[0].kind != OpKind::Mem) {
    report(32149);
    return;
  }
  unsigned s = memSize(ops[0]);
  if (family == 79) {
    fpuMem(0xDF, sub == 1 ? 4 : 6, ops[0], 0);
    return;
  }
  bool load = family == 77 && sub == 1;
  bool storePop = family == 77 && sub == 2;
  // Quadword integers use digits of their own, 5 and 7, and exist for FILD and FISTP but not FIST.
  // Words (DF) and dwords (DB) share the digits 0, 2 and 3.
  if (s == 8) {
    if (family == 78) report(32159);
    fpuMem(0xDF, load ? 5 : 7, ops[0], 0);
  } else if (s == 2) {
    fpuMem(0xDF, load ? 0 : storePop ? 3 : 2, ops[0], 0);
  } else {
    fpuMem(0xDB, load ? 0 : storePop ? 3 : 2, ops[0], 0);
  }
}

// --- Family 83: fixed-form instructions of both sizes ------------------------
void family83(int sub) {
  struct F {
    uint8_t op;
    unsigned size;
  };
  // The two sizes of an instruction share an opcode and differ in the operand size requested:
  // entries 1 and 9 are both 98, as word and dword. Size 0 requests no prefix.
  static const F t[] = {{0, 0},    {0x98, 2}, {0x99, 2}, {0xCF, 0}, {0xCF, 0}, {0x61, 2}, {0x9D, 2}, {0x60, 2},
                        {0x9C, 2}, {0x98, 4}, {0x99, 4}, {0xCF, 4}, {0xCF, 4}, {0x61, 4}, {0x9D, 4}, {0x60, 4},
                        {0x9C, 4}};
  Insn in;
  if (t[sub].size) writeOperandSizePrefix(in, t[sub].size);
  in.byte(t[sub].op);
  emitInsn(in);
}

// --- System and 386 families ----------------------------------------------------
void familySystem(int family, int sub, const std::vector<Operand>& ops) {
  Insn in;
  switch (family) {
    case 72: {  // BOUND
      if (!need(2, ops)) return;
      if (ops[0].kind != OpKind::Reg || ops[1].kind != OpKind::Mem) {
        report(32156);
        return;
      }
      // BOUND reads a lower and an upper limit from memory, so a sized operand must be twice the
      // register: a word register goes with a dword. A mismatch is reported and the instruction is
      // still encoded.
      if (ops[1].size && ops[1].size != ops[0].size * 2) report(23002);
      rmInsn(in, {0x62}, ops[0].reg, ops[1], ops[0].size);
      break;
    }
    case 73: {  // ENTER
      if (!need(2, ops)) return;
      if (!isPlainImm(ops[1]) || ops[1].v.num < 0 || ops[1].v.num > 255) report(32153);
      // ENTER has no ModRM byte: the frame size follows the opcode as a word, then the nesting
      // level as one byte.
      in.byte(0xC8);
      writeImmediate(in, ops[0], 2);
      in.byte(static_cast<unsigned>(ops[1].v.num & 0xFF));
      break;
    }
    case 84: {
      static const int d[] = {0, 2, 3, 0, 1};
      if (!need(1, ops)) return;
      rmInsn(in, {0x0F, 0x01}, d[sub], ops[0], 0);
      break;
    }
    case 85: {
      static const uint8_t second[] = {0, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
      static const int d[] = {0, 2, 6, 3, 0, 4, 1, 4, 5};
      if (!need(1, ops)) return;
      rmInsn(in, {0x0F, second[sub]}, d[sub], ops[0], 0);
      break;
    }
    case 86: {
      // Condition codes by sub, added to 90h: sub 1 has code 2, giving 0F 92. The reg field is
      // unused and set to 0.
      static const uint8_t cc[] = {0, 2, 3, 6, 7, 4, 5, 0xC, 0xD, 0xE, 0xF, 8, 9, 0, 1, 0xA, 0xB};
      if (!need(1, ops)) return;
      rmInsn(in, {0x0F, static_cast<uint8_t>(0x90 + cc[sub])}, 0, ops[0], 0);
      break;
    }
    case 87: {
      if (!need(2, ops)) return;
      // The second operand is the register here and the first is r/m, the reverse of most
      // instructions in this function.
      rmInsn(in, {0x63}, ops[1].reg, ops[0], 0);
      break;
    }
    case 88: {
      static const uint8_t op[] = {0, 0xBC, 0xBD, 0x02, 0x03};
      if (!need(2, ops)) return;
      if (ops[0].kind != OpKind::Reg) {
        report(32152);
        return;
      }
      rmInsn(in, {0x0F, op[sub]}, ops[0].reg, ops[1], ops[0].size);
      break;
    }
    case 89: {
      static const uint8_t op[] = {0, 0xA3, 0xBB, 0xB3, 0xAB};
      static const int d[] = {0, 4, 7, 6, 5};
      if (!need(2, ops)) return;
      // The operand size comes from the first operand if it is a register, then from the second,
      // and just then from the memory operand itself, so a register spares the user a size on the
      // memory side.
      unsigned size = ops[0].kind == OpKind::Reg ? ops[0].size : (ops[1].kind == OpKind::Reg ? ops[1].size : singleSize(ops[0]));
      if (ops[1].kind == OpKind::Imm) {
        // With a constant bit number all four instructions share BA and differ by digit: BT AX,3
        // is 0F BA E0 03.
        rmInsn(in, {0x0F, 0xBA}, d[sub], ops[0], size);
        in.byte(static_cast<unsigned>(ops[1].v.num & 0xFF));
      } else {
        rmInsn(in, {0x0F, op[sub]}, ops[1].reg, ops[0], size);
      }
      break;
    }
    case 90: {
      if (!need(2, ops)) return;
      if (ops[0].kind != OpKind::Reg) {
        report(32152);
        return;
      }
      // Two sizes matter here: the source picks the opcode and the destination the operand-size
      // prefix. MOVZX EAX with a byte source uses B6, with a word source B7.
      unsigned src = ops[1].size ? ops[1].size : singleSize(ops[1]);
      uint8_t op = static_cast<uint8_t>((sub == 1 ? 0xBE : 0xB6) + (src == 2 ? 1 : 0));
      rmInsn(in, {0x0F, op}, ops[0].reg, ops[1], ops[0].size);
      break;
    }
    case 91: {
      if (!need(3, ops)) return;
      // A register as third operand selects the CL form, one opcode higher and with no count byte;
      // otherwise the count follows as an immediate.
      bool cl = ops[2].kind == OpKind::Reg;
      uint8_t op = static_cast<uint8_t>((sub == 1 ? 0xA4 : 0xAC) + (cl ? 1 : 0));
      unsigned size = ops[1].size;
      rmInsn(in, {0x0F, op}, ops[1].reg, ops[0], size);
      if (!cl) in.byte(static_cast<unsigned>(ops[2].v.num & 0xFF));
      break;
    }
    case 105: {
      if (!need(1, ops)) return;
      if (ops[0].kind != OpKind::Reg || ops[0].size != 4) {
        report(32152);
        return;
      }
      writeOperandSizePrefix(in, 4);
      in.byte(0x0F);
      // The register number is part of the second opcode byte, so BSWAP ECX ends in C8+1 = C9.
      in.byte(0xC8 + static_cast<unsigned>(ops[0].reg));
      break;
    }
    case 106: {
      if (!need(1, ops)) return;
      rmInsn(in, {0x0F, 0x01}, 7, ops[0], 0);
      break;
    }
    case 107: {
      if (!need(2, ops)) return;
      unsigned size = ops[1].size;
      // The size comes from the second operand, the register, so the memory operand needs none.
      uint8_t op = static_cast<uint8_t>((sub == 1 ? 0xB0 : 0xC0) + wbit(size));
      rmInsn(in, {0x0F, op}, ops[1].reg, ops[0], size);
      break;
    }
    case 108: {
      if (!need(1, ops)) return;
      rmInsn(in, {0x0F, 0xC7}, 1, ops[0], 0);
      break;
    }
    default:
      report(32011);
      return;
  }
  emitInsn(in);
}

void family124(int sub, const std::vector<Operand>& ops) {
  static const uint8_t op[] = {0,    0xFC, 0xFD, 0xFE, 0xEC, 0xED, 0xDC, 0xDD, 0xF8, 0xF9, 0xFA, 0xE8,
                               0xE9, 0xD8, 0xD9, 0xD5, 0xE5, 0xF5, 0xDB, 0xDF, 0xEB, 0xEF, 0x74, 0x75,
                               0x76, 0x64, 0x65, 0x66, 0xF1, 0xF2, 0xF3, 0xD1, 0xD2, 0xD3, 0xE1, 0xE2,
                               0x60, 0x61, 0x62, 0x68, 0x69, 0x6A, 0x63, 0x6B, 0x67};
  if (!need(2, ops)) return;
  Insn in;
  // These two moves work in both directions, with separate load and store opcodes. They are
  // handled before the table lookup because op[] ends at entry 44.
  if (sub == 45 || sub == 46) {
    uint8_t load = sub == 45 ? 0x6E : 0x6F, store = sub == 45 ? 0x7E : 0x7F;
    if (ops[0].kind == OpKind::Mmx) rmInsn(in, {0x0F, load}, ops[0].reg, ops[1], 0);
    else rmInsn(in, {0x0F, store}, ops[1].reg, ops[0], 0);
    emitInsn(in);
    return;
  }
  if (ops[0].kind != OpKind::Mmx) {
    report(32152);
    return;
  }
  // Shifts by a constant use another opcode group: 71, 72 or 73 for the element width and a /digit
  // for the kind of shift, with the MMX register in the r/m field. Sub 31 gives index 3, so 71 /2.
  // A count from a register or memory uses op[] below.
  if (sub >= 28 && sub <= 35 && ops[1].kind == OpKind::Imm) {
    static const uint8_t immOp[] = {0x71, 0x72, 0x73, 0x71, 0x72, 0x73, 0x71, 0x72};
    static const int d[] = {6, 6, 6, 2, 2, 2, 4, 4};
    in.byte(0x0F);
    in.byte(immOp[sub - 28]);
    writeRegModRM(in, d[sub - 28], ops[0].reg);
    in.byte(static_cast<unsigned>(ops[1].v.num & 0xFF));
    emitInsn(in);
    return;
  }
  rmInsn(in, {0x0F, op[sub]}, ops[0].reg, ops[1], 0);
  emitInsn(in);
}

}  // namespace

void doInstruction(int family, int sub, std::string_view mnemonic) {
  (void)mnemonic;
  if (A->curStruct) {
    report(32119);
    A->lex.skipToEnd();
    return;
  }
  if (family == 4) {
    encodeJump(sub);
    return;
  }
  if (family == 18) {
    static const uint8_t prefix[] = {0, 0xF3, 0xF3, 0xF2, 0xF0};
    emitBytes(&prefix[sub], 1);
    // The rest of the line is a further statement.
    Token t = A->lex.peek(false);
    if (t.kind == TokKind::Name) {
      const StmtKeyword* k = findStmtKeyword(t.text, A->cpuMask, A->no87);
      if (k && k->stmt == Stmt::Instruction) {
        A->lex.next(false);
        listStatement(*k, {}, std::string_view(A->lex.line()).substr(A->lex.position()));
        doInstruction(k->family, k->sub, k->name);
        return;
      }
    }
    return;
  }
  // The operands: the vector keeps its memory from one instruction to the
  // next (an instruction after a prefix is read above, before this).
  static std::vector<Operand> ops;
  ops.clear();
  readOperands(ops);
  switch (family) {
    case 1: family1(sub); break;
    case 2: family2(sub, ops); break;
    case 3: family3(sub, ops); break;
    case 5: family5(sub, ops); break;
    case 6: family6(sub, ops); break;
    case 7: family7(ops); break;
    case 8: family8(sub, ops); break;
    case 9: family9(ops); break;
    case 10: family10(sub, ops); break;
    case 11: family11(sub, ops); break;
    case 12: family12(ops); break;
    case 13: family13(ops); break;
    case 14:
      if (ops.empty()) report(32006);
      for (const Operand& o : ops) encodePushPop(sub, o);
      break;
    case 15: family15(sub, ops); break;
    case 16: family16(sub, ops); break;
    case 17: family17(ops); break;
    case 56: family56(sub); break;
    case 57: family57(sub, ops); break;
    case 58: family58(sub, ops); break;
    case 59: family59(sub, ops); break;
    case 60: case 61: case 62: case 63: case 80: case 81: case 92: familyStack(family, sub, ops); break;
    case 64: case 65: case 66: case 67: familyFpuControl(family, sub, ops); break;
    case 77: case 78: case 79: familyFpuInt(family, sub, ops); break;
    case 83: family83(sub); break;
    case 124: family124(sub, ops); break;
    default: familySystem(family, sub, ops); break;
  }
}

}  // namespace kasm
