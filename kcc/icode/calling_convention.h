#pragma once
// The register calling convention (_fastcall, or the "rc" option's
// default): walking the parameters from the first, each one of at most two
// bytes that is an integer, an enumeration or a pointer takes the next free
// of AX, DX and BX; the others (and all past the third register) are pushed
// on the stack as in the stack convention, which also removes them. Both
// the caller and the function itself place the arguments by this plan.
#include <cstdint>
#include <vector>

#include "kcc/parse/types.h"

namespace kcc {

// Whether calls of the function pass arguments in registers.
bool passesInRegisters(const Type* function);

// The same function type without the register convention.
const FunctionType* withStackConvention(const FunctionType* function);

// For each parameter of the function type, the register class it arrives
// in (regclass::Accumulator, Dx, Index), or 0 for one on the stack.
std::vector<uint32_t> registerPlan(const FunctionType* function);

// The registers (regs bits) the plan fills.
uint8_t planRegisters(const std::vector<uint32_t>& plan);

}  // namespace kcc
