// kcc-back: a test-only front door that runs the whole compilation as kcc
// will once the driver calls the back end: start-up, parsing and
// intermediate-code generation, optimization and lowering, and the assembly
// file ("fa" or "KestrelC_ASM.tmp"), with kcc's exit status. With "--dump"
// as its first argument it also prints the lowered program list after the
// messages, behind the line "--- program ---".
#include <cstdio>
#include <cstring>
#include <string>

#include "kcc/codegen/codegen.h"
#include "kcc/driver/compiler.h"
#include "kcc/driver/diagnostics.h"
#include "kcc/driver/options.h"
#include "kcc/driver/pipeline.h"
#include "kcc/icode/compile.h"
#include "kcc/lex/preprocessor.h"

int main(int argc, char** argv) {
  bool dump = argc > 1 && std::strcmp(argv[1], "--dump") == 0;
  if (dump) {
    argv[1] = argv[0];
    ++argv;
    --argc;
  }
  kcc::startUp(argc, argv);
  kcc::ProgramFeatures features;
  {
    kcc::Preprocessor preprocessor;
    preprocessor.open(kcc::options().sourceFile, kcc::Preprocessor::kCompile);
    std::unique_ptr<kcc::IcodeList> program = kcc::compileTranslationUnit(preprocessor, &features, kcc::progress);
    if (program && kcc::diagnostics().errorCount == 0) {
      kcc::progress("Optimizing...\n");
      kcc::optimizeProgram(*program, features);
      if (dump) {
        std::string text = kcc::renderProgram(*program);
        std::printf("--- program ---\n%s", text.c_str());
      }
      if (kcc::diagnostics().errorCount == 0) {
        kcc::progress("Generating assembler code...\n");
        kcc::emitAssemblyFile([&](kcc::Stream& out, int tabWidth) { kcc::writeAssembly(*program, out, tabWidth); });
      }
    }
  }
  kcc::releaseTranslationUnit();
  std::fflush(stdout);
  return kcc::exitStatus();
}
