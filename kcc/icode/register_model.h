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
// The registers a call record reads its arguments from; 0 for any other
// record.
uint8_t callArguments(const Icode& r);
// The register class whose word (adjust 0, size 2) is the register bit, or
// 0 for ES and pairs.
uint32_t classOfBit(uint8_t bit);

// The registers of a register class's two words (DX:AX for the
// accumulator, BX:CX for the count class); All for a class without a
// concrete register.
uint8_t classBits(uint32_t regClass);

// Whether the machine operation writes its first operand without reading it
// (mov, lea).
bool writesWithoutReading(uint32_t op);
// Whether the operation works in fixed registers (multiply, divide,
// remainder: AX and DX).
bool usesFixedRegisters(uint32_t op);
// Whether every mention of register `from` in the instruction is a register
// operand used directly, of the register's class, at the low word or byte,
// with no hidden work on it, so that it can become register `into` with the
// instruction still writable (byte halves, the shift count in CL, the
// widening registers).
bool renameable(const MachInstr& m, uint8_t from, uint8_t into);
// Renames the operands that name register `from` itself (not another word
// of its class: DX of the accumulator pair stays) into register `into`.
void rename(MachInstr& m, uint8_t from, uint8_t into);

// Whether the record is a move of a register into itself: the same part,
// or its low part into the low part of itself (a narrowing that changes
// nothing).
bool movesOntoItself(const Icode& r);

// Whether the machine operation writes its first operand (not compares,
// pushes and the empty operation).
bool writesFirstOperand(uint32_t op);
// The registers the record may write: its first operand when that is a
// register and the operation writes it, both operands of xchg, and
// everything it touches without naming (multiply and divide, widening, ES
// loads; every register it touches when it is no machine instruction).
uint8_t written(const Icode& r);

// The registers the record reads (implicit work counted as a read).
uint8_t read(const Icode& r);
// The registers the record writes in full, without reading them first.
uint8_t overwritten(const Icode& r);

}  // namespace kcc::regs
