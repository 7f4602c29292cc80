// kcc-middle: a test-only front door that runs the compiler's start-up, then
// parsing and intermediate-code generation, and stops there with kcc's exit
// status. With "--dump" as its first argument it prints the program list
// after the messages, behind the line "--- program ---".
#include <cstdio>
#include <cstring>
#include <string>

#include "kcc/driver/compiler.h"
#include "kcc/driver/options.h"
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
  kcc::Preprocessor preprocessor;
  preprocessor.open(kcc::options().sourceFile, kcc::Preprocessor::kCompile);
  std::unique_ptr<kcc::IcodeList> program = kcc::compileTranslationUnit(preprocessor);
  if (dump && program) {
    std::string text = kcc::renderProgram(*program);
    std::printf("--- program ---\n%s", text.c_str());
  }
  std::fflush(stdout);
  return kcc::exitStatus();
}
