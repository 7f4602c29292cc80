// The optimizer's module driver and the per-function schedule of passes.
#include "kcc/icode/optimizer.h"

#include "kcc/icode/optimizer_passes.h"

namespace kcc {

namespace {

using namespace passes;

// An upper bound on the rounds of the local loop, in case two rewrites
// keep undoing each other.
constexpr int kMaxRounds = 200;

// Runs the local rewrites in a fixed order, again and again, until a whole round changes nothing
// or kMaxRounds is reached, since one pass can open work for an earlier one. The caller owns the
// reported set, so it carries over between rounds and between the several calls made for one
// function.
void localLoop(IcodeList& body, OptimizerContext& context, std::set<const Icode*>& reported) {
  const ProgramFeatures& f = context.features;
  ReferenceCounts counts;
  for (int round = 0; round < kMaxRounds; ++round) {
    bool changed = false;
    // The counts describe the body only as it stood at the last recount. Each pass that takes them
    // therefore runs straight after one, and a pass added here must do the same.
    auto recount = [&] { counts.count(body, context); };
    recount();
    changed |= deleteDeadTemporaries(body, counts);
    if (context.has(optbit::CommonSubexpressions) && propagateCopies(body)) {
      changed = true;
      recount();
      deleteDeadTemporaries(body, counts);
    }
    recount();
    // The results are joined with |= because a || would skip the pass once changed is true.
    changed |= forwardResults(body, counts);
    if (context.has(optbit::Identities)) {
      changed |= narrowComputations(body);
      recount();
      changed |= narrowWidenedTemporaries(body, counts);
    }
    recount();
    changed |= forwardSources(body, counts);
    changed |= deleteSelfMoves(body);
    recount();
    changed |= foldConstantChains(body, counts);
    if (context.has(optbit::Identities)) {
      recount();
      changed |= distributeConstantOffsets(body, counts);
    }
    if (f.usesBitFields) changed |= expandBitFields(body);
    changed |= deleteGotoAfterGoto(body);
    if (context.has(optbit::JumpInversion)) changed |= invertJumps(body);
    if (context.has(optbit::UnusedLabels)) changed |= deleteUnusedLabels(body);
    reportDiagnostics(body, reported);
    if (context.has(optbit::LoopRotation)) {
      changed |= rotateLoops(body);
      changed |= deleteGotosToNext(body);
      // Rotation and the removal of gotos can leave more labels without a jump, hence the second
      // sweep in the same round.
      if (context.has(optbit::UnusedLabels)) changed |= deleteUnusedLabels(body);
    }
    if (context.has(optbit::ConditionReuse)) changed |= reuseConditions(body);
    // Repeats until the pass finds nothing more; kMaxRounds does not bound this inner loop.
    if (context.has(optbit::CommonSubexpressions)) {
      while (eliminateCommonSubexpressions(body, context)) changed = true;
    }
    if (!changed) break;
  }
}

// Up to lowering.select the body holds intermediate records, and after it machine records, so a
// pass must stay on its side of that call. context.function is valid only during this call.
void optimizeFunction(IcodeFunc& function, OptimizerContext& context, const LoweringSteps& lowering) {
  context.function = &function;
  context.returnLabel = nullptr;
  IcodeList& body = function.items;
  std::set<const Icode*> reported;

  foldConditions(body);
  if (context.features.usesStatementLabels) resolveStatementLabels(body);
  fixDeclarationsAndSignedness(body, context);
  normalizeOperandOrder(body);
  if (context.has(optbit::Identities)) applyIdentities(body);
  if (context.has(optbit::StrengthReduction)) reduceStrength(body);
  markAddressTaken(body);
  localLoop(body, context, reported);
  // The && keeps optimizeLoops from running without its option bit. Idle variables are looked for
  // only when it changed something, after the local loop has tidied the result.
  if (context.has(optbit::StrengthReduction) && optimizeLoops(function)) {
    localLoop(body, context, reported);
    if (deleteIdleVariables(body)) localLoop(body, context, reported);
  }

  if (context.has(optbit::InlineCopies) && copyStringLiterals(body, context)) localLoop(body, context, reported);
  // Only this step may be null. The others are called without a test, emulateFloat just when
  // fpEmulation is on.
  if (lowering.lowerLongLong) lowering.lowerLongLong(function, context);
  lowering.prepareFloatOperands(function, context);
  lowering.prepareBlockMoves(function, context);
  if (options().fpEmulation) lowering.emulateFloat(function, context);
  lowering.prepareAutomaticAddresses(function, context);
  // The preparation steps may have rewritten operands, so both forwardings run once more, each on
  // fresh counts.
  ReferenceCounts counts;
  counts.count(body, context);
  forwardResults(body, counts);
  counts.count(body, context);
  forwardSources(body, counts);
  swapFollowers(body);
  normalizeOperandOrder(body);

  chooseRegisterVariables(function, context);
  lowering.select(function, context);

  // Label references are counted anew because selection has rewritten the body since the last
  // count.
  if (context.has(optbit::JumpInversion)) {
    countLabels(body);
    deleteGotosToNext(body);
    if (context.has(optbit::UnusedLabels)) deleteUnusedLabels(body);
  }
  machineCleanups(body, context);
  if (context.has(optbit::TemporaryRegisters)) {
    if (keepTemporariesInRegisters(function)) machineCleanups(body, context);
    // machineCleanups follows only a round in which registerCleanups changed something.
    for (int round = 0; round < kMaxRounds && registerCleanups(body, context); ++round) machineCleanups(body, context);
    cleanUpFinalJumps(function);
  }
  if (context.has(optbit::FunctionRegisters)) {
    cleanUpRegisterCopies(function);
    // The mask must be set while registerCleanups runs below, or registers holding variables
    // across labels would pass for dead at the end of a straight run.
    context.longLivedRegisters = keepVariablesInRegisters(function);
    for (int round = 0; round < kMaxRounds; ++round) {
      bool changed = registerCleanups(body, context);
      // The copy cleanup stands first in the condition so that it runs in every round, even when
      // changed is already true.
      if (!cleanUpRegisterCopies(function) && !changed) break;
    }
    context.longLivedRegisters = 0;
    releaseSavedRegisters(function);
  }
  if (context.has(optbit::InlineCopies)) finishInlineCopies(function);
  defineTemporaries(function);
  peephole(body);
  numberRecords(body);
  context.function = nullptr;
}

}  // namespace

void runOptimizer(IcodeList& program, const ProgramFeatures& features, const LoweringSteps& lowering) {
  OptimizerContext context;
  context.features = features;
  context.flags = options().optimizeFlags;
  // A separate walk, so that a strcpy defined late in the list is known before the first function
  // is optimized.
  for (const IcodePtr& record : program)
    if (record->isFunc() && record->symbol() && record->symbol()->name == "strcpy") context.definesStrcpy = true;
  for (IcodePtr& record : program) {
    if (record->isFunc()) optimizeFunction(static_cast<IcodeFunc&>(*record), context, lowering);
  }
  // Appending waits until here so that the list does not grow while the loop above walks it.
  for (IcodePtr& extra : context.extraRecords) program.push_back(std::move(extra));
}

}  // namespace kcc
