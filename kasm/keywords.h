#pragma once
// Expression keywords: operators, type names and registers; and the
// statement keywords: directives and instruction mnemonics.
#include <cstdint>
#include <string_view>

#include "kasm/value.h"

namespace kasm {

enum class Op : uint8_t {
  None, Short, DotType, Addr16, Addr32, NoSbit, Or, Xor, And, Not, Eq, Ne, Lt, Le, Gt, Ge, Mod, Shl, Shr,
  High, Low, HighWord, LowWord, Ptr, Offset, Seg, Type, This, Length, Size, Width, Mask, LengthOf, SizeOf,
};

enum class ExprKw : uint8_t { None, Operator, TypeName, Register, St };

struct ExprKeyword {
  ExprKw kind = ExprKw::None;
  Op op = Op::None;
  uint32_t type = 0;           // TypeName
  RegClass regClass = RegClass::None;
  int8_t reg = -1;
};

// Looks up an expression keyword, honouring the processor selection for
// registers (32-bit registers need the 386 bit, MMX registers the MMX bit).
ExprKeyword findExprKeyword(std::string_view name, unsigned cpuMask);

// Statement codes of the directives (the instructions have their family).
enum class Stmt : uint8_t {
  None, Instruction,
  Segment, Ends, Group, Assume, UseSize, UseStack, Label, LLabel, Colon, Proc, Endp, Local, Proto, Public, Extrn,
  Comm, Equ, Assign, Enum, Typedef, Data, Struc, Record, Org, Align, Includelib, Includebin, Dosseg, End, Include,
  Comment, Radix, Ignored, Title, Echo, List, Option, Processor, If, ElseIf, Else, Endif, Err,
  Macro, Endm, Exitm, Purge, Repeat, HighLevel, Simplified,
};

enum StmtFlags : uint8_t {
  FIRST = 1, NAMED = 2, DATA = 4, SEG = 8, STRUCT = 16, RAW = 32, CODE = 64,
};

struct StmtKeyword {
  Stmt stmt = Stmt::None;
  int sub = 0;
  int family = 0;     // instructions
  unsigned mask = 0;  // instructions
  uint8_t flags = 0;
  const char* name = nullptr;
};

// Looks up a statement keyword; an instruction whose processor mask does not
// match the selection is not found.
const StmtKeyword* findStmtKeyword(std::string_view name, unsigned cpuMask, bool no87);

}  // namespace kasm
