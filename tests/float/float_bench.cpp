// Instructions per floating-point operation, counted on the emulator
// runner (by hand, not a test; a release build makes it faster):
//   build/tests/float/float_bench [CPU]
// builds programs/opcount.c with the coprocessor and with the emulator
// library (small model) and prints, for each operation as a C statement
// (operand addresses, calls and the routine together), the instructions it
// adds to a loop, averaged over 200 repetitions.
#include <cstdio>
#include <string>

#include "tests/float/support/float_programs.h"

int main(int argc, char** argv) {
  using namespace floattest;
  static const char* const names[] = {"(loop)", "c = a", "c = a + b", "c = a - b", "c = a * b", "c = a / b",
                                      "if (a < b)", "i = (int)a", "l = (long)a", "c = i", "c = l", "f = (float)a",
                                      "c = f", "sqrt(a)", "sin(a)", "tan(a)", "atan(a)", "exp(a)", "log(a)",
                                      "pow(a, b)", "format %.17g", "parse 17 digits"};
  const int repeat = 200;
  std::string cpu = argc > 1 ? argv[1] : "8086";
  Program fpu("opcount", {cpu, "small", false, ""}), emul("opcount", {cpu, "small", true, ""});
  if (!fpu.ok() || !emul.ok()) {
    std::fprintf(stderr, "%s%s", fpu.log().c_str(), emul.log().c_str());
    return 2;
  }
  auto count = [&](const Program& p, int op) {
    std::string input = {static_cast<char>(op), static_cast<char>(repeat & 0xFF), static_cast<char>(repeat >> 8)};
    return static_cast<double>(p.instructions(input));
  };
  double fpuLoop = count(fpu, 0), emulLoop = count(emul, 0);
  std::printf("%s, small model: instructions per operation\n%-18s %10s %10s\n", cpu.c_str(), "operation", "8087",
              "emulator");
  for (int op = 1; op < static_cast<int>(sizeof names / sizeof *names); ++op) {
    std::printf("%-18s %10.0f %10.0f\n", names[op], (count(fpu, op) - fpuLoop) / repeat,
                (count(emul, op) - emulLoop) / repeat);
  }
  return 0;
}
