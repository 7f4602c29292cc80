/*
 * Installs the target's text tables, then runs the optimizer over the program with the lowering
 * steps.
 */
#include "kcc/codegen/codegen.h"

#include "kcc/codegen/lowering.h"
#include "kcc/codegen/target.h"
#include "kcc/icode/optimizer.h"

namespace kcc {

void optimizeProgram(IcodeList& program, const ProgramFeatures& features) {
  target::installTextTables();
  runOptimizer(program, features, loweringSteps());
}

}  // namespace kcc
