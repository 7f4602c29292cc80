// The last touch on the near block copies written in place: when the two
// addresses pushed before a copy can be loaded into DI and SI directly, the
// pushes go and the copy names them; SI and DI are saved around it only
// where they hold a value afterwards or the function does not save them.
#include "kcc/icode/function_flow.h"
#include "kcc/icode/machine_facts.h"
#include "kcc/icode/optimizer_passes.h"
#include "kcc/icode/register_model.h"

namespace kcc::passes {

namespace {

constexpr uint32_t kPush = 43;

// A pushed word the copy can load itself: a constant or address, a
// register, or memory that is near and addressed without SI or DI.
bool isLoadable(const MachInstr& push) {
  if ((push.op & op::IdMask) != kPush || push.size2 != 2 || !push.operand2 || push.operand1) return false;
  const Operand* o = push.operand2.get();
  if (o->isImmediate()) return true;
  if (o->isRegisterDirect()) return regs::direct(o, 2, push.adjust2) != 0;
  if (!isMemoryOperand(o) || isFarMemory(o)) return false;
  if (o->isVar() && o->symbol()->isStatic() && liesInFarSegment(o->symbol())) return false;
  return !(regs::named(o, 2, push.adjust2) & (regs::SI | regs::DI));
}

bool isMachPush(const Icode& r) {
  return r.isMach() && !r.isMachJump() && (static_cast<const MachInstr&>(r).op & op::IdMask) == kPush;
}

// The push of the source before the push of the target at `target`: the
// records between only compute the target into a register (as "lea bx,x"),
// leaving the source's registers and memory alone. 0 when there is none.
size_t sourcePush(const FunctionFlow& flow, size_t target) {
  for (size_t k = target; k-- > 0;) {
    const Icode& r = flow.record(k);
    if (isMachPush(r)) {
      auto& push = static_cast<const MachInstr&>(r);
      uint8_t named = regs::named(push.operand2.get(), push.size2, push.adjust2);
      for (size_t j = k + 1; j < target; ++j)
        if (regs::written(flow.record(j)) & named) return 0;
      return k;
    }
    if (!r.isMach() || r.isMachJump() || r.isLabel()) return 0;
    auto& m = static_cast<const MachInstr&>(r);
    if (!m.operand1 || !m.operand1->isRegisterDirect() || (regs::written(m) & (regs::SI | regs::DI))) return 0;
  }
  return 0;
}

}  // namespace

void finishInlineCopies(IcodeFunc& function) {
  FunctionFlow flow(function);
  if (!flow.valid()) return;
  flow.solveRegisters();
  std::set<const Icode*> pushes;
  for (size_t i = 2; i < flow.size(); ++i) {
    Icode& r = flow.record(i);
    if (!r.isHelperCall() || !static_cast<MachHelperCall&>(r).inlineCopyBytes) continue;
    auto& copy = static_cast<MachHelperCall&>(r);
    Icode& pushTarget = flow.record(i - 1);
    size_t k = sourcePush(flow, i - 1);
    if (!k || !isMachPush(pushTarget)) continue;
    Icode& pushSource = flow.record(k);
    auto& source = static_cast<MachInstr&>(pushSource);
    auto& target = static_cast<MachInstr&>(pushTarget);
    if (!isLoadable(source) || !isLoadable(target)) continue;
    copy.copyTarget = target.operand2->clone();
    copy.copySource = source.operand2->clone();
    copy.targetAdjust = target.adjust2;
    copy.sourceAdjust = source.adjust2;
    copy.keepSi = function.savedRegCount < 1 || (flow.liveOut(i) & regs::SI);
    copy.keepDi = function.savedRegCount < 2 || (flow.liveOut(i) & regs::DI);
    copy.reads = regs::named(copy.copyTarget.get(), 2, copy.targetAdjust) |
                 regs::named(copy.copySource.get(), 2, copy.sourceAdjust);
    copy.changes = regs::CX | regs::ES | (copy.keepSi ? 0 : regs::SI) | (copy.keepDi ? 0 : regs::DI);
    pushes.insert(&pushSource);
    pushes.insert(&pushTarget);
  }
  if (pushes.empty()) return;
  forEachList(function.items, [&](IcodeList& list) {
    rewriteList(list, [&](IcodeList&, IcodePtr& record, IcodeList&, size_t) { return !pushes.count(record.get()); });
  });
}

}  // namespace kcc::passes
