/*
 * Makes calls of the math functions, packs them as input for the test program and judges the
 * answers it writes back. Edge and random calls pass through encode, and compareMath then pairs
 * the 18-byte answers with the calls by position. It works out each expected answer at that moment
 * with host, and takes a long double result from reference for cases where the host's double is
 * itself off. tallyMath reads the same output but only sorts the results by distance. The function
 * tables are indexed by the numeric value of Fn, so their order must follow that enum.
 */
#include "tests/float/support/mathcases.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tests/float/support/bits.h"

#include "tests/float/support/conversions.h"

namespace floattest {

namespace {


// The host's answer: the result, the second result and errno.
struct Answer {
  // For frexp, second holds the exponent as a double, for modf the integer part; for the other
  // functions it stays 0.
  double r = 0, second = 0;
  int error = 0;
};

// The host's functions through pointers, so that the compiler makes a real
// call and reads errno after it (it may assume its built-in knowledge of
// sin and the like).
using Unary = double (*)(double);
using Binary = double (*)(double, double);
// Slots 7 and 14 are null because Atan2 and Pow take two arguments; host handles them, and the
// functions after Fabs, before it indexes this table.
Unary volatile hostUnary[] = {::sqrt, ::sin, ::cos, ::tan, ::asin, ::acos, ::atan, nullptr, ::sinh, ::cosh,
                              ::tanh, ::exp, ::log, ::log10, nullptr, ::floor, ::ceil, ::fabs};
Binary volatile hostAtan2 = ::atan2, hostPow = ::pow, hostFmod = ::fmod;
double (*volatile hostFrexp)(double, int*) = ::frexp;
double (*volatile hostLdexp)(double, int) = ::ldexp;
double (*volatile hostModf)(double, double*) = ::modf;
// The same in long double, as a reference for the cases where glibc's
// double result is itself more than an ulp off.
using UnaryLong = long double (*)(long double);
// Ends at Log10 (index 13), so only values below Pow may index it, and Atan2's null slot must be
// handled first.
UnaryLong volatile referenceUnary[] = {::sqrtl, ::sinl, ::cosl, ::tanl, ::asinl, ::acosl, ::atanl, nullptr, ::sinhl,
                                       ::coshl, ::tanhl, ::expl, ::logl, ::log10l};
long double (*volatile referenceAtan2)(long double, long double) = ::atan2l;
long double (*volatile referencePow)(long double, long double) = ::powl;

Answer host(const MathCall& c) {
  Answer a;
  int n = 0;
  // Library functions set errno on an error but do not clear it on success, so an old value would
  // pass for this call's error.
  errno = 0;
  switch (c.fn) {
    case Fn::Atan2: a.r = hostAtan2(c.x, c.y); break;
    case Fn::Pow: a.r = hostPow(c.x, c.y); break;
    case Fn::Fmod: a.r = hostFmod(c.x, c.y); break;
    case Fn::Frexp:
      a.r = hostFrexp(c.x, &n);
      a.second = n;
      break;
    // The exponent travels as a double in y; the cast is exact because the generators store only
    // whole numbers there.
    case Fn::Ldexp: a.r = hostLdexp(c.x, static_cast<int>(c.y)); break;
    case Fn::Modf: a.r = hostModf(c.x, &a.second); break;
    default: a.r = hostUnary[static_cast<int>(c.fn)](c.x);
  }
  // Read straight after the call, before other library code can change errno.
  a.error = errno;
  // C89 makes x^y with x zero and y negative a domain error; glibc reports
  // the pole as a range error.
  if (c.fn == Fn::Pow && c.x == 0 && c.y < 0 && !std::isinf(c.y)) a.error = EDOM;
  return a;
}

// The long double result for the transcendental functions (NaN for the
// others).
long double reference(const MathCall& c) {
  if (c.fn == Fn::Atan2) return referenceAtan2(c.x, c.y);
  if (c.fn == Fn::Pow) return referencePow(c.x, c.y);
  // Atan2 has already returned above, so the index can't reach the null slot.
  if (c.fn < Fn::Pow) return referenceUnary[static_cast<int>(c.fn)](c.x);
  // A NaN fails the isfinite test in compareMath, so floor, fmod, frexp and the like must pass
  // close alone.
  return NAN;
}

// Distance in units in the last place (0 for equal bits, huge for
// different signs except between zeros).
uint64_t ulps(double a, double b) {
  // Turns sign and magnitude into one ascending integer scale on which neighbouring doubles differ
  // by 1, also across a power of two. Both zeros map to 0, the smallest subnormal to 1 and its
  // negative to -1, so those two are 2 apart.
  auto key = [](double d) {
    int64_t k = static_cast<int64_t>(bitsOf(d) & 0x7FFFFFFFFFFFFFFFull);
    return std::signbit(d) ? -k : k;
  };
  int64_t ka = key(a), kb = key(b);
  return static_cast<uint64_t>(ka > kb ? ka - kb : kb - ka);
}

// One unit in the last place either way, but special values (zeros with
// their sign, infinities, NaNs) exactly.
bool close(double got, double want) {
  // A NaN matches any other NaN; sign and payload are not compared.
  if (std::isnan(want) || std::isnan(got)) return std::isnan(want) && std::isnan(got);
  // Infinities need their own test: the largest finite double is just one step below infinity on
  // the scale of ulps, so the plain distance would accept one for the other.
  if (want == 0 || std::isinf(want) || got == 0 || std::isinf(got)) {
    if (bitsOf(got) == bitsOf(want)) return true;
    // A result next to zero may be zero, or zero the smallest subnormal.
    return !std::isinf(got) && !std::isinf(want) && ulps(got, want) <= 1;
  }
  return ulps(got, want) <= 1;
}

int between(std::mt19937_64& random, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
double uniform(std::mt19937_64& random, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(random);
}
// A random bit pattern spreads the arguments evenly over the exponents rather than the values, and
// about one in 2048 is an infinity or a NaN.
double anyDouble(std::mt19937_64& random) { return toDouble(random()); }
double signed1(std::mt19937_64& random, double v) { return between(random, 0, 1) ? v : -v; }

// A random argument for f.
double argument(Fn f, std::mt19937_64& random) {
  // k picks the kind of argument in tenths: k < 4 is 40 percent of the draws, the next test k < 6
  // another 20.
  int k = between(random, 0, 9);
  switch (f) {
    case Fn::Sin:
    case Fn::Cos:
    case Fn::Tan:
      if (k < 4) return uniform(random, -10, 10);
      if (k < 6) return uniform(random, -1e6, 1e6);
      if (k < 8) return anyDouble(random);
      // Close to a multiple of pi/2, where a result nears zero or a pole and the argument
      // reduction cancels most leading digits.
      return between(random, -100000, 100000) * 1.5707963267948966 + uniform(random, -1e-6, 1e-6);
    case Fn::Asin:
    case Fn::Acos:
      if (k < 6) return uniform(random, -1, 1);
      // Just inside 1 or -1, at distances down to below 2^-52, where the slope of asin and acos
      // grows without bound.
      if (k < 8) return signed1(random, 1 - std::ldexp(uniform(random, 0, 1), -between(random, 1, 52)));
      return signed1(random, std::ldexp(uniform(random, 0, 1), -between(random, 1, 60)));
    case Fn::Sinh:
    case Fn::Cosh:
    case Fn::Tanh:
      if (k < 4) return uniform(random, -1, 1);
      if (k < 7) return uniform(random, -30, 30);
      // sinh and cosh overflow a little above 710.47, so this range crosses the limit on both
      // sides.
      if (k < 9) return uniform(random, -715, 715);
      return signed1(random, std::ldexp(uniform(random, 0, 1), -between(random, 20, 60)));
    case Fn::Exp:
      // Crosses both limits of exp: overflow above about 709.78 and underflow to zero below about
      // -745.13.
      if (k < 5) return uniform(random, -750, 750);
      if (k < 8) return uniform(random, -2, 2);
      return signed1(random, std::ldexp(uniform(random, 0, 1), -between(random, 20, 60)));
    case Fn::Log:
    case Fn::Log10:
    case Fn::Sqrt:
      if (k < 5) return std::fabs(anyDouble(random));
      // Around 1, where the logarithms pass through zero and a small absolute error becomes a
      // large relative one.
      if (k < 7) return 1 + std::ldexp(uniform(random, -1, 1), -between(random, 0, 52));
      if (k < 9) return toDouble(randomDouble(random) & 0x7FFFFFFFFFFFFFFFull);
      // About half of these are negative and exercise the domain errors.
      return anyDouble(random);
    case Fn::Floor:
    case Fn::Ceil:
    case Fn::Fabs:
    case Fn::Modf:
    case Fn::Frexp:
      if (k < 4) return anyDouble(random);
      // Whole numbers with an offset below 1, or below 1e-9 to land just beside an integer. At 1e6
      // doubles are about 1.2e-10 apart, so the small offset mostly survives the addition.
      return between(random, -1000000, 1000000) + uniform(random, -1, 1) * (k < 7 ? 1 : 1e-9);
    default: return anyDouble(random);
  }
}

// Random (x, y) for the functions of two arguments.
MathCall pair(Fn f, std::mt19937_64& random) {
  int k = between(random, 0, 9);
  switch (f) {
    case Fn::Pow:
      if (k < 3) return {f, uniform(random, 0, 10), uniform(random, -50, 50)};
      // A base near 1 with a huge exponent: any error in the base's logarithm is multiplied by up
      // to a million.
      if (k < 5) return {f, 1 + std::ldexp(uniform(random, -1, 1), -between(random, 5, 40)), uniform(random, -1e6, 1e6)};
      if (k < 6) return {f, std::fabs(anyDouble(random)), uniform(random, -3, 3)};
      // Whole exponents keep negative bases within pow's domain, and odd ones must give a negative
      // result.
      if (k < 8) return {f, uniform(random, -100, 100), static_cast<double>(between(random, -200, 200))};
      if (k < 9) return {f, uniform(random, 0, 1e10), uniform(random, -30, 30)};
      return {f, std::ldexp(uniform(random, 0.5, 1), between(random, -1074, 1023)), uniform(random, -2, 2)};
    case Fn::Atan2:
      // Braces evaluate the two draws from left to right, so their order does not depend on the
      // compiler.
      if (k < 5) return {f, anyDouble(random), anyDouble(random)};
      return {f, uniform(random, -10, 10), uniform(random, -10, 10)};
    case Fn::Fmod: {
      double x = anyDouble(random);
      if (k < 5) return {f, x, anyDouble(random)};
      // Puts y up to 80 binary places below x, so the quotient can need far more than 53 bits and
      // the remainder takes a long reduction.
      return {f, x, std::ldexp(uniform(random, -1, 1), std::ilogb(x) - between(random, 0, 80))};
    }
    case Fn::Ldexp:
      // The wide range exceeds the roughly 2098 binary places between the smallest subnormal and
      // overflow, so any finite nonzero x can be pushed out at either end.
      return {f, anyDouble(random), static_cast<double>(k < 5 ? between(random, -2200, 2200) : between(random, -60, 60))};
    default: return {f, argument(f, random), 0};
  }
}

}  // namespace

const char* fnName(Fn f) {
  static const char* const names[] = {"sqrt", "sin", "cos", "tan", "asin", "acos", "atan", "atan2",
                                      "sinh", "cosh", "tanh", "exp", "log", "log10", "pow", "floor",
                                      "ceil", "fabs", "fmod", "frexp", "ldexp", "modf"};
  return f < Fn::Count ? names[static_cast<int>(f)] : "?";
}

// Each call becomes 18 bytes, low byte first: two for the function number, eight for x and eight
// for y.
std::string encode(const std::vector<MathCall>& calls) {
  std::string s;
  for (const MathCall& c : calls) {
    uint16_t f = static_cast<uint16_t>(c.fn);
    // ldexp's exponent is sent as a 16-bit two's complement integer with zeros above it: -1
    // becomes FF FF and six zero bytes. It must therefore fit in 16 bits.
    uint64_t x = bitsOf(c.x), y = c.fn == Fn::Ldexp ? static_cast<uint16_t>(static_cast<int16_t>(c.y)) : bitsOf(c.y);
    s.push_back(static_cast<char>(f));
    s.push_back(static_cast<char>(f >> 8));
    for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>(x >> (8 * i)));
    for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>(y >> (8 * i)));
  }
  return s;
}

