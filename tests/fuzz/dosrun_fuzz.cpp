// Fuzz target for the emulator runner's program loader: the input is a .COM
// or MZ .EXE file (the first two bytes decide, as for real programs), loaded
// with its environment, PSP and relocations up to its first instruction.
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "tools/dosrun/dosrun.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterScratchDirectory("dosrun-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeFile("prog.bin", data, size);
  dosrun::RunRequest request;
  request.program = "prog.bin";
  request.loadOnly = true;
  dosrun::runInEmulator(request);
  return 0;
}
