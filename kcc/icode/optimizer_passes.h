#pragma once
// The passes of the optimizer's per-function schedule (optimizer.cpp runs
// them in order). Passes that rewrite answer whether they changed anything.
#include <cstdint>
#include <set>
#include <unordered_map>

#include "kcc/icode/body_walk.h"
#include "kcc/icode/optimizer.h"

namespace kcc::passes {

// --- reference counts (reference_counts.cpp) ---------------------------------

// Whether the passes count the variable's operands: an automatic variable
// that is a compiler temporary, or any automatic one with option bit 0x4.
bool isCounted(const Symbol* symbol, const OptimizerContext& context);

// Operands naming each counted variable (destinations like sources; a call
// through a temporary pointer counts as a use).
class ReferenceCounts {
 public:
  void count(IcodeList& body, const OptimizerContext& context);
  int of(const Symbol* symbol) const { return symbol->id < counts_.size() ? counts_[symbol->id] : 0; }
  int of(const Operand* o) const { return o && o->symbol() ? of(o->symbol()) : 0; }

 private:
  // Indexed by symbol id (ids are dense); a recount clears only the ids the
  // last count touched.
  std::vector<int> counts_;
  std::vector<uint32_t> touched_;
};

// Clears and recounts the references of every label of the body.
void countLabels(IcodeList& body);

// A temporary variable used by value.
bool isTemporaryValue(const Operand* o);
// A temporary by value with exactly two references (written once, read once).
bool isSingleUseTemporary(const Operand* o, const ReferenceCounts& counts);
// Same location, offset, level and type.
bool sameOperand(const Operand* a, const Operand* b);
// Same location (any type), by the variable or register only.
bool sameStorage(const Operand* a, const Operand* b);
// An integer constant with the value.
bool isIntValue(const Operand* o, int64_t value);

// Turns the comparison of a conditional jump into its opposite (keeping the
// signed bit), so that the jump is taken exactly when it was not.
inline void negateComparison(IcodeIf& cond) {
  uint16_t code = cond.opcode();
  cond.setOpcode(static_cast<uint16_t>((code & ~op::IdMask) | optable::negated(code)));
  cond.unordered = !cond.unordered;
}

// --- early passes (early_passes.cpp) -------------------------------------------

void foldConditions(IcodeList& body);
void resolveStatementLabels(IcodeList& body);
void fixDeclarationsAndSignedness(IcodeList& body, OptimizerContext& context);
void normalizeOperandOrder(IcodeList& body);
bool applyIdentities(IcodeList& body);
bool reduceStrength(IcodeList& body);
void markAddressTaken(IcodeList& body);

// --- the local loop (local_passes.cpp, bitfields.cpp, jump_passes.cpp) ---------

bool deleteDeadTemporaries(IcodeList& body, const ReferenceCounts& counts);
bool propagateCopies(IcodeList& body);
bool forwardResults(IcodeList& body, const ReferenceCounts& counts);
bool forwardSources(IcodeList& body, const ReferenceCounts& counts);
// An addition, subtraction or bitwise operation whose result is stored
// narrower than its operands computes at the result's width (the low bits
// of the result are those of the operands' low bits).
bool narrowComputations(IcodeList& body);
// A temporary that holds an integer widened, read once no wider than the
// integer was, holds the integer as it was.
bool narrowWidenedTemporaries(IcodeList& body, const ReferenceCounts& counts);
bool deleteSelfMoves(IcodeList& body);
bool foldConstantChains(IcodeList& body, const ReferenceCounts& counts);
// A constant added to an index leaves it for the address: "(x + c) * k"
// becomes "x * k + c * k" and "q + (x + c)" becomes "(q + x) + c".
bool distributeConstantOffsets(IcodeList& body, const ReferenceCounts& counts);
bool expandBitFields(IcodeList& body);
bool deleteGotoAfterGoto(IcodeList& body);
bool invertJumps(IcodeList& body);
bool deleteUnusedLabels(IcodeList& body);
void reportDiagnostics(IcodeList& body, std::set<const Icode*>& reported);
bool rotateLoops(IcodeList& body);
// Loop-invariant computations moved in front of their loops, induction
// variables' products and sums stepped by additions.
bool optimizeLoops(IcodeFunc& function);
// Automatic variables and temporaries read only by their own updates (a
// counter nothing reads, a step left behind): their writes go.
bool deleteIdleVariables(IcodeList& body);
bool keepTemporariesInRegisters(IcodeFunc& function);
// The registers given to variables over their live ranges (0: none).
uint8_t keepVariablesInRegisters(IcodeFunc& function);
// Values kept in SI or DI move to a free scratch register where they can,
// and the function saves fewer registers.
void releaseSavedRegisters(IcodeFunc& function);
// strcpy of a string literal as a block copy of its bytes.
bool copyStringLiterals(IcodeList& body, const OptimizerContext& context);
// Near block copies written in place take their addresses directly where
// they can, and keep SI and DI only where needed.
void finishInlineCopies(IcodeFunc& function);
// Register copies removed or folded over the whole function, by liveness.
bool cleanUpRegisterCopies(IcodeFunc& function);
bool registerCleanups(IcodeList& body, const OptimizerContext& context);
bool cleanUpFinalJumps(IcodeFunc& function);
bool deleteGotosToNext(IcodeList& body);
bool reuseConditions(IcodeList& body);
bool eliminateCommonSubexpressions(IcodeList& body, const OptimizerContext& context);
void swapFollowers(IcodeList& body);

// --- after the preparation (register_variables.cpp, machine_cleanups.cpp,
// finishing.cpp) -------------------------------------------------------------

void chooseRegisterVariables(IcodeFunc& function, OptimizerContext& context);
bool machineCleanups(IcodeList& body, OptimizerContext& context);
void defineTemporaries(IcodeFunc& function);
void peephole(IcodeList& body);
void numberRecords(IcodeList& body);

// Reports a message at the line of a record.
template <typename... Args>
void reportAt(const Icode& record, int number, int subCode, const Args&... values);

}  // namespace kcc::passes

#include "kcc/parse/context.h"

namespace kcc::passes {

template <typename... Args>
void reportAt(const Icode& record, int number, int subCode, const Args&... values) {
  newReportLine();
  int saved = sourcePosition().line;
  if (record.line > 0) sourcePosition().line = record.line;
  report(number, subCode, values...);
  sourcePosition().line = saved;
}

}  // namespace kcc::passes
