// The last jump clean-ups of a function, over its records in body order
// (the bodies of blocks in place): a jump to a jump goes to the final
// target; a jump to the label that follows it goes; a compare-and-jump over
// an unconditional jump is inverted to jump where that one went; records
// after an unconditional jump up to the next label are never reached and
// go.
#include <set>
#include <unordered_map>

#include "kcc/icode/optimizer_passes.h"

namespace kcc::passes {

namespace {

class JumpCleaner {
 public:
  explicit JumpCleaner(IcodeFunc& function) : function_(function) {
    flatten(function.items);
    for (size_t i = 0; i < records_.size(); ++i)
      if (records_[i]->isLabel()) position_[records_[i]] = i;
  }

  bool run() {
    bool any = false;
    for (int round = 0; round < 8; ++round) {
      bool changed = false;
      for (size_t i = 0; i < records_.size(); ++i) {
        if (gone(i)) continue;
        changed |= thread(i) || toNext(i) || invertOver(i) || unreachable(i);
      }
      if (!changed) break;
      any = true;
    }
    if (any) erase(function_.items);
    return any;
  }

 private:
  void flatten(IcodeList& list) {
    for (IcodePtr& r : list) {
      records_.push_back(r.get());
      if (IcodeList* inner = r->body()) flatten(*inner);
    }
  }

  bool gone(size_t i) const { return deleted_.count(records_[i]) != 0; }
  static bool transparent(const Icode& r) { return r.isDef() || r.isBlock(); }
  static bool isGoto(const Icode& r) { return r.isGoto(); }
  // A compare-and-jump of integers (the operands are compared just before
  // the jump, so it has no flags to keep and a plain negation).
  static bool isIntegerCompareJump(const Icode& r) {
    if (!r.isMachJump()) return false;
    auto& j = static_cast<const MachJump&>(r);
    return j.operand1 && j.operand2 && op::isComparison(static_cast<uint16_t>(j.op & op::IdMask));
  }
  static bool isJump(const Icode& r) { return isGoto(r) || r.isMachJump(); }

  IcodeLabel*& targetOf(Icode& r) {
    if (r.isMachJump()) return static_cast<MachJump&>(r).target;
    return static_cast<IcodeGoto&>(r).target;
  }

  // The first record at or after i that does something (labels count).
  size_t nextFrom(size_t i) const {
    while (i < records_.size() && (gone(i) || transparent(*records_[i]))) ++i;
    return i;
  }
  // The first record at or after i that is no label either.
  size_t nextCodeFrom(size_t i) const {
    while (i < records_.size() && (gone(i) || transparent(*records_[i]) || records_[i]->isLabel())) ++i;
    return i;
  }

  // A jump to a label followed by an unconditional goto goes to its target.
  bool thread(size_t i) {
    Icode& r = *records_[i];
    if (!isJump(r)) return false;
    IcodeLabel*& target = targetOf(r);
    if (!target) return false;
    auto at = position_.find(target);
    if (at == position_.end()) return false;
    size_t k = nextCodeFrom(at->second);
    if (k >= records_.size() || k == i || !isGoto(*records_[k])) return false;
    IcodeLabel* final = targetOf(*records_[k]);
    if (!final || final == target) return false;
    target = final;
    return true;
  }

  // A goto, or a jump without a compare, to the label that follows it.
  bool toNext(size_t i) {
    Icode& r = *records_[i];
    bool plain = isGoto(r) || (r.isMachJump() && !static_cast<MachJump&>(r).operand1);
    if (!plain || !targetOf(r)) return false;
    for (size_t k = nextFrom(i + 1); k < records_.size() && records_[k]->isLabel(); k = nextFrom(k + 1)) {
      if (records_[k] == targetOf(r)) {
        deleted_.insert(&r);
        return true;
      }
    }
    return false;
  }

  // "jcc L1; goto L2; L1:" becomes "j(not cc) L2; L1:".
  bool invertOver(size_t i) {
    Icode& r = *records_[i];
    if (!isIntegerCompareJump(r)) return false;
    size_t g = nextFrom(i + 1);
    if (g >= records_.size() || !isGoto(*records_[g])) return false;
    size_t l = nextFrom(g + 1);
    if (l >= records_.size() || records_[l] != targetOf(r)) return false;
    auto& j = static_cast<MachJump&>(r);
    uint32_t id = j.op & op::IdMask;
    j.op = (j.op & ~static_cast<uint32_t>(op::IdMask)) | optable::negated(static_cast<uint16_t>(id));
    j.target = targetOf(*records_[g]);
    deleted_.insert(records_[g]);
    return true;
  }

  // Records after a goto up to the next label.
  bool unreachable(size_t i) {
    if (!isGoto(*records_[i])) return false;
    bool changed = false;
    for (size_t k = nextFrom(i + 1); k < records_.size() && !records_[k]->isLabel(); k = nextFrom(k + 1)) {
      if (records_[k]->isAsmText()) break;
      deleted_.insert(records_[k]);
      changed = true;
    }
    return changed;
  }

  void erase(IcodeList& list) {
    rewriteList(list, [&](IcodeList&, IcodePtr& r, IcodeList&, size_t) { return deleted_.count(r.get()) == 0; });
    for (IcodePtr& r : list)
      if (IcodeList* inner = r->body()) erase(*inner);
  }

  IcodeFunc& function_;
  std::vector<Icode*> records_;
  std::unordered_map<const Icode*, size_t> position_;
  std::set<const Icode*> deleted_;
};

}  // namespace

bool cleanUpFinalJumps(IcodeFunc& function) { return JumpCleaner(function).run(); }

}  // namespace kcc::passes
