// Fuzz target for the librarian's readers: library parsing, module analysis
// and the moving of public records. Built only with -DKIL_FUZZ=ON and clang.
#include <cstdint>
#include <string_view>

#include "klib/library_file.h"
#include "klib/object_module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto members = klib::parseLibrary(bytes)) klib::serializeLibrary(*members);
  klib::ModuleInfo info = klib::analyzeModule(bytes);
  if (info.valid) {
    bool stuck = false;
    std::string moved = klib::hoistPublicRecords(bytes.substr(0, info.length), &stuck);
    // Moving records never changes what the module is made of.
    if (moved.size() != info.length || !klib::analyzeModule(moved).valid) __builtin_trap();
  }
  return 0;
}
