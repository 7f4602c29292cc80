#pragma once
// Walking bodies: every list of a function (nested blocks included), every
// record, every operand slot of a record.
#include "kcc/icode/icode.h"

namespace kcc {

// Calls f(list) for the list and, depth first, for the body of every block
// in it.
template <typename F>
void forEachList(IcodeList& list, F&& f) {
  f(list);
  for (size_t i = 0; i < list.size(); ++i)
    if (IcodeList* inner = list[i]->body()) forEachList(*inner, f);
}

// Removes the record at index i of the list (moving the records after it:
// for a few removals only; passes that remove or insert many records walk
// the list with rewriteList).
inline void eraseAt(IcodeList& list, size_t i) { list.erase(list.begin() + static_cast<std::ptrdiff_t>(i)); }

// Rewrites a list in one walk, in time linear in its length however many
// records go or come. Each record in turn is taken out of `list` and offered
// to step(kept, record, list, i): `kept` holds the records kept so far (its
// last one stands just before the record now), `list[i + 1 ...]` the
// records still to come (a step may empty such a slot to remove that record
// ahead: empty slots are skipped). The step may change, add or drop kept
// records, and returns whether the record itself is kept (appended to
// `kept`). At the end `list` becomes `kept`.
template <typename Step>
void rewriteList(IcodeList& list, Step&& step) {
  IcodeList kept;
  kept.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i]) continue;
    IcodePtr record = std::move(list[i]);
    if (step(kept, record, list, i)) kept.push_back(std::move(record));
  }
  list = std::move(kept);
}

// Appends the records of `from` to `to`.
inline void appendRecords(IcodeList& to, IcodeList&& from) {
  for (IcodePtr& r : from) to.push_back(std::move(r));
  from.clear();
}

// Removes, from the list and from every nested body, each record for which
// doomed(previous, record) holds, previous being the kept record before it
// (none at the start); returns whether any record went.
template <typename P>
bool eraseRecordsWhere(IcodeList& body, P&& doomed) {
  bool changed = false;
  forEachList(body, [&](IcodeList& list) {
    rewriteList(list, [&](IcodeList& kept, IcodePtr& record, IcodeList&, size_t) {
      const Icode* previous = kept.empty() ? nullptr : kept.back().get();
      if (!doomed(previous, *record)) return true;
      changed = true;
      return false;
    });
  });
  return changed;
}

// Calls f(record) for every record in body order, nested bodies included
// (a block is visited before its body).
template <typename F>
void forEachRecord(IcodeList& list, F&& f) {
  for (size_t i = 0; i < list.size(); ++i) {
    f(*list[i]);
    if (IcodeList* inner = list[i]->body()) forEachRecord(*inner, f);
  }
}

// The owning operand slots of a record: dest, src1, src2 of an expression or
// if; the two operands of a machine instruction; the operand of a
// coprocessor instruction; the selector of a switch. Empty slots included.
struct OperandSlots {
  OperandPtr* slot[3] = {nullptr, nullptr, nullptr};
  int count = 0;
  OperandPtr** begin() { return slot; }
  OperandPtr** end() { return slot + count; }
};
OperandSlots operandSlots(Icode& record);

// The first index at or after `from` whose record is not a definition.
size_t skipDefinitions(const IcodeList& list, size_t from = 0);

}  // namespace kcc
