// kcc-middle: kcc stopped after intermediate-code generation. With "--dump"
// as its first argument it prints the program list after the messages,
// behind the line "--- program ---".
#include <cstdio>
#include <cstring>
#include <string>

#include "kcc/driver/compiler.h"
#include "kcc/driver/pipeline.h"
#include "kcc/icode/icode.h"

int main(int argc, char** argv) {
  kcc::PipelineHooks hooks;
  hooks.stopAfterGeneration = true;
  if (argc > 1 && std::strcmp(argv[1], "--dump") == 0) {
    argv[1] = argv[0];
    ++argv;
    --argc;
    hooks.afterGeneration = [](kcc::IcodeList& program) {
      std::string text = kcc::renderProgram(program);
      std::printf("--- program ---\n%s", text.c_str());
    };
  }
  int status = kcc::runCompiler(argc, argv, hooks);
  std::fflush(stdout);
  return status;
}
