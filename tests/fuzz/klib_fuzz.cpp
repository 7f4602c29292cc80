// Fuzz target for the librarian. The first byte chooses what the rest is:
// a buffer for the readers alone (library parsing, module analysis, the
// moving of public records), a library that klib lists and updates, or an
// object module that klib adds to a library.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "klib/librarian.h"
#include "klib/library_file.h"
#include "klib/object_module.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A valid module to add to the fuzzed library.
const uint8_t kModule[] = {0x80, 0x04, 0x00, 0x02, 'm', '1', 0xDC,                               // THEADR m1
                           0x90, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 'P', 0x00, 0x00, 0x00, 0x15,  // PUBDEF P
                           0x8A, 0x02, 0x00, 0x00, 0x74};                                        // MODEND                                    // MODEND

void readers(std::string_view bytes) {
  if (auto members = klib::parseLibrary(bytes)) klib::serializeLibrary(*members);
  klib::ModuleInfo info = klib::analyzeModule(bytes);
  if (info.valid) {
    bool stuck = false;
    std::string moved = klib::hoistPublicRecords(bytes.substr(0, info.length), &stuck);
    // Moving records never changes what the module is made of.
    if (moved.size() != info.length || !klib::analyzeModule(moved).valid) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterScratchDirectory("klib-fuzz");
  fuzz::writeFile("m1.obj", kModule, sizeof kModule);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t* rest = data + 1;
  size_t n = size - 1;
  switch (data[0] % 4) {
    case 0: readers(std::string_view(reinterpret_cast<const char*>(rest), n)); break;
    case 1:
      fuzz::writeFile("t.klb", rest, n);
      klib::runLibrarian({"t.klb", "/l", "/nologo"});
      break;
    case 2:
      fuzz::writeFile("t.klb", rest, n);
      klib::runLibrarian({"t.klb", "/rm1.obj", "/xm1", "/nologo"});
      break;
    default:
      fuzz::writeFile("t.obj", rest, n);
      klib::runLibrarian({"new.klb", "/c", "t.obj", "m1.obj", "/l", "/nologo"});
      break;
  }
  return 0;
}
