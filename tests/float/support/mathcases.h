#pragma once
// Calls for the math test program (programs/math.c): edge arguments and
// random ones over wide ranges for each function, and the comparison with
// the host C library (glibc): within one unit in the last place, special
// values and errno as C says.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/float/support/operands.h"

namespace floattest {

// Functions of programs/math.c, in its numbering.
enum class Fn : uint16_t {
  Sqrt, Sin, Cos, Tan, Asin, Acos, Atan, Atan2, Sinh, Cosh, Tanh, Exp, Log, Log10, Pow,
  Floor, Ceil, Fabs, Fmod, Frexp, Ldexp, Modf,
  Count
};
const char* fnName(Fn f);

struct MathCall {
  Fn fn;
  double x, y;  // ldexp's exponent is y, an integer
};

std::string encode(const std::vector<MathCall>& calls);
std::vector<MathCall> mathEdgeCalls();
// `perFunction` random calls of every function.
std::vector<MathCall> randomMathCalls(std::mt19937_64& random, size_t perFunction);
Comparison compareMath(const std::vector<MathCall>& calls, const std::string& output, size_t limit = 20);

// Per function: calls, results identical to glibc's, one ulp from them,
// further (but less than an ulp from the long double result).
struct MathTally {
  size_t calls = 0, same = 0, oneUlp = 0, further = 0;
};
void tallyMath(const std::vector<MathCall>& calls, const std::string& output, MathTally* perFunction);

}  // namespace floattest
