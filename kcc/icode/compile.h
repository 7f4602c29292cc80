#pragma once
// The entry of the middle of the compiler: parse the source and generate the
// intermediate code of the translation unit.
#include <memory>

#include "kcc/icode/generator.h"
#include "kcc/icode/icode.h"

namespace kcc {

class Preprocessor;

// Parses the whole source file open in the preprocessor (compile mode) and
// closes it. When no error was reported, calls progress (if given) with
// "Generating intermediate code...\n", generates the program list from the
// tree, discards the tree, and sets the source position to the empty file
// name and line 0. Returns the program list, or none when parsing reported
// an error (then nothing was generated). Errors of generation are counted in
// the diagnostics; the caller skips the later phases when there are any.
std::unique_ptr<IcodeList> compileTranslationUnit(Preprocessor& preprocessor, ProgramFeatures* features = nullptr,
                                                  void (*progress)(const char* line) = nullptr);

}  // namespace kcc
