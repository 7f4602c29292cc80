#pragma once
// The assembly writer's module state and its parts: names and layout
// (asm_names.cpp), the module text (module_text.cpp), procedure bodies
// (instruction_text.cpp) and operand texts (operand_text.cpp).
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "kcc/codegen/asm_output.h"
#include "kcc/icode/icode.h"

namespace kcc {

// One entry of the segment table.
struct SegmentEntry {
  std::string name;   // empty: an unnamed list (no segment lines)
  std::string className;
  bool far = false;
  bool stack = false;
  const char* comment = nullptr;  // key of the comment text, or none
  std::vector<const IcodeDef*> definitions;
};

// The size keyword of a memory operand ("byte", "word", ...), or none for
// sizes that have no keyword.
const char* sizeKeyword(int32_t size);

enum Segment { kCode, kFarCode, kConst, kFarConst, kData, kFarData, kBss, kFarBss, kStack, kNearList, kFarList, kSegmentCount };

class AsmWriter {
 public:
  AsmWriter(IcodeList& program, Stream& out, int tabWidth);
  void write();

 private:
  // --- names and layout (asm_names.cpp) ---
  void buildSegments();
  void assignNames();
  void nameSymbol(Symbol* symbol);
  void nameOperands(const Operand* o);
  void layout(IcodeList& list, int32_t& local, int32_t& maxLocal, int32_t& parameters, IcodeFunc* function);
  void place(const IcodeDef& def);
  void rebaseLocals(IcodeList& list, int32_t frameSize);

 public:
  const std::string& asmName(const Symbol* symbol) const;
  std::string declarationSuffix(const Symbol* symbol) const;
  bool plainName(const Symbol* symbol) const;

 private:
  // --- module text (module_text.cpp) ---
  void header();
  void externalPass(IcodeList& list, bool farPass);
  // Whether the module defines or calls anything of a floating type (it
  // then declares __fltused, which links the runtime's floating support).
  bool usesFloatingPoint();
  void externals();
  void openSegment(const SegmentEntry& s, bool reopen, bool assumeCs);
  void closeSegment(const SegmentEntry& s);
  void dataSegments();
  void dataDefinition(const IcodeDef& def);
  void initializer(const Operand* value, const std::string& label, bool& first);
  void bytesDirective(const BytesOperand& bytes, const std::string& label, bool& first);
  void procedures();
  void procedure(IcodeFunc& function);
  // The pops, frame release and return that end the function.
  void epilogue(const IcodeFunc& function);

  // --- procedure bodies (instruction_text.cpp) ---
  void body(IcodeList& list, int parameterBase);
  void record(Icode& r, int parameterBase);
  void localDefinition(const IcodeDef& def, int parameterBase);
  void call(const IcodeCall& c);
  void helperCall(const MachHelperCall& h);
  void inlineCopy(const MachHelperCall& h);
  void directCopySetUp(const MachHelperCall& h);
  void dispatch(const IcodeSwitch& s);
  void special(const MachSpecial& s);
  void shiftLoop(const MachSpecial& s);
  void machine(const MachInstr& m);
  void floating(const MachFloat& f);
  void compareAndJump(const MachJump& j);
  void loadSegmentFor(const Icode& r, const Operand* first, const Operand* second);
  void instructionLine(const char* mnemonic, const std::string& a, const std::string& b, const Icode& r);
  void widenRegister(const Operand* reg, int32_t from, int32_t to, const Type* source, const Icode& r);
  std::string newLocalLabel(const char* stem);

 public:
  // --- operand text (operand_text.cpp) ---
  // The text of an operand accessed with the size and displacement; code
  // context ("offset" before addresses) unless data is set.
  std::string operandText(const Operand* o, int32_t size, int32_t displacement, bool data = false) const;

 private:
  IcodeList& program_;
  AsmOutput out_;
  SegmentEntry segments_[kSegmentCount];
  std::vector<SegmentEntry> privateSegments_;
  std::unordered_map<const Symbol*, std::string> names_;
  std::unordered_map<std::string, int> nameCounts_;
  std::set<std::string> definedFunctions_;
  std::set<std::string> declaredExternals_;
  bool wroteFarExternal_ = false;
  int openCode_ = -1;  // kCode, kFarCode or -1
  const Symbol* esHolds_ = nullptr;
  // The function being written, and the label its epilogue follows (a
  // jump to it is written as the epilogue itself).
  const IcodeFunc* function_ = nullptr;
  const Icode* returnLabel_ = nullptr;
  // Whether the epilogue puts SP back below the saved registers first
  // (variable-length arrays moved it).
  bool restoresStack_ = false;
  int nextGlobalLabel_ = 1;  // "lab_G" labels
  // The procedure's frame size and saved registers below BP: where SP stands
  // between statements.
  int32_t statementStack_ = 0;
  std::string moduleName_;
};

}  // namespace kcc
