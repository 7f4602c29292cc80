// dosrun: runs a DOS program and passes on its standard output and exit code.
//
//   dosrun [--dosbox] [--count] [--stdin FILE] [--file NAME=HOSTFILE]...
//          [--limit N] [--timeout S] [--cycles N] PROGRAM [ARGUMENT...]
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

constexpr const char* kUsage =
    "usage: dosrun [--dosbox] [--count] [--stdin FILE] [--file NAME=HOSTFILE]... [--limit N] [--timeout S] "
    "[--cycles N] PROGRAM [ARG...]\n";

constexpr const char* kHelp =
    "Runs a DOS .com or .exe program and passes on its standard output and exit code.\n"
    "\n"
    "  --dosbox             run under DOSBox (the reference) instead of the built-in emulator\n"
    "  --stdin FILE         the program's standard input\n"
    "  --file NAME=HOSTFILE put HOSTFILE on the program's drive C: as NAME\n"
    "  --limit N            emulator: stop after N instructions\n"
    "  --count              emulator: print the number of instructions executed on standard error\n"
    "  --timeout S          DOSBox: stop after S seconds\n"
    "  --cycles N           DOSBox: run at N fixed cycles per millisecond (default 200000)\n"
    "  --help               this text\n"
    "\n"
    "The exit code is the program's, or 125 when it could not be run to its end.\n";

int usage() {
  std::fputs(kUsage, stderr);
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
    if (a == "--help") {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--dosbox") {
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
    } else if (a == "--cycles") {
      request.dosboxCycles = std::atoi(value().c_str());
      if (request.dosboxCycles <= 0) return usage();
    } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      return usage();
    } else {
      break;
    }
  }
  if (i >= argc) return usage();
  request.program = argv[i++];
  for (; i < argc; ++i) request.commandTail += (request.commandTail.empty() ? "" : " ") + std::string(argv[i]);
  if (useDosbox && !dosrun::dosboxAvailable()) {
    std::fputs("dosrun: DOSBox is not installed (no dosbox on PATH): install the dosbox package, or run the program "
               "on the built-in emulator (without --dosbox)\n",
               stderr);
    return 125;
  }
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