std::vector<MathCall> mathEdgeCalls() {
  const double inf = INFINITY, nan = NAN, tiny = 5e-324, huge = 1.7976931348623157e308;
  // Pairs such as 709.782712893384 and 709.7827128933841 are neighbouring doubles on either side
  // of a limit, here the overflow of exp; the two values near -745.13 do the same for its
  // underflow.
  const double common[] = {0.0, -0.0, inf, -inf, nan, tiny, -tiny, huge, -huge, 1, -1, 0.5, -0.5, 2, -2, 3,
                           1e-300, 2.2250738585072014e-308, 0.1, 10, 100, 1e6, 1e22, 1e300,
                           1 + 2.220446049250313e-16, 1 - 1.1102230246251565e-16,
                           1.5707963267948966, 3.141592653589793, 0.7853981633974483, 6.283185307179586,
                           709.782712893384, 709.7827128933841, -745.1332191019411, -745.1332191019412,
                           710.4758600739439, -708.4, 22, 0.9999999999999999, 1e-8, 7.450580596923828e-09,
                           1e16, 9007199254740993.0, 4.5, -4.5, 1e19, 6381956970095103.0 * 1.2676506002282294e30};
  std::vector<MathCall> out;
  for (int f = 0; f < static_cast<int>(Fn::Count); ++f) {
    Fn fn = static_cast<Fn>(f);
    if (fn == Fn::Pow || fn == Fn::Atan2 || fn == Fn::Fmod) {
      for (double x : common) {
        // Odd, even and fractional exponents are all here because pow treats a negative base
        // differently for each.
        for (double y : {0.0, -0.0, 1.0, -1.0, 2.0, -2.0, 3.0, -3.0, 0.5, -0.5, inf, -inf, nan, 1.0 / 3, 1e10, huge, tiny})
          out.push_back({fn, x, y});
      }
    } else if (fn == Fn::Ldexp) {
      for (double x : common) {
        // For x = 1, -1074 gives the smallest subnormal and -1075 a tie that rounds to zero; 1023
        // still fits and 1024 overflows.
        for (int n : {0, 1, -1, 1023, 1024, -1022, -1074, -1075, -1080, 2000, -2000, 30000, -30000})
          out.push_back({fn, x, static_cast<double>(n)});
      }
    } else {
      for (double x : common) out.push_back({fn, x, 0});
    }
  }
  return out;
}

