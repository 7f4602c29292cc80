// Fuzz target for the assembler: the input is an assembly source assembled
// by kasm into an object module (with a listing in some modes). The first
// byte chooses the options. Each input runs in a child process
// (fuzz_support.h).
#include <cstdint>
#include <string>
#include <vector>

#include "kasm/driver.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterScratchDirectory("kasm-fuzz");
  fuzz::shareCoverageWithChildren();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::vector<std::vector<std::string>> modes = {
      {},
      {"/l", "/sa"},
      {"/ml", "/zi", "/e"},
      {"/l", "/n3", "/t4", "/dX=5"},
      {"/o", "/zh", "/w2"},
      {"/mx", "/l", "/wu", "/snml"},
  };
  std::vector<std::string> args = {"kasm"};
  const std::vector<std::string>& mode = modes[data[0] % modes.size()];
  args.insert(args.end(), mode.begin(), mode.end());
  args.push_back("t.asm");
  fuzz::writeFile("t.asm", data + 1, size - 1);
  fuzz::runInChild([&] {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return kasm::runAssembler(static_cast<int>(args.size()), argv.data());
  });
  return 0;
}
