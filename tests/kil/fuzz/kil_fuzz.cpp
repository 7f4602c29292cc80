// Fuzz target for the linker: the input becomes an object module or a
// library and goes through a whole link (both passes, placement, the map and
// every output writer). Built only with -DKIL_FUZZ=ON and clang, the whole
// tree instrumented:
//   CC=clang CXX=clang++ cmake -S . -B <dir> -DKIL_FUZZ=ON
//     -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined
//     -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined
// and run by hand with absolute corpus paths (it works in a folder of its
// own), for instance:
//   kil_fuzz -fork=8 -ignore_ooms=1 -rss_limit_mb=3000 -timeout=10 <corpus> <seeds>
// The linker's pool memory lives until exit, so fork mode, which restarts
// its workers, suits long runs. Seeds: object files and libraries with the
// mode byte below in front.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kil/linker.h"
#include "platform/file.h"

namespace {

void writeFile(const char* name, const uint8_t* data, size_t size) {
  platform::File f = platform::File::open(name, platform::OpenMode::Create);
  f.writeAll(data, size);
  f.close();
}

// A module that needs the names the fuzzed library may define.
const uint8_t kMain[] = {0x80, 0x02, 0x00, 0x00, 0x7E,                                  // THEADR ""
                         0x8C, 0x0A, 0x00, 0x01, 'A', 0x00, 0x01, 'B', 0x00, 0x01, 'C', 0x00, 0x00,  // EXTDEF A B C
                         0x8A, 0x02, 0x00, 0x00, 0x74};                                 // MODEND

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/kil-fuzz-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  writeFile("main.obj", kMain, sizeof kMain);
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
  writeFile(args[1] == "/lt.klb" ? "t.klb" : "t.obj", data + 1, size - 1);
  kil::runLinker(args);
  return 0;
}
