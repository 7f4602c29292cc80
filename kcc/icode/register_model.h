#pragma once
// The registers machine records read and write, as bits: what a register
// operand names (by class, access size and displacement: DX is the high
// word of the accumulator), and everything a record may touch, by name or
// by the work done behind its operands (multiply and divide registers,
// widening at a register, the loading of ES for a far object; calls, helper
// routines and switches touch every scratch register, inline assembler
// every register).
#include <cstdint>

#include "kcc/icode/icode.h"

namespace kcc::regs {

constexpr uint8_t AX = 1, BX = 2, CX = 4, DX = 8, SI = 16, DI = 32, ES = 64;
constexpr uint8_t Scratch = AX | BX | CX | DX | ES;
constexpr uint8_t All = 0x7F;

// The registers of a register operand used directly (level 0) at the size
// and displacement; 0 for anything else.
uint8_t direct(const Operand* o, int32_t size, int32_t adjust);
// The registers an operand names: a register used directly, or the
// registers a memory operand is addressed through (and ES for far memory).
uint8_t named(const Operand* o, int32_t size, int32_t adjust);
// Every register the record may read or write.
uint8_t touched(const Icode& r);
// The register class whose word (adjust 0, size 2) is the register bit, or
// 0 for ES and pairs.
uint32_t classOfBit(uint8_t bit);

}  // namespace kcc::regs
