/*
 * Answers target questions for 8086 code generation: how an instruction, register or memory model
 * is spelled, which jump decides a floating-point comparison, and which registers a helper routine
 * reads and changes. Most answers come from linear searches of small constant tables, where the
 * low 12 bits of a machine id pick the row and mop::Signed picks the signed spelling. The public
 * name lookups call report and fall back to "?" when nothing matches, while the variants
 * registered by installTextTables return null instead.
 */
#include "kcc/codegen/target.h"

#include "kcc/icode/register_model.h"
#include "kcc/parse/context.h"

namespace kcc::target {

namespace {

// A null high, signedMnemonic or signedHigh means there is no separate spelling, and the lookups
// fall back to another column of the row.
struct MachRow {
  uint16_t id;
  uint8_t operands;
  const char* mnemonic;
  const char* high;
  const char* signedMnemonic;
  const char* signedHigh;
  uint16_t attribute;
};

// The first row with a matching id wins, so ids must stay unique, though spellings may repeat: 4
// and 5 are both "div", and "imul" is the signed form of 3 as well as the two-operand 61.
constexpr MachRow kMachRows[] = {
    {36, 2, "mov", nullptr, nullptr, nullptr, 0x4009},  {22, 2, "lea", nullptr, nullptr, nullptr, 0x4009},
    {1, 2, "add", "adc", nullptr, nullptr, 0x400B},     {2, 2, "sub", "sbb", nullptr, nullptr, 0x400B},
    {6, 2, "and", nullptr, nullptr, nullptr, 0x400B},   {7, 2, "or", nullptr, nullptr, nullptr, 0x400B},
    {8, 2, "xor", nullptr, nullptr, nullptr, 0x400B},   {3, 1, "mul", nullptr, "imul", nullptr, 0x0102},
    {4, 1, "div", nullptr, "idiv", nullptr, 0x0102},    {5, 1, "div", nullptr, "idiv", nullptr, 0x0102},
    {9, 2, "shl", "rcl", nullptr, nullptr, 0x200B},     {10, 2, "shr", nullptr, "sar", nullptr, 0x200B},
    {46, 2, "rcr", nullptr, nullptr, nullptr, 0x200B},  {24, 1, "neg", nullptr, nullptr, nullptr, 0x0003},
    {25, 1, "not", nullptr, nullptr, nullptr, 0x0003},  {11, 0, "je", nullptr, nullptr, nullptr, 0x500A},
    {12, 0, "jne", nullptr, nullptr, nullptr, 0x500A},  {13, 0, "jb", nullptr, "jl", nullptr, 0x500A},
    {14, 0, "jbe", nullptr, "jle", nullptr, 0x500A},    {15, 0, "ja", nullptr, "jg", nullptr, 0x500A},
    {16, 0, "jae", nullptr, "jge", nullptr, 0x500A},    {40, 2, "cmp", nullptr, nullptr, nullptr, 0x400A},
    {41, 1, "inc", nullptr, nullptr, nullptr, 0x0003},  {42, 1, "dec", nullptr, nullptr, nullptr, 0x0003},
    {43, 1, "push", nullptr, nullptr, nullptr, 0x0002}, {44, 0, "---", nullptr, nullptr, nullptr, 0x0200},
    {45, 1, "xchg", nullptr, nullptr, nullptr, 0x400F}, {47, 1, "jmp", nullptr, nullptr, nullptr, 0x0002},
    {52, 0, "sahf", nullptr, nullptr, nullptr, 0x0200},  {60, 0, "jp", nullptr, nullptr, nullptr, 0x500A},
    {61, 2, "imul", nullptr, nullptr, nullptr, 0x0009},
    {62, 2, "adc", nullptr, nullptr, nullptr, 0x400B},  {63, 2, "sbb", nullptr, nullptr, nullptr, 0x400B},
    {64, 2, "rcl", nullptr, nullptr, nullptr, 0x200B},
};

struct FloatRow {
  uint16_t id;
  const char* real;
  const char* integer;
  const char* pop;
};

// These ids are numbered apart from the machine ids: 1 is "fadd" here but "add" above. A null
// entry means the operation has no such form.
constexpr FloatRow kFloatRows[] = {
    {49, "fld", "fild", nullptr},         {50, "fstp", "fistp", nullptr},    {1, "fadd", "fiadd", "faddp"},
    {2, "fsub", "fisub", "fsubp"},        {3, "fmul", "fimul", "fmulp"},     {4, "fdiv", "fidiv", "fdivp"},
    {40, "fcomp", "ficomp", "fcompp"},    {51, "fstsw", "fstsw", nullptr},   {54, "fldz", "fldz", "fldz"},
    {56, "fstcw", "fstcw", nullptr},      {57, "fldcw", "fldcw", nullptr},
};

}  // namespace

// Picks the jump for a floating-point comparison, whose result arrives in the flags as an unsigned
// one would, so the below/above jumps apply. An unordered result sets CF, ZF and PF together; the
// unordered argument says whether the condition must then hold.
FloatTest floatTest(uint32_t comparison, bool unordered) {
  FloatTest t;
  switch (comparison & 0xFFF) {
    // a < b is b > a; "a < b or unordered" is not a >= b, CF set.
    case 13: t.swap = !unordered, t.jump = unordered ? 13 : 15; break;
    case 14: t.swap = !unordered, t.jump = unordered ? 14 : 16; break;
    // For ordered a > b, "ja" (15) needs CF clear and so fails on a NaN. With unordered, the
    // operands swap and "jb" (13) tests b < a, which the CF of a NaN also satisfies.
    case 15: t.swap = unordered, t.jump = unordered ? 13 : 15; break;
    case 16: t.swap = unordered, t.jump = unordered ? 14 : 16; break;
    // ZF is set for equal and for unordered.
    case 11: t.jump = 11, t.parity = unordered ? FloatTest::kNone : FloatTest::kParitySkips; break;
    // A NaN sets ZF, so "jne" alone would miss it. Parity must therefore take the jump when
    // unordered counts as true. Any id not listed above also lands here.
    default: t.jump = 12, t.parity = unordered ? FloatTest::kParityTaken : FloatTest::kParitySkips; break;
  }
  return t;
}

namespace {

const MachRow* findMach(uint32_t id) {
  // Flags such as mop::Signed are dropped only in this copy; callers test them on the id they
  // passed in.
  id &= 0xFFF;
  for (const MachRow& row : kMachRows)
    if (row.id == id) return &row;
  return nullptr;
}

const MachRow& machRow(uint32_t id) {
  const MachRow* row = findMach(id);
  if (!row) {
    report(1000, 8001);
    // Static because a reference to it is returned; its zero operand count and "?" let callers
    // carry on if report returns.
    static const MachRow none{0, 0, "?", nullptr, nullptr, nullptr, 0};
    return none;
  }
  return *row;
}

const char* textMnemonic(uint32_t id) {
  const MachRow* row = findMach(id);
  if (!row) return nullptr;
  return (id & mop::Signed) && row->signedMnemonic ? row->signedMnemonic : row->mnemonic;
}

const char* textFloatMnemonic(uint32_t id) {
  for (const FloatRow& row : kFloatRows)
    if (row.id == id) return row.real;
  // This id is printed by the name of the status-word store.
  if (id == fop::StatusToFlags) return "fstsw";
  return nullptr;
}

}  // namespace

const char* mnemonic(uint32_t id) {
  const MachRow& row = machRow(id);
  return (id & mop::Signed) && row.signedMnemonic ? row.signedMnemonic : row.mnemonic;
}

// Names the instruction for the upper word of an operation split into two. Id 1 gives "add" low
// and "adc" high to take in the carry, while "and" has no high entry and repeats itself. A signed
// id 10 finds no high spelling and ends at "sar".
const char* highMnemonic(uint32_t id) {
  const MachRow& row = machRow(id);
  if (!(id & mop::Signed)) return row.high ? row.high : row.mnemonic;
  if (row.signedHigh) return row.signedHigh;
  if (row.high) return row.high;
  return row.signedMnemonic ? row.signedMnemonic : row.mnemonic;
}

int operandCount(uint32_t id) { return machRow(id).operands; }

// An unknown id yields 0 without a report, so writesWithoutReading answers false for it.
uint32_t attributes(uint32_t id) {
  const MachRow* row = findMach(id);
  return row ? row->attribute : 0;
}

// True only when bit 0 is the sole bit set within the mask.
bool writesWithoutReading(uint32_t id) { return (attributes(id) & mattr::WriteOnlyMask) == 1; }

// Form 0 selects the real spelling, 1 the integer one and any other value the popping one. The id
// is compared whole, so flag bits would prevent a match.
const char* floatMnemonic(uint32_t id, int form) {
  for (const FloatRow& row : kFloatRows) {
    if (row.id != id) continue;
    const char* m = form == 0 ? row.real : form == 1 ? row.integer : row.pop;
    if (m) return m;
    break;
  }
  report(1000, 8002);
  return "?";
}

// For a two-byte access, high means the upper word of a pair, as dx above ax or es above bx; for a
// one-byte access it means the upper half of the register, as ah. Combinations with a null name,
// such as a byte of si, are reported.
const char* registerName(uint32_t regClass, int accessSize, bool high) {
  struct Names {
    uint32_t regClass;
    const char *word, *highWord, *lowByte, *highByte;
  };
  static constexpr Names kNames[] = {
      {regclass::Accumulator, "ax", "dx", "al", "ah"},
      {regclass::Count, "cx", "bx", "cl", "ch"},
      {regclass::Dx, "dx", nullptr, "dl", "dh"},
      {regclass::Index, "bx", "es", "bl", "bh"},
      {regclass::Si, "si", "es", nullptr, nullptr},
      {regclass::Di, "di", "es", nullptr, nullptr},
  };
  for (const Names& n : kNames) {
    if (n.regClass != regClass) continue;
    const char* name = nullptr;
    if (accessSize == 2) name = high ? n.highWord : n.word;
    else if (accessSize == 1) name = high ? n.highByte : n.lowByte;
    if (name) return name;
    break;
  }
  report(1000, 8003);
  return "?";
}

void installTextTables() {
  MachineTextTables tables;
  tables.mnemonic = textMnemonic;
  tables.floatMnemonic = textFloatMnemonic;
  tables.attributes = attributes;
  setMachineTextTables(tables);
}

bool farHelpers() { return options().farCode != 0; }

const char* processorName() { return options().cpu186 ? "186" : "8086"; }

// Far code and far data are independent choices, giving four models; far data with near code is
// "compact".
const char* modelName() {
  const CompilerOptions& o = options();
  if (o.farCode) return o.farData ? "large" : "medium";
  return o.farData ? "compact" : "small";
}

namespace {

// Register masks for one helper: reads holds registers that carry arguments in, changes those
// whose contents do not survive the call.
struct HelperRegisters {
  const char* routine;
  uint8_t reads, changes;
};

constexpr uint8_t kResult = regs::AX | regs::DX;
// The 8-byte helpers take everything on the stack and work in the four.
constexpr uint8_t kWide = regs::AX | regs::BX | regs::CX | regs::DX;
constexpr HelperRegisters kHelperRegisters[] = {
    {kMul4, kResult, kResult}, {kIMul4, kResult, kResult}, {kDiv4, 0, kResult},    {kIDiv4, 0, kResult},
    {kMod4, 0, kResult},       {kIMod4, 0, kResult},       {kNearCopy, 0, regs::AX}, {kFarCopy, 0, kResult},
    {kMul8, 0, kWide},         {kDiv8, 0, kWide},          {kIDiv8, 0, kWide},       {kMod8, 0, kWide},
    {kIMod8, 0, kWide},        {kShl8, 0, kWide},          {kShr8, 0, kWide},        {kSar8, 0, kWide},
    {kI8ToD, 0, kWide},        {kU8ToD, 0, kWide},         {kI8ToF, 0, kWide},       {kU8ToF, 0, kWide},
    {kDToI8, 0, kWide},        {kDToU8, 0, kWide},         {kFToI8, 0, kWide},       {kFToU8, 0, kWide},
};

}  // namespace

// Builds a call the caller owns. Names are matched by content against the table first, then by the
// emulator prefix; any other routine keeps the register sets MachHelperCall was constructed with.
std::unique_ptr<MachHelperCall> helperCall(const std::string& routine, int32_t argSize) {
  auto h = std::make_unique<MachHelperCall>(routine, argSize);
  for (const HelperRegisters& known : kHelperRegisters) {
    if (routine == known.routine) {
      h->reads = known.reads;
      h->changes = known.changes;
      return h;
    }
  }
  // The emulator's routines take their operands on its own stack or through
  // pushed addresses.
  if (routine.rfind("__eml_", 0) == 0) {
    h->reads = 0;
    h->changes = regs::Scratch;
  }
  return h;
}

// Builds the emulator routine name from direction, kind and byte size: storing a Long gives
// "__eml_ist4", loading a Float "__eml_ld4". The prefix is the one helperCall recognises, so both
// must change together.
std::string emulatorLoadStore(const Type* type, bool store) {
  const char* kind = nullptr;
  switch (type->basicCode()) {
    // Signed and unsigned integers of one size share a routine, so the name does not carry
    // signedness.
    case basic::Int:
    case basic::UInt:
      kind = store ? "ist2" : "ild2";
      break;
    case basic::Long:
    case basic::ULong:
      kind = store ? "ist4" : "ild4";
      break;
    case basic::Float:
      kind = store ? "st4" : "ld4";
      break;
    case basic::Double:
      kind = store ? "st8" : "ld8";
      break;
    default:
      report(1000, 8004);
      return "__eml_?";
  }
  return std::string("__eml_") + kind;
}

}  // namespace kcc::target
