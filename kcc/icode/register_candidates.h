#pragma once
// The registers the allocators give to values, in the order they try them,
// and whether the function may use SI or DI freely.
#include <cstdint>

#include "kcc/icode/icode.h"
#include "kcc/icode/register_model.h"

namespace kcc::passes {

struct RegisterCandidate {
  uint32_t regClass;
  uint8_t bit;
  bool bytes;    // has byte halves
  bool address;  // can address memory
};

// CX, DX, BX, SI, DI, then AX (which only the function-wide allocator uses:
// `count` leaves it out).
constexpr RegisterCandidate kRegisterCandidates[] = {
    {regclass::Count, regs::CX, true, false},  {regclass::Dx, regs::DX, true, false},
    {regclass::Index, regs::BX, true, true},   {regclass::Si, regs::SI, false, true},
    {regclass::Di, regs::DI, false, true},     {regclass::Accumulator, regs::AX, true, false},
};
constexpr size_t kCandidatesWithoutAx = 5;

// Whether the function may put a value into the register: SI and DI only
// when it saves them anyway and no register variable holds them.
inline bool isFreeToUse(const IcodeFunc& function, uint8_t bit) {
  if (bit == regs::SI) return function.savedRegCount >= 1 && function.siVarName.empty();
  if (bit == regs::DI) return function.savedRegCount >= 2 && function.diVarName.empty();
  return true;
}

}  // namespace kcc::passes
