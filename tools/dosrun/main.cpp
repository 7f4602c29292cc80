// dosrun: runs a DOS program and passes on its standard output and exit code.
//
//   dosrun [--dosbox] [--count] [--stdin FILE] [--file NAME=HOSTFILE]...
//          [--limit N] [--timeout S] PROGRAM [ARGUMENT...]
//
// The fast emulator runner is the default; --dosbox uses DOSBox. The
// arguments after PROGRAM form its command tail. What the program writes to
// standard error (handle 2) goes to standard error (the emulator only);
// --count then adds the number of instructions it executed. A run that
// does not complete prints the reason on standard error and exits with 125.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file.h"
#include "tools/dosrun/dosrun.h"

namespace {

int usage() {
  std::fputs(
      "usage: dosrun [--dosbox] [--count] [--stdin FILE] [--file NAME=HOSTFILE]... [--limit N] [--timeout S] PROGRAM "
      "[ARG...]\n",
      stderr);
  return 125;
}

}  // namespace

int main(int argc, char** argv) {
  dosrun::RunRequest request;
  bool useDosbox = false;
  bool count = false;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) return {};
      return argv[++i];
    };
    if (a == "--dosbox") {
      useDosbox = true;
    } else if (a == "--count") {
      count = true;
      request.countInstructions = true;
    } else if (a == "--stdin") {
      auto data = platform::readWholeFile(value());
      if (!data) return usage();
      request.stdinData = *data;
    } else if (a == "--file") {
      std::string assignment = value();
      size_t eq = assignment.find('=');
      if (eq == std::string::npos) return usage();
      auto data = platform::readWholeFile(assignment.substr(eq + 1));
      if (!data) return usage();
      request.files[assignment.substr(0, eq)] = *data;
    } else if (a == "--limit") {
      request.instructionLimit = std::strtoull(value().c_str(), nullptr, 10);
    } else if (a == "--timeout") {
      request.timeoutSeconds = std::atoi(value().c_str());
    } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      return usage();
    } else {
      break;
    }
  }
  if (i >= argc) return usage();
  request.program = argv[i++];
  for (; i < argc; ++i) request.commandTail += (request.commandTail.empty() ? "" : " ") + std::string(argv[i]);
  dosrun::RunOutcome o = useDosbox ? dosrun::runInDosbox(request) : dosrun::runInEmulator(request);
  std::fwrite(o.out.data(), 1, o.out.size(), stdout);
  std::fwrite(o.errOut.data(), 1, o.errOut.size(), stderr);
  if (count && !useDosbox) std::fprintf(stderr, "dosrun: %llu instructions\n", static_cast<unsigned long long>(o.instructions));
  if (!o.completed) {
    std::fprintf(stderr, "dosrun: %s\n", o.error.c_str());
    return 125;
  }
  return o.exitCode;
}
