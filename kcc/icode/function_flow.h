#pragma once
// The control flow of a function's lowered records in body order (the
// bodies of blocks in place): each record's successors (the next record
// and its jump targets, the labels of a jump table too), and which
// registers hold a value that is still read later (live), before and after
// each record. The function's result leaves in AX and DX.
#include <cstdint>
#include <vector>

#include "kcc/icode/icode.h"

namespace kcc::passes {

class FunctionFlow {
 public:
  // Flattens the body and links its jumps. valid() is false when some
  // record's control flow is not known (inline assembler, records not
  // lowered to machine code, a jump to a label that is not in the body).
  explicit FunctionFlow(IcodeFunc& function);

  bool valid() const { return valid_; }
  size_t size() const { return records_.size(); }
  Icode& record(size_t i) const { return *records_[i]; }
  const std::vector<size_t>& successors(size_t i) const { return successors_[i]; }

  // Solves register liveness (again, after the records changed in place;
  // records must not have been added or removed).
  void solveRegisters();
  // Registers live on entry to and on exit from record i.
  uint8_t liveIn(size_t i) const { return liveIn_[i]; }
  uint8_t liveOut(size_t i) const;

 private:
  void flatten(IcodeList& list);
  bool linkJumps();

  bool valid_ = false;
  std::vector<Icode*> records_;
  std::vector<std::vector<size_t>> successors_;
  std::vector<uint8_t> liveIn_;
};

// What a record reads and writes in full of the registers, for their
// liveness. Calls read no register (arguments are pushed) and leave every
// scratch register changed; other records that are not machine
// instructions count as reading every register they may touch.
void registerEffect(const Icode& r, uint8_t& use, uint8_t& kill);

}  // namespace kcc::passes
