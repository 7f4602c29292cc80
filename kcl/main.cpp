// kcl, the driver: C and assembly sources, objects and libraries in, a DOS
// program out.
#include <string>
#include <vector>

#include "kcl/driver.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return kcl::runDriver(args);
}
