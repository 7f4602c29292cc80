#pragma once
// The back end of kcc: optimization and lowering of the program list to
// machine records, and the assembly text of the lowered list.
//
// The driver calls, after intermediate-code generation without errors:
//   kcc::optimizeProgram(program, features);        // after "Optimizing..."
//   if no error: kcc::emitAssemblyFile([&](Stream& out, int tab) {
//     kcc::writeAssembly(program, out, tab); });
#include "kcc/framework/stream.h"
#include "kcc/icode/generator.h"
#include "kcc/icode/icode.h"

namespace kcc {

// Rewrites every function of the program list in place: the optimizer's
// passes, register variables, instruction selection and the machine-level
// clean-ups. Anonymous constant objects are appended to the list.
void optimizeProgram(IcodeList& program, const ProgramFeatures& features);

// Writes the whole module as assembly text for kasm.
void writeAssembly(IcodeList& program, Stream& out, int tabWidth);

}  // namespace kcc
