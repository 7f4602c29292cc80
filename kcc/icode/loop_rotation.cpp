// Loop rotation: a loop whose condition is constant true and whose body is a
// compound statement is entered in the middle, so that its exit test ends
// the body and each pass runs one conditional jump instead of a test, a jump
// out and a jump back.
//
// The shape looked for is the one a `while (1) { ... }` or `for (;;) { ... }`
// becomes: goto X; label A; block K; label B; goto A; label C. Two rewrites
// of K's body are tried, the first that applies is used:
//   1. if (c) goto L; { ...; goto C; } L: rest   (an exit through a block)
//      becomes  L: rest B: if (c) goto A; { ... }
//   2. before; if (c) goto C; after               (a plain exit)
//      becomes  after B: before; if (!c) goto A
// Then B and the goto A after K go from the outer list.
#include "kcc/icode/optimizer_passes.h"

namespace kcc::passes {

namespace {

IcodeLabel* asLabel(Icode& r) { return r.isLabel() ? static_cast<IcodeLabel*>(&r) : nullptr; }

// The six records of the loop shape, starting at position i.
struct LoopShape {
  IcodeLabel* top = nullptr;     // A
  IcodeBlock* body = nullptr;    // K
  IcodeLabel* bottom = nullptr;  // C
};

bool matchLoop(IcodeList& list, size_t i, LoopShape& shape) {
  if (i + 5 >= list.size()) return false;
  if (!list[i]->isGoto() || list[i]->isGotoStmt()) return false;
  IcodeLabel* a = asLabel(*list[i + 1]);
  if (!a || !list[i + 2]->isBlock() || list[i + 2]->isLoop() || !asLabel(*list[i + 3])) return false;
  if (!list[i + 4]->isGoto() || list[i + 4]->isGotoStmt() || list[i + 4]->jumpTarget() != a) return false;
  IcodeLabel* c = asLabel(*list[i + 5]);
  if (!c) return false;
  shape = {a, static_cast<IcodeBlock*>(list[i + 2].get()), c};
  return true;
}

// Moves records [from, end) of the body, then the label, to the front.
void rotateTail(IcodeList& body, size_t from, IcodePtr label) {
  IcodeList rotated;
  rotated.reserve(body.size() + 1);
  for (size_t k = from; k < body.size(); ++k) rotated.push_back(std::move(body[k]));
  rotated.push_back(std::move(label));
  for (size_t k = 0; k < from; ++k) rotated.push_back(std::move(body[k]));
  body = std::move(rotated);
}

// Rewrite 1: an if over a block that leaves the loop.
bool exitThroughBlock(LoopShape& s, IcodePtr& labelB) {
  IcodeList& body = s.body->items;
  for (size_t k = 0; k + 2 < body.size(); ++k) {
    if (!body[k]->isIf() || !body[k + 1]->isBlock() || body[k + 1]->isLoop()) continue;
    IcodeList& inner = *body[k + 1]->body();
    if (inner.empty() || !inner.back()->isGoto() || inner.back()->isGotoStmt() ||
        inner.back()->jumpTarget() != s.bottom)
      continue;
    auto& cond = static_cast<IcodeIf&>(*body[k]);
    IcodeLabel* skip = asLabel(*body[k + 2]);
    if (!skip || cond.target != skip || skip->refCount != 1) continue;
    cond.target = s.top;
    --skip->refCount;
    ++s.top->refCount;
    inner.pop_back();
    --s.bottom->refCount;
    rotateTail(body, k + 2, std::move(labelB));
    return true;
  }
  return false;
}

// Rewrite 2: an if that leaves the loop.
bool plainExit(LoopShape& s, IcodePtr& labelB) {
  IcodeList& body = s.body->items;
  for (size_t k = 0; k < body.size(); ++k) {
    if (!body[k]->isIf() || body[k]->jumpTarget() != s.bottom) continue;
    auto& cond = static_cast<IcodeIf&>(*body[k]);
    cond.target = s.top;
    --s.bottom->refCount;
    ++s.top->refCount;
    negateComparison(cond);
    rotateTail(body, k + 1, std::move(labelB));
    return true;
  }
  return false;
}

// The definitions of a body go first, in their order.
void definitionsFirst(IcodeList& body) {
  IcodeList ordered;
  ordered.reserve(body.size());
  for (IcodePtr& r : body)
    if (r->isDef()) ordered.push_back(std::move(r));
  for (IcodePtr& r : body)
    if (r) ordered.push_back(std::move(r));
  body = std::move(ordered);
}

}  // namespace

bool rotateLoops(IcodeList& body) {
  bool changed = false;
  forEachList(body, [&](IcodeList& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      LoopShape shape;
      if (!matchLoop(list, i, shape)) continue;
      IcodePtr labelB = std::move(list[i + 3]);
      if (!exitThroughBlock(shape, labelB) && !plainExit(shape, labelB)) {
        list[i + 3] = std::move(labelB);
        continue;
      }
      definitionsFirst(shape.body->items);
      // The goto A goes (A loses that reference); the slot of B, now in K's
      // body, goes with it.
      --shape.top->refCount;
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i + 3), list.begin() + static_cast<std::ptrdiff_t>(i + 5));
      changed = true;
    }
  });
  return changed;
}

}  // namespace kcc::passes
