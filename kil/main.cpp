// kil, the linker: object modules and libraries in, a DOS program out.
#include <string>
#include <vector>

#include "kil/linker.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return kil::runLinker(args);
}
