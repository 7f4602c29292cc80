// Fuzz target for the linker: the input becomes an object module or a
// library and goes through a whole link (both passes, placement, the map and
// every output writer). The first byte chooses how it is linked. The linker's
// pool memory lives until exit, so fork mode (-fork=N), which restarts its
// workers, suits long runs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kil/linker.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A module that needs the names the fuzzed library may define.
const uint8_t kMain[] = {0x80, 0x02, 0x00, 0x00, 0x7E,                                  // THEADR ""
                         0x8C, 0x0A, 0x00, 0x01, 'A', 0x00, 0x01, 'B', 0x00, 0x01, 'C', 0x00, 0x00,  // EXTDEF A B C
                         0x8A, 0x02, 0x00, 0x00, 0x74};                                 // MODEND

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterScratchDirectory("kil-fuzz");
  fuzz::writeFile("main.obj", kMain, sizeof kMain);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte chooses how the rest is linked.
  static const std::vector<std::string> modes[] = {
      {"t.obj", "/m", "/nologo"},
      {"main.obj", "/lt.klb", "/m", "/pfl", "/nologo"},
      {"t.obj", "/hex", "/m", "/nologo"},
      {"t.obj", "/c", "/32", "/nologo"},
      {"t.obj", "/b10", "/m", "/ps", "/nologo"},
      {"main.obj", "/lt.obj", "/ue", "/h", "/nologo"},
  };
  const std::vector<std::string>& args = modes[data[0] % (sizeof modes / sizeof modes[0])];
  fuzz::writeFile(args[1] == "/lt.klb" ? "t.klb" : "t.obj", data + 1, size - 1);
  kil::runLinker(args);
  return 0;
}
