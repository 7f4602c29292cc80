/*
 * Runs the parse and generation phases in turn, handing the tree from one to the other and
 * stopping between them when errors are counted.
 */
#include "kcc/icode/compile.h"

#include "kcc/lex/preprocessor.h"
#include "kcc/parse/context.h"
#include "kcc/parse/parser.h"

namespace kcc {

std::unique_ptr<IcodeList> compileTranslationUnit(Preprocessor& preprocessor, ProgramFeatures* features,
                                                  void (*progress)(const char* line)) {
  std::unique_ptr<BlockNode> tree = parseTranslationUnit(preprocessor);
  // Closed before the error check, so both ways out leave it closed.
  preprocessor.close();
  if (diagnostics().errorCount > 0) return nullptr;
  if (progress) progress("Generating intermediate code...\n");
  std::unique_ptr<IcodeList> program = generateProgram(*tree, features);
  tree.reset();
  sourcePosition().file.clear();
  sourcePosition().line = 0;
  return program;
}

}  // namespace kcc
