// Fuzz target for the emulator runner's program loader: the input is a .COM
// or MZ .EXE file (the first two bytes decide, as for real programs), loaded
// and run for a few thousand instructions with the DOS services behind it.
#include <unistd.h>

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
  request.instructionLimit = 20000;
  request.stdinData = "input\r\n";
  request.files["DATA.TXT"] = "data";
  dosrun::runInEmulator(request);
  return 0;
}