std::vector<MathCall> randomMathCalls(std::mt19937_64& random, size_t perFunction) {
  std::vector<MathCall> out;
  for (int f = 0; f < static_cast<int>(Fn::Count); ++f) {
    for (size_t i = 0; i < perFunction; ++i) out.push_back(pair(static_cast<Fn>(f), random));
  }
  return out;
}

// Each answer is 18 bytes, low byte first: the result, the second result and a 16-bit errno. The
// calls must be the ones that were encoded, in the same order.
Comparison compareMath(const std::vector<MathCall>& calls, const std::string& output, size_t limit) {
  Comparison c;
  if (output.size() != calls.size() * 18) {
    c.report = "output has " + std::to_string(output.size()) + " bytes for " + std::to_string(calls.size()) + " calls\n";
  }
  for (size_t i = 0; i < calls.size(); ++i) {
    // A call without a complete answer counts as a mismatch: with 40 bytes for three calls, the
    // first two are checked and the third fails.
    if (18 * i + 18 > output.size()) {
      ++c.mismatches;
      continue;
    }
    const unsigned char* a = reinterpret_cast<const unsigned char*>(output.data()) + 18 * i;
    uint64_t r = 0, s = 0;
    for (int k = 7; k >= 0; --k) r = r << 8 | a[k];
    for (int k = 7; k >= 0; --k) s = s << 8 | a[8 + k];
    // Compared as a plain number, so the program's error codes must have the host's values.
    int error = a[16] | a[17] << 8;
    const MathCall& call = calls[i];
    Answer want = host(call);
    double got = toDouble(r), second = toDouble(s);
    // frexp's exponent is a 16-bit integer in the low two bytes, not a double; 0xFFFF means -1.
    if (call.fn == Fn::Frexp) second = static_cast<int16_t>(s & 0xFFFF);
    // Within an ulp of glibc, or (where glibc is further off) less than an
    // ulp from the long double result.
    long double ref = reference(call);
    // One ulp of got is 2^(ilogb(got) - 52), so 2^-50 for a result between 4 and 8. Zero is left
    // out because it has no exponent to take.
    bool ok = close(got, want.r) ||
              (std::isfinite(got) && std::isfinite(ref) && got != 0 &&
               std::fabs(static_cast<long double>(got) - ref) < std::ldexp(1.0L, std::ilogb(got) - 52));
    // The second results are exact; errno must agree when the results do.
    if (call.fn == Fn::Frexp || call.fn == Fn::Modf)
      ok = ok && (bitsOf(second) == bitsOf(want.second) || (std::isnan(second) && std::isnan(want.second)));
    // errno is compared only for identical results, since one an ulp away may lie on the other
    // side of an underflow limit.
    bool same = bitsOf(got) == bitsOf(want.r) || (std::isnan(got) && std::isnan(want.r));
    if (same && error != want.error) ok = false;
    if (ok) continue;
    // Mismatches past the limit are still counted but add no line to the report.
    if (++c.mismatches > limit) continue;
    char line[300];
    std::snprintf(line, sizeof line, "%s(%a, %a): got %a errno %d, want %a errno %d (%llu ulp)\n", fnName(call.fn),
                  call.x, call.y, got, error, want.r, want.error,
                  static_cast<unsigned long long>(ulps(got, want.r)));
    c.report += line;
  }
  return c;
}

// Adds to the counters without clearing them, so several outputs can be summed. perFunction needs
// an entry for each Fn value below Count. Second results and errno are ignored, and counting stops
// at the first incomplete answer.
void tallyMath(const std::vector<MathCall>& calls, const std::string& output, MathTally* perFunction) {
  for (size_t i = 0; i < calls.size() && 18 * i + 18 <= output.size(); ++i) {
    uint64_t r = 0;
    for (int k = 7; k >= 0; --k) r = r << 8 | static_cast<unsigned char>(output[18 * i + k]);
    double got = toDouble(r), want = host(calls[i]).r;
    MathTally& t = perFunction[static_cast<int>(calls[i].fn)];
    ++t.calls;
    if (bitsOf(got) == bitsOf(want) || (std::isnan(got) && std::isnan(want)))
      ++t.same;
    else if (ulps(got, want) <= 1)
      ++t.oneUlp;
    else
      ++t.further;
  }
}

}  // namespace floattest
