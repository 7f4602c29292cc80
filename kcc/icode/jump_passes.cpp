// Passes over labels and jumps: redundant gotos, jump inversion, unused
// labels, the confirmation messages about control flow, and the reuse of
// compare results by neighbouring conditions.
#include <unordered_map>

#include "kcc/icode/optimizer_passes.h"

namespace kcc::passes {

namespace {

// Outcome of looking for a label past records that are only labels.
enum class Search { Found, Blocked, Exhausted };

Search findLabelAhead(IcodeList& list, size_t from, const IcodeLabel* target) {
  for (size_t j = from; j < list.size(); ++j) {
    Icode& r = *list[j];
    if (r.isLabel()) {
      if (&r == target) return Search::Found;
      continue;
    }
    if (r.isBlock()) {
      Search inner = findLabelAhead(*r.body(), 0, target);
      if (inner != Search::Exhausted) return inner;
      continue;
    }
    return Search::Blocked;
  }
  return Search::Exhausted;
}

// The first record a block starts with, looking into nested blocks; none for
// an empty block.
Icode* firstRecordOf(Icode& block) {
  IcodeList& body = *block.body();
  if (body.empty()) return nullptr;
  Icode* first = body.front().get();
  return first->isBlock() ? firstRecordOf(*first) : first;
}

bool comparesSameAs(const Icode* a, const Icode* b) {
  if (!a || !b || !a->isIf() || !b->isIf()) return false;
  if (a->operandSize(3) > 2 || b->operandSize(3) > 2) return false;
  return sameOperand(a->src1(), b->src1()) && sameOperand(a->src2(), b->src2());
}

// The bounds of the integer values of a basic type for message 8040.
bool rangeOf(const Type* type, int64_t& low, int64_t& high) {
  switch (type->basicCode()) {
    case basic::SChar: low = -128, high = 127; return true;
    case basic::UChar: low = -128, high = 255; return true;
    case basic::Int: low = -32768, high = 32767; return true;
    case basic::UInt: low = -32768, high = 65535; return true;
    case basic::Long: low = INT64_MIN, high = 2147483647; return true;
    default: return false;
  }
}

}  // namespace

bool deleteGotoAfterGoto(IcodeList& body) {
  bool changed = eraseRecordsWhere(
      body, [](const Icode* previous, const Icode& r) { return previous && r.isGoto() && previous->isGoto(); });
  countLabels(body);
  return changed;
}

bool invertJumps(IcodeList& body) {
  bool changed = false;
  forEachList(body, [&](IcodeList& list) {
    rewriteList(list, [&](IcodeList& kept, IcodePtr& record, IcodeList&, size_t) {
      size_t n = kept.size();
      if (!record->isLabel() || n < 2 || !kept[n - 2]->isIf() || !kept[n - 1]->isGoto()) return true;
      auto& cond = static_cast<IcodeIf&>(*kept[n - 2]);
      auto& jump = static_cast<IcodeGoto&>(*kept[n - 1]);
      auto* label = static_cast<IcodeLabel*>(record.get());
      if (cond.target != label || !jump.target) return true;
      negateComparison(cond);
      cond.target = jump.target;
      --label->refCount;
      kept.pop_back();
      changed = true;
      return true;
    });
  });
  return changed;
}

bool deleteUnusedLabels(IcodeList& body) {
  return eraseRecordsWhere(body, [](const Icode*, const Icode& r) {
    return r.isLabel() && static_cast<const IcodeLabel&>(r).refCount <= 0;
  });
}

void reportDiagnostics(IcodeList& body, std::set<const Icode*>& reported) {
  auto once = [&](const Icode& r, int number, int subCode, auto... values) {
    if (!reported.insert(&r).second) return;
    reportAt(r, number, subCode, values...);
  };
  forEachList(body, [&](IcodeList& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      Icode& r = *list[i];
      if (i > 0 && list[i - 1]->isGoto() && !r.isLabel() && !r.isAsmText() && !r.isDef()) {
        Icode* judged = r.isBlock() ? firstRecordOf(r) : &r;
        if (!judged || (!judged->isLabel() && !judged->isAsmText())) once(r, 8030, 7010);
      }
      if (!r.isIf()) continue;
      const Operand* a = r.src1();
      const Operand* b = r.src2();
      int64_t low = 0, high = 0;
      const Type* ranged = a ? static_cast<const IcodeIf&>(r).rangeType : nullptr;
      if (a && !ranged) ranged = a->type;
      if (a && b && b->isIntConst() && rangeOf(ranged, low, high)) {
        int64_t v = static_cast<const IntConst*>(b)->value;
        if (v < low || v > high) once(r, 8040, 7011, ranged->text(), v);
      }
      const Icode* next = i + 1 < list.size() ? list[i + 1].get() : nullptr;
      if (next && next == r.jumpTarget()) once(*next, 8050, 7012);
    }
  });
}

bool deleteGotosToNext(IcodeList& body) {
  bool changed = false;
  forEachList(body, [&](IcodeList& list) {
    rewriteList(list, [&](IcodeList&, IcodePtr& record, IcodeList& rest, size_t i) {
      if (!record->isGoto()) return true;
      IcodeLabel* target = record->jumpTarget();
      if (!target || findLabelAhead(rest, i + 1, target) != Search::Found) return true;
      --target->refCount;
      changed = true;
      return false;
    });
  });
  return changed;
}

bool reuseConditions(IcodeList& body) {
  // Recomputed from scratch each time, so that records moved by other passes
  // never keep a stale mark.
  std::set<const Icode*> before, after;
  forEachRecord(body, [&](Icode& r) {
    if (r.isIf() && static_cast<IcodeIf&>(r).omitCmp) before.insert(&r);
    if (r.isIf()) static_cast<IcodeIf&>(r).omitCmp = 0;
  });
  auto reuse = [&](Icode* follower) {
    if (!follower || !follower->isIf()) return;
    static_cast<IcodeIf&>(*follower).omitCmp = 1;
    after.insert(follower);
  };
  forEachList(body, [&](IcodeList& list) {
    // Where each label of the list stands (the list does not change here).
    std::unordered_map<const Icode*, size_t> labelIndex;
    for (size_t j = 0; j < list.size(); ++j)
      if (list[j]->isLabel()) labelIndex.emplace(list[j].get(), j);
    for (size_t i = 0; i + 1 < list.size(); ++i) {
      if (!list[i]->isIf()) continue;
      Icode* first = list[i].get();
      Icode* next = list[i + 1].get();
      if (next->isBlock()) next = firstRecordOf(*next);
      if (comparesSameAs(first, next)) reuse(next);
      // The target label, when only this if reaches it and a goto ends the
      // records before it.
      IcodeLabel* target = first->jumpTarget();
      if (!target || target->refCount != 1) continue;
      auto at = labelIndex.find(target);
      if (at == labelIndex.end()) continue;
      size_t j = at->second;
      if (j < 1 || j + 1 >= list.size() || !list[j - 1]->isGoto()) continue;
      Icode* follower = list[j + 1].get();
      if (follower->isBlock()) follower = firstRecordOf(*follower);
      if (comparesSameAs(first, follower)) reuse(follower);
    }
  });
  return before != after;
}

}  // namespace kcc::passes
