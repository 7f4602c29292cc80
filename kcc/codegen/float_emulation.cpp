// Floating point through the emulator routines (option "emul"): every
// floating record becomes loads, an operation and a store, each a call of a
// "__eml_" routine; loads and stores pass the operand's address.
#include "kcc/codegen/lowering.h"
#include "kcc/codegen/target.h"
#include "kcc/icode/body_walk.h"
#include "kcc/parse/context.h"

namespace kcc {

using namespace lower;

namespace {

// Replaces floating records by calls of emulator routines. emulateFloat() walks each list of the
// function and builds one Emulation per record it replaces; that object gathers pushes, calls and
// jumps in order, and its list then takes the record's place. Loaded values wait on the emulator's
// side between calls, so the order of the loads decides which operand is the left one.
class Emulation {
 public:
  explicit Emulation(int32_t line) : line_(line) {}
  IcodeList take() { return std::move(out_); }

  void call(const std::string& routine, int32_t argSize) {
    out_.push_back(at(target::helperCall(routine, argSize), line_));
  }
  // Load (or store) of a memory operand: its address pushed, the routine
  // chosen by its type.
  void transfer(const Operand* o, bool store) {
    bool far = options().farData != 0;
    OperandPtr address = addressOf(o, far, out_, line_);
    // At level 0 the address is first computed into a temporary with an AddressOf record, and the
    // temporary is pushed instead.
    if (o->level == 0) {
      OperandPtr pointer = newTemporary(address->type);
      out_.push_back(at(std::make_unique<IcodeExpr>(op::AddressOf, pointer.get(), address.get()), line_));
      address = std::move(pointer);
    }
    out_.push_back(at(std::make_unique<IcodeExpr>(op::Push, nullptr, address.get()), line_));
    // The pushed address is the only argument, so its own size, near or far, is the argument size
    // of the call.
    call(target::emulatorLoadStore(o->type, store), address->size());
  }
  void load(const Operand* o) { transfer(o, false); }
  void store(const Operand* o) { transfer(o, true); }

  void jump(const target::FloatTest& t, IcodeIf& c) { floatJump(out_, t, c.target, line_); }

 private:
  int32_t line_;
  IcodeList out_;
};

const char* operationRoutine(uint16_t id) {
  switch (id) {
    case op::Add: return "__eml_add";
    case op::Sub: return "__eml_sub";
    case op::Mul: return "__eml_mul";
    case op::Div: return "__eml_div";
    default: return nullptr;
  }
}

}  // namespace

void emulateFloat(IcodeFunc& function, OptimizerContext&) {
  forEachList(function.items, [](IcodeList& list) {
    rewriteList(list, [](IcodeList& kept, IcodePtr& current, IcodeList&, size_t) {
      Icode& r = *current;
      if (!r.isExpr() || !r.isFloat()) return true;
      uint16_t id = r.opcode(true);
      // Pushes, returns and plain bit copies need no arithmetic; returning true keeps the record
      // unchanged.
      if (id == op::Push || id == op::Return || isBitCopy(r)) return true;
      Emulation e(r.line);
      if (r.isIf()) {
        auto& c = static_cast<IcodeIf&>(r);
        target::FloatTest t = target::floatTest(c.opcode(true), c.unordered);
        // With omitCmp set, only the jump is written, and it tests the result of an earlier
        // comparison.
        if (!c.omitCmp) {
          e.load(t.swap ? c.src2() : c.src1());
          e.load(t.swap ? c.src1() : c.src2());
          e.call("__eml_cmp", 0);
        }
        e.jump(t, c);
      } else if (id == op::Assign) {
        e.load(r.src1());
        e.store(r.dest());
      } else if (id == op::Minus) {
        // Negation is a subtraction from zero, so the zero is loaded first: 3 becomes 0 - 3.
        e.call("__eml_ldz", 0);
        e.load(r.src1());
        e.call("__eml_sub", 0);
        e.store(r.dest());
      } else if (const char* routine = operationRoutine(id)) {
        // Multiplication and division load the second operand first, addition and subtraction the
        // first. The routines depend on this order: for a - b, a is loaded before b.
        bool reversed = id == op::Mul || id == op::Div;
        e.load(reversed ? r.src2() : r.src1());
        e.load(reversed ? r.src1() : r.src2());
        e.call(routine, 0);
        e.store(r.dest());
      } else {
        report(1000, 8201);
      }
      appendRecords(kept, e.take());
      return false;
    });
  });
}

}  // namespace kcc
