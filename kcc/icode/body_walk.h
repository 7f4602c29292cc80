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

// Removes the record at index i of the list.
inline void eraseAt(IcodeList& list, size_t i) { list.erase(list.begin() + static_cast<std::ptrdiff_t>(i)); }

// Removes, from the list and from every nested body, each record for which
// doomed(list, i) holds (asked in order, after the removals before it);
// returns whether any record went.
template <typename P>
bool eraseRecordsWhere(IcodeList& body, P&& doomed) {
  bool changed = false;
  forEachList(body, [&](IcodeList& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (doomed(list, i)) {
        eraseAt(list, i--);
        changed = true;
      }
    }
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
