// Operand classification and memory-operand encoding with fixups.
#include "kasm/codestream.h"
#include "kasm/diagnostics.h"
#include "kasm/encoding.h"
#include "kasm/expr.h"

namespace kasm {

namespace {

// Forward references count as labels, so a name not yet defined is already treated as memory by
// classify.
bool labelLike(const Symbol* s) {
  return s && (s->kind == SymKind::Label || s->kind == SymKind::External || s->kind == SymKind::Forward);
}

unsigned regSizeOf(RegClass c) {
  switch (c) {
    case RegClass::R8: return 1;
    case RegClass::R16: return 2;
    case RegClass::R32: return 4;
    case RegClass::Seg: return 2;
    default: return 4;
  }
}

// The segment a label-like symbol is reached through for frame decisions.
Symbol* homeSegment(const Symbol* s) {
  if (!s) return nullptr;
  if (s->kind == SymKind::Label) return s->seg;
  if (s->kind == SymKind::External) return s->seg;
  return nullptr;
}

// True when a register assumed to the first symbol can address the segment, directly or through
// the group the segment belongs to. An empty assumption, or one that is neither segment nor group,
// reaches nothing.
bool reaches(Symbol* assumed, Symbol* seg) {
  if (!assumed || !seg) return false;
  if (assumed->kind != SymKind::Segment && assumed->kind != SymKind::Group) return false;
  return assumed == seg || (seg->segInfo && seg->segInfo->group == assumed);
}

}  // namespace

// Decides the operand kind in a fixed order: a register outside brackets, then memory, then
// immediate as the remainder. A register inside brackets carries kVMem and so falls through to the
// memory test.
Operand classify(const Value& v) {
  Operand op;
  op.v = v;
  if ((v.flags & kVReg) && !(v.flags & kVMem)) {
    op.cls = v.regClass;
    op.reg = v.reg;
    switch (v.regClass) {
      case RegClass::R8: case RegClass::R16: case RegClass::R32:
        op.kind = OpKind::Reg;
        op.size = regSizeOf(v.regClass);
        break;
      case RegClass::Seg: op.kind = OpKind::SegReg; op.size = 2; break;
      case RegClass::St: op.kind = OpKind::St; break;
      case RegClass::Mmx: op.kind = OpKind::Mmx; op.size = 8; break;
      default: op.kind = OpKind::SpecialReg; op.size = 4; break;
    }
    return op;
  }
  bool mem = (v.flags & kVMem) || v.hasIndex();
  // A bare label name means its contents, so it is memory even without brackets. With a relocation
  // operator it stays an immediate, as does an external marked absolute.
  if (!mem && (v.flags & kVReloc) && v.reloc == Reloc::None && labelLike(v.sym) && !(v.sym->absExternal)) mem = true;
  // A segment override on a plain number, as in ds:10h, also makes a memory operand.
  if (!mem && (v.flags & kVOverride) && !(v.flags & kVReloc)) mem = true;
  if (mem) {
    op.kind = OpKind::Mem;
    uint32_t t = v.type;
    // A structure operand takes the structure's size unless the source wrote an explicit type,
    // which wins.
    if (v.structType && v.structType->kind == SymKind::Struct && !(v.flags & kVType)) t = v.structType->structSize;
    if (typeValue(t) && !(v.flags & kVTypeValue)) {
      op.size = typeSize(t);
      if (isCodeType(t)) op.size = typeSize(t);
    }
    op.sizeExplicit = v.flags & kVType;
    return op;
  }
  op.kind = OpKind::Imm;
  return op;
}

bool isPlainImm(const Operand& op) { return op.kind == OpKind::Imm && !(op.v.flags & kVReloc); }

// Tells whether the sign-extended byte form of an instruction can hold the value. The value is
// first wrapped to the operand size: FFFFh is -1 for a word and fits, but stays 65535 for a
// doubleword and does not. Relocatable and undefined values are refused, because their final value
// is not known here.
bool fitsSignedByte(const Operand& op, unsigned opSize) {
  if (!isPlainImm(op) || (op.v.flags & kVNoSbit)) return false;
  if (op.v.flags & kVUndef) return false;
  int64_t x = op.v.num;
  if (opSize == 2) x = static_cast<int16_t>(static_cast<uint16_t>(x));
  else if (opSize == 4) x = static_cast<int32_t>(static_cast<uint32_t>(x));
  return x >= -128 && x <= 127;
}

// Translates a value into fixup terms. A label becomes its segment plus a displacement, so a label
// at 20h with an added 4 gives 24h; other symbols stay the target themselves. Location and offset
// are left to the caller.
void fillFixupTarget(Fixup& f, const Value& v) {
  Symbol* s = v.sym;
  f.disp = v.num;
  if (!s) return;
  // A segment-base fixup stores a paragraph value, so any added number is dropped.
  if (v.reloc == Reloc::SegBase) {
    f.target = s;
    f.frame = s;
    f.disp = 0;
    return;
  }
  if (s->kind == SymKind::Label) {
    f.target = s->seg;
    f.disp = static_cast<int64_t>(s->offset) + v.num;
    f.frame = v.frame ? v.frame : defaultOffsetFrame(s);
  } else {
    f.target = s;
    f.frame = v.frame ? v.frame : (s->extFrame ? s->extFrame : s);
  }
  // AssumedFrame is a marker and not a real frame; it and a missing frame both fall back to the
  // target.
  if (f.frame && f.frame->kind == SymKind::AssumedFrame) f.frame = f.target;
  if (!f.frame) f.frame = f.target;
}

// Works out address size, segment prefix, fixup, ModRM, SIB and displacement size for a memory
// operand without writing a byte; writePrefixes and writeModRM emit the result.
MemEnc prepareMemory(const Operand& op) {
  MemEnc m;
  const Value& v = op.v;
  bool seg32 = A->wordSize32;
  // Registers in the address fix its size; a direct address follows the segment's word size. The
  // explicit flags come last and override both.
  m.addr32 = v.hasIndex() ? v.baseSize == 4 : seg32;
  if (v.flags & kVAddr16) m.addr32 = false;
  if (v.flags & kVAddr32) m.addr32 = true;
  Symbol* sym = (v.flags & kVReloc) && v.sym && !(v.flags & kVUndef) ? v.sym : nullptr;
  // An undefined symbol gets no fixup but still counts as relocatable below, so the full
  // displacement width is reserved for it.
  bool undefinedRef = (v.flags & kVUndef) && v.sym;
  int64_t disp = v.num;
  if (sym && sym->kind == SymKind::Label) disp = static_cast<int64_t>(sym->offset) + v.num;
  m.disp = disp;
  bool reloc = sym != nullptr || undefinedRef;
  // Default segment register of the addressing mode: SS through BP/EBP
  // (and ESP), DS otherwise.
  bool bpBased = (v.base == 5) || (m.addr32 && v.base == 4);
  int defaultSeg = bpBased ? 2 : 3;
  Symbol* frame = nullptr;
  int seg = -1;
  // With a written segment register the frame is whatever is assumed to it, and the prefix is
  // dropped later if the addressing mode uses that register anyway.
  if (v.segReg >= 0) {
    seg = v.segReg;
    frame = A->assume[seg];
  } else if (v.frame && (v.flags & kVSegOverrideFrame)) {
    // A written frame: the register assumed to it.
    static const int order[] = {0, 1, 2, 3, 4, 5};
    for (int r : order)
      if (A->assume[r] == v.frame) {
        seg = r;
        break;
      }
    if (seg < 0 && A->pass > 0) report(23007);
    frame = v.frame;
    if (seg == defaultSeg || (seg == 3 && A->assume[defaultSeg] == v.frame)) seg = -1;
  } else if (sym) {
    Symbol* home = homeSegment(sym);
    if (!home) {
      // An external declared outside any segment has a frame of its own.
      frame = sym;
    } else if (reaches(A->assume[defaultSeg], home)) {
      frame = A->assume[defaultSeg];
    } else {
      static const int order[] = {0, 1, 2, 3, 4, 5};
      for (int r : order)
        if (reaches(A->assume[r], home)) {
          seg = r;
          frame = A->assume[r];
          break;
        }
      // No register reaches the segment: an error for a label, but accepted for an external. The
      // segment itself then serves as frame.
      if (seg < 0) {
        if (sym->kind != SymKind::External) report(23006, sym->name);
        frame = home;
      }
    }
  }
  if (seg == defaultSeg && v.segReg < 0) seg = -1;
  // An override that equals the default register is not written.
  if (seg == defaultSeg) seg = -1;
  m.segPrefix = seg;
  if (sym) {
    m.hasFixup = true;
    fillFixupTarget(m.fix, v);
    // Replaces the frame chosen by fillFixupTarget, because the offset must be counted from what
    // the segment register holds at run time. For a segment reached through its group, that is the
    // start of the group.
    if (frame && (frame->kind == SymKind::Segment || frame->kind == SymKind::Group || frame == sym))
      m.fix.frame = frame;
    m.fix.location = m.addr32 ? 0xE4 : 0xC4;
  }
  // ModRM and displacement.
  if (!m.addr32) {
    int b = v.base, i = v.index;
    int rm;
    if (b < 0 && i < 0) {
      m.direct = true;
      m.modrmBase = 0x06;
      m.dispSize = 2;
      return m;
    }
    // The eight 16-bit register combinations; 3 is BX, 5 BP, 6 SI and 7 DI. Anything else is
    // reported and encoded as [bx] so that assembly can go on.
    if (b == 3 && i == 6) rm = 0;
    else if (b == 3 && i == 7) rm = 1;
    else if (b == 5 && i == 6) rm = 2;
    else if (b == 5 && i == 7) rm = 3;
    else if (b < 0 && i == 6) rm = 4;
    else if (b < 0 && i == 7) rm = 5;
    else if (b == 5 && i < 0) rm = 6;
    else if (b == 3 && i < 0) rm = 7;
    else {
      report(32145);
      rm = 7;
    }
    int64_t d16 = disp;
    // A displacement between 8000h and FFFFh is taken as negative.
    if (!reloc && d16 >= 0x8000 && d16 <= 0xFFFF) d16 -= 0x10000;
    m.disp = d16;
    // A relocatable displacement keeps full width since the linker fills it in. rm 6 with mod 0
    // would mean a direct address, so [bp] gets a zero byte as displacement.
    if (reloc) m.dispSize = 2;
    else if (d16 == 0 && rm != 6) m.dispSize = 0;
    else if (d16 >= -128 && d16 <= 127) m.dispSize = 1;
    else m.dispSize = 2;
    unsigned mod = m.dispSize == 0 ? 0 : m.dispSize == 1 ? 1 : 2;
    m.modrmBase = static_cast<uint8_t>((mod << 6) | rm);
    return m;
  }
  // 32-bit addressing.
  int b = v.base, i = v.index;
  unsigned scaleBits = v.scale == 8 ? 3 : v.scale == 4 ? 2 : v.scale == 2 ? 1 : 0;
  // Index number 4 means "no index" in a SIB byte, so ESP cannot be scaled; it is reported and
  // dropped.
  if (i == 4) {
    report(32145);
    i = -1;
  }
  if (b < 0 && i < 0) {
    m.direct = true;
    m.modrmBase = 0x05;
    m.dispSize = 4;
    return m;
  }
  if (b < 0) {
    // Index without base: SIB with base 101 and a 32-bit displacement.
    m.hasSib = true;
    // For [ecx*4+8] the scale bits are 2 and the index is 1, which gives SIB 8Dh after ModRM 04h.
    m.sib = static_cast<uint8_t>((scaleBits << 6) | (i << 3) | 5);
    m.modrmBase = 0x04;
    m.dispSize = 4;
    return m;
  }
  if (reloc) m.dispSize = 4;
  else if (disp == 0 && b != 5) m.dispSize = 0;  // [ebp] and [ebp+index] take a zero disp8
  else if (disp >= -128 && disp <= 127) m.dispSize = 1;
  else m.dispSize = 4;
  unsigned mod = m.dispSize == 0 ? 0 : m.dispSize == 1 ? 1 : 2;
  // Base ESP needs a SIB byte even without an index, because rm 4 announces one. [esp+4] becomes
  // ModRM 44h, SIB 24h and the displacement byte 04h.
  if (i >= 0 || b == 4) {
    m.hasSib = true;
    int idx = i >= 0 ? i : 4;
    m.sib = static_cast<uint8_t>((scaleBits << 6) | (idx << 3) | b);
    m.modrmBase = static_cast<uint8_t>((mod << 6) | 4);
  } else {
    m.modrmBase = static_cast<uint8_t>((mod << 6) | b);
  }
  return m;
}

// Writes 66h when a word or doubleword operand differs from the segment's word size; byte operands
// and processors before the 386 never get it.
void writeOperandSizePrefix(Insn& in, unsigned opSize) {
  if (!has386()) return;
  if ((opSize == 4 && !A->wordSize32) || (opSize == 2 && A->wordSize32)) in.byte(0x66);
}

// Must run before the opcode is written. A null mem means there is no memory operand, and just the
// operand-size prefix is considered.
void writePrefixes(Insn& in, const MemEnc* mem, unsigned opSize) {
  if (mem && mem->addr32 != A->wordSize32) in.byte(0x67);
  writeOperandSizePrefix(in, opSize);
  if (mem && mem->segPrefix >= 0) in.byte(segmentOverrideByte(mem->segPrefix));
}

// modrmBase leaves bits 3 to 5 clear, and the register number or opcode extension goes there.
void writeModRM(Insn& in, int regField, const MemEnc& mem) {
  in.byte(mem.modrmBase | ((regField & 7) << 3));
  if (mem.hasSib) in.byte(mem.sib);
  if (mem.hasFixup && fixupsWanted()) {
    Fixup f = mem.fix;
    // Taken after ModRM and SIB, so it points at the displacement. The field itself is written as
    // zero and the addend travels in the fixup, so the instruction has the same length whether or
    // not fixups are wanted.
    f.offset = static_cast<uint32_t>(in.n);
    in.fix.push_back(f);
    in.value(0, mem.dispSize);
    return;
  }
  in.value(mem.hasFixup ? 0 : mem.disp, mem.dispSize);
}

// Writes the immediate field, with a fixup for a defined relocatable value. The fixup offset is
// read from in.n before in.value moves past the field.
void writeImmediate(Insn& in, const Operand& op, unsigned size) {
  const Value& v = op.v;
  if ((v.flags & kVReloc) && v.sym && !(v.flags & kVUndef)) {
    Fixup f;
    fillFixupTarget(f, v);
    switch (v.reloc) {
      case Reloc::SegBase: f.location = 0xC8; break;
      case Reloc::Low: f.location = 0xC0; break;
      default: f.location = size == 4 ? 0xE4 : size == 1 ? 0xC0 : 0xC4; break;
    }
    // A whole address does not fit in one byte; only its low half, asked for through Reloc::Low,
    // is accepted.
    if (size == 1 && v.reloc != Reloc::Low) report(32008);
    f.offset = static_cast<uint32_t>(in.n);
    if (fixupsWanted()) in.fix.push_back(f);
    in.value(0, size);
    return;
  }
  int64_t x = v.num;
  if (!(v.flags & kVUndef) && !A->opt.oldDialect) {
    // The accepted range covers signed and unsigned readings: a byte may be -256 to 255. Beyond it
    // a message is issued and the value is still passed on with the given size.
    if (size == 1 && (x < -256 || x > 255)) report(32051, decArg(static_cast<long>(x)));
    if (size == 2 && (x < -65536 || x > 65535)) report(32052, decArg(static_cast<long>(x)));
  }
  in.value(x, size);
}

// Indexed like A->assume: ES, CS, SS, DS, FS, GS. The caller must pass 0 to 5, so -1 for "no
// prefix" has to be filtered out first.
uint8_t segmentOverrideByte(int reg) {
  static const uint8_t bytes[] = {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65};
  return bytes[reg];
}

void writePushPopRegister(Insn& in, int reg, unsigned size, bool pop) {
  writeOperandSizePrefix(in, size);
  in.byte((pop ? 0x58 : 0x50) + static_cast<unsigned>(reg));
}

void writePushPopSegment(Insn& in, int reg, bool pop) {
  static const uint8_t pushSeg[] = {0x06, 0x0E, 0x16, 0x1E};
  static const uint8_t popSeg[] = {0x07, 0x0F, 0x17, 0x1F};
  if (reg < 4) {
    in.byte(pop ? popSeg[reg] : pushSeg[reg]);
    return;
  }
  in.byte(0x0F);
  // FS and GS have two-byte forms, with pop one above push: pop gs is 0Fh A9h.
  in.byte((reg == 4 ? 0xA0 : 0xA8) + (pop ? 1 : 0));
}

// Adds delta to SP or ESP; a negative delta reserves stack space. Values from -128 to 127 use the
// sign-extended byte form, so -4 ends in FCh, while 200 in 16-bit form gives 81h C4h C8h 00h.
void writeAddSp(Insn& in, int64_t delta, bool wide) {
  writeOperandSizePrefix(in, wide ? 4 : 2);
  if (delta >= -128 && delta <= 127) {
    in.byte(0x83);
    in.byte(0xC4);
    in.byte(static_cast<unsigned>(delta & 0xFF));
  } else {
    in.byte(0x81);
    in.byte(0xC4);
    in.value(delta, wide ? 4 : 2);
  }
}

void emitInsn(const Insn& in) { emitBytes(in.b, static_cast<size_t>(in.n), in.fix); }

namespace {

// The operand sizes of the integer instructions; others (a QWORD, TBYTE or
// structure operand) are too large for them.
bool integerSize(unsigned s) { return s == 1 || s == 2 || s == 4; }

}  // namespace

// Size for an instruction with one operand. After an error it returns 2, so the caller still has a
// valid size to encode with.
unsigned singleSize(const Operand& a) {
  unsigned s = a.size;
  if (s == 0) {
    report(23000);
    s = 2;
  }
  if ((s == 4 && !has386() && a.kind == OpKind::Mem) || !integerSize(s)) {
    report(23001);
    s = 2;
  }
  return s;
}

// Picks the common size of two operands: an explicit type first, then a register, then a declared
// size, with a before b each time. An immediate b never decides. With needSize false an unknown
// size comes back as 0.
unsigned operandSize(const Operand& a, const Operand& b, bool needSize) {
  unsigned sa = a.size, sb = b.size;
  bool ra = a.kind == OpKind::Reg, rb = b.kind == OpKind::Reg;
  unsigned s = 0;
  if (a.sizeExplicit && sa) s = sa;
  else if (b.sizeExplicit && sb && b.kind != OpKind::Imm) s = sb;
  else if (ra) s = sa;
  else if (rb) s = sb;
  else if (sa) s = sa;
  else if (sb && b.kind != OpKind::Imm) s = sb;
  // A mismatch is reported but the chosen size stands: a byte ptr operand against AX gives 23002
  // and size 1. Undefined operands are left out because their size may still change.
  if (sa && sb && sa != sb && b.kind != OpKind::Imm && a.kind != OpKind::Imm && !(a.v.flags & kVUndef) &&
      !(b.v.flags & kVUndef))
    report(23002);
  if (s == 0 && needSize) {
    report(23000);
    s = 2;
  }
  if ((s == 4 && !has386()) || (s && !integerSize(s))) {
    report(23001);
    s = 2;
  }
  return s;
}

}  // namespace kasm
