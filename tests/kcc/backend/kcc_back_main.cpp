// kcc-back: kcc with one addition for tests: with "--dump" as its first
// argument it prints the lowered program list after the messages, behind the
// line "--- program ---", before the assembly file is written.
#include <cstdio>
#include <cstring>
#include <string>

#include "kcc/driver/compiler.h"
#include "kcc/driver/pipeline.h"
#include "kcc/icode/icode.h"

int main(int argc, char** argv) {
  kcc::PipelineHooks hooks;
  if (argc > 1 && std::strcmp(argv[1], "--dump") == 0) {
    argv[1] = argv[0];
    ++argv;
    --argc;
    hooks.afterOptimization = [](kcc::IcodeList& program) {
      std::string text = kcc::renderProgram(program);
      std::printf("--- program ---\n%s", text.c_str());
    };
  }
  int status = kcc::runCompiler(argc, argv, hooks);
  std::fflush(stdout);
  return status;
}
