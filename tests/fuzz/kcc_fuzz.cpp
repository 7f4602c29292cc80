// Fuzz target for the whole compiler: the input is a C source file compiled
// by kcc to assembly (preprocessor, parser, intermediate code, optimizer and
// code generator), or preprocessed only. The first byte chooses the options.
// Each input runs in a child process (fuzz_support.h).
#include <cstdint>
#include <string>
#include <vector>

#include "kcc/driver/compiler.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterScratchDirectory("kcc-fuzz");
  fuzz::shareCoverageWithChildren();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::vector<std::vector<std::string>> modes = {
      {"-fa:t.asm"},
      {"-ox", "-fa:t.asm"},
      {"-al", "-186", "-o", "-fa:t.asm"},
      {"-ac", "-emul", "-fa:t.asm"},
      {"-am", "-ansi", "-ox", "-fa:t.asm"},
      {"-fp:t.i"},
  };
  std::vector<std::string> args = {"kcc"};
  const std::vector<std::string>& mode = modes[data[0] % modes.size()];
  args.insert(args.end(), mode.begin(), mode.end());
  args.push_back("t.c");
  fuzz::writeFile("t.c", data + 1, size - 1);
  fuzz::runInChild([&] {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return kcc::runCompiler(static_cast<int>(args.size()), argv.data());
  });
  return 0;
}
