#pragma once
// Shared pieces of the instruction encoder: the instruction buffer, operand
// classification and memory-operand (ModRM) encoding with fixups.
#include <cstdint>
#include <vector>

#include "kasm/assembler.h"
#include "kasm/little_endian.h"
#include "kasm/value.h"

namespace kasm {

enum class OpKind : uint8_t { None, Reg, SegReg, SpecialReg, St, Mmx, Imm, Mem };

struct Operand {
  OpKind kind = OpKind::None;
  Value v;
  unsigned size = 0;  // operand size in bytes (0 unknown)
  bool sizeExplicit = false;
  int reg = -1;       // register number
  RegClass cls = RegClass::None;
};

Operand classify(const Value& v);

// The encoded instruction: prefixes and bytes with fixups relative to the
// first byte.
struct Insn : LittleEndianWriter<Insn> {
  uint8_t b[40];
  int n = 0;
  std::vector<Fixup> fix;
  void byte(unsigned x) { b[n++] = static_cast<uint8_t>(x); }
  void value(int64_t x, unsigned size) {
    for (unsigned i = 0; i < size; ++i) byte(littleEndianByte(static_cast<uint64_t>(x), i, x < 0));
  }
};

// A memory operand prepared for encoding.
struct MemEnc {
  bool addr32 = false;
  int segPrefix = -1;     // segment override to write (0-5), -1 none
  uint8_t modrmBase = 0;  // mod and r/m bits (reg field 0)
  bool hasSib = false;
  uint8_t sib = 0;
  unsigned dispSize = 0;  // 0, 1, 2 or 4
  int64_t disp = 0;
  bool hasFixup = false;
  Fixup fix;              // offset relative to the displacement field
  bool direct = false;    // no base or index register
};

// Prepares a memory operand (segment selection with the ASSUME table, ModRM,
// SIB, displacement and its fixup).
MemEnc prepareMemory(const Operand& op);

// Writes the prefixes a memory operand needs (67h and the segment override)
// and an operand-size prefix when opSize differs from the segment's (size 2
// or 4; 0 for none).
void writePrefixes(Insn& in, const MemEnc* mem, unsigned opSize);
void writeOperandSizePrefix(Insn& in, unsigned opSize);
// Writes ModRM (with reg field), SIB and displacement (with its fixup).
void writeModRM(Insn& in, int regField, const MemEnc& mem);
// ModRM for a register r/m operand.
inline void writeRegModRM(Insn& in, int regField, int rm) {
  in.byte(0xC0 | ((regField & 7) << 3) | (rm & 7));
}

// Writes an immediate of size bytes (1, 2 or 4) with its fixup and the range
// checks of the immediate forms.
void writeImmediate(Insn& in, const Operand& op, unsigned size);

// Whether an immediate operand is a constant without relocation.
bool isPlainImm(const Operand& op);
bool fitsSignedByte(const Operand& op, unsigned opSize);

// Fills the target and frame of a fixup for a relocatable value.
void fillFixupTarget(Fixup& f, const Value& v);

// Appends the instruction to the code stream.
void emitInsn(const Insn& in);

// True when the processor selection includes the 386 additions.
inline bool has386() { return A->cpuMask & 0x0100; }
inline bool has186() { return A->cpuMask & 0x0002; }

// Operand size for a two-operand instruction: explicit types win, then
// registers; warnings for missing or mismatching sizes.
unsigned operandSize(const Operand& a, const Operand& b, bool needSize);
unsigned singleSize(const Operand& a);

// Segment override prefix bytes (ES CS SS DS FS GS).
uint8_t segmentOverrideByte(int reg);
// PUSH or POP of a general register (size 2 or 4) or a segment register.
void writePushPopRegister(Insn& in, int reg, unsigned size, bool pop);
void writePushPopSegment(Insn& in, int reg, bool pop);
// ADD SP, delta (SP or ESP by wide).
void writeAddSp(Insn& in, int64_t delta, bool wide);

// PUSH, POP and their sized forms (family 14 sub-codes) of one operand.
void encodePushPop(int sub, const Operand& o);

// Jumps and calls (jumps.cpp).
void encodeJump(int sub);

}  // namespace kasm
