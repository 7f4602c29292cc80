#include "kcc/icode/calling_convention.h"

#include <iterator>

#include "kcc/icode/operands.h"
#include "kcc/icode/register_model.h"

namespace kcc {

namespace {

struct ArgumentRegister {
  uint32_t regClass;
  uint8_t bit;
};

constexpr ArgumentRegister kArgumentRegisters[] = {
    {regclass::Accumulator, regs::AX}, {regclass::Dx, regs::DX}, {regclass::Index, regs::BX}};

bool fitsRegister(const Type* t) {
  if (!t || t->isUndefined() || t->size() < 1 || t->size() > 2) return false;
  return t->isInteger() || t->isEnum() || t->isPointerNotArray();
}

}  // namespace

bool passesInRegisters(const Type* function) {
  return function && function->isFunction() && (function->qualifiers() & qual::Fastcall) != 0;
}

const FunctionType* withStackConvention(const FunctionType* function) {
  return static_cast<const FunctionType*>(function->withQualifiers(function->qualifiers() & ~qual::Fastcall));
}

std::vector<uint32_t> registerPlan(const FunctionType* function) {
  std::vector<uint32_t> plan(function->parameters().size(), 0);
  if (!passesInRegisters(function)) return plan;
  size_t next = 0;
  for (size_t i = 0; i < plan.size() && next < std::size(kArgumentRegisters); ++i)
    if (fitsRegister(function->parameters()[i])) plan[i] = kArgumentRegisters[next++].regClass;
  return plan;
}

uint8_t planRegisters(const std::vector<uint32_t>& plan) {
  uint8_t bits = 0;
  for (uint32_t c : plan)
    for (const ArgumentRegister& r : kArgumentRegisters)
      if (r.regClass == c) bits |= r.bit;
  return bits;
}

}  // namespace kcc
