// omfdump: prints the records of OMF object modules and checks them.
// Usage: omfdump [-q] file.obj...   (-q: only check, print problems)
// Exit status: 0 well formed, 1 problems found, 2 a file cannot be read.
#include <cstdio>
#include <cstring>

#include "platform/file.h"
#include "tools/omfdump/omf_reader.h"

int main(int argc, char** argv) {
  bool quiet = false;
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-q") == 0) {
      quiet = true;
      continue;
    }
    auto data = platform::readWholeFile(argv[i]);
    if (!data) {
      std::fprintf(stderr, "omfdump: cannot read %s\n", argv[i]);
      status = 2;
      continue;
    }
    if (!quiet) std::fputs(omf::dump(*data).c_str(), stdout);
    for (const std::string& e : omf::validate(*data)) {
      std::printf("%s: %s\n", argv[i], e.c_str());
      if (status == 0) status = 1;
    }
  }
  if (argc < 2) {
    std::fputs("usage: omfdump [-q] file.obj...\n", stderr);
    return 2;
  }
  return status;
}
