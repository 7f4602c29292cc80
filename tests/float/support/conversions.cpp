/*
 * Produces the input of the format and parse test programs and judges their answers against the
 * host's snprintf and strtod. A list of requests or strings, fixed or drawn from the caller's
 * generator, is packed by encode into the byte stream a program reads. The program's output then
 * goes, with the same list, to compareFormat or compareParse, which pair answers with requests by
 * order alone. The byte layouts here and in the programs must therefore change together.
 */
#include "tests/float/support/conversions.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/float/support/bits.h"

namespace floattest {

namespace {


// Both ends are included, so an index into an array of n entries is drawn with hi = n - 1.
int between(std::mt19937_64& random, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
// The draw is one of 0 to 99, so 20 is true for 20 values in 100, 0 never and 100 always.
bool chance(std::mt19937_64& random, int percent) { return between(random, 0, 99) < percent; }

std::string printed(const char* format, double d) {
  char text[2000];
  std::snprintf(text, sizeof text, format, d);
  return text;
}

// The exact decimal expansion of the midpoint between d and the next
// double up (a long double holds it exactly), without trailing zeros.
std::string midpoint(double d) {
  // For the smallest subnormal and for zero the midpoint lies below the double range, which the
  // wider exponent of the long double still covers.
  long double mid = (static_cast<long double>(d) + std::nextafter(d, INFINITY)) / 2;
  char text[1200];
  // A midpoint between doubles has fewer than 1000 significant digits, so this precision prints it
  // without rounding.
  std::snprintf(text, sizeof text, "%.1000Le", mid);
  std::string s = text;
  size_t e = s.find('e');
  // The exponent is split off so that only zeros of the mantissa are stripped: "1.2500e+10"
  // becomes "1.25e+10", with its exponent intact. A mantissa of "1.000" stops at the point and
  // gives "1.e+10".
  std::string mantissa = s.substr(0, e), exponent = s.substr(e);
  while (mantissa.back() == '0') mantissa.pop_back();
  return mantissa + exponent;
}

void appendHex(std::string& s, uint64_t v, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(v));
  s += text;
}

}  // namespace

// Returns the bits, not the value. Case 0 takes any pattern, so infinities and NaNs occur, and a
// caller that can't use them has to filter them out.
uint64_t randomDouble(std::mt19937_64& random) {
  switch (between(random, 0, 3)) {
    case 0: return random();
    case 1: {
      // A short decimal.
      double k = between(random, 1, 999999);
      return bitsOf(k * std::pow(10.0, between(random, -12, 12)));
    }
    case 2: {
      // An exact binary fraction, odd over a power of two.
      double k = 2 * between(random, 0, 5000) + 1;
      // ldexp only changes the exponent, so the value is exact: k = 5 over 2 gives 2.5, a tie when
      // printed with no decimals.
      return bitsOf(std::ldexp(k, -between(random, 0, 12)));
    }
    // The mask keeps the sign and the 52 fraction bits and clears the exponent field, which is
    // then filled with a biased exponent of 943 to 1103, so the magnitude runs from 2^-80 to just
    // under 2^81.
    default:
      // Any double of a moderate exponent.
      return (random() & 0x800FFFFFFFFFFFFFull) | static_cast<uint64_t>(between(random, 1023 - 80, 1023 + 80)) << 52;
  }
}

// ---------------------------------------------------------------------------
// Formatting.

std::string encode(const std::vector<FormatRequest>& requests) {
  std::string s;
  for (const FormatRequest& r : requests) {
    // The bytes go out lowest first whatever the host's byte order, 14 to a request; a size of
    // 1600 (0x640) is sent as 40 06. The program formats into a 1600-byte buffer, so no request
    // may state a larger size.
    for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>(r.bits >> (8 * i)));
    s.push_back(r.conversion);
    s.push_back(r.alternate ? 1 : 0);
    s.push_back(static_cast<char>(r.precision));
    s.push_back(static_cast<char>(r.precision >> 8));
    s.push_back(static_cast<char>(r.size));
    s.push_back(static_cast<char>(r.size >> 8));
  }
  return s;
}

std::string hostFormat(const FormatRequest& r) {
  // Gives for example "%#.*g", with the precision passed as an argument. The sign is dropped by
  // fabs, so the expected text is that of the magnitude, and a NaN loses its sign as well.
  std::string format = std::string("%") + (r.alternate ? "#" : "") + ".*" + r.conversion;
  static char text[4000];
  std::snprintf(text, sizeof text, format.c_str(), r.precision, std::fabs(toDouble(r.bits)));
  std::string s = text;
  // glibc drops the zeros that '#' keeps when rounding carries a %g value
  // into scientific notation (99.95 with %#.2g gives "1.e+02"); C asks for
  // all `precision` digits ("1.0e+02").
  size_t e = s.find_first_of("eE");
  if (r.alternate && (r.conversion == 'g' || r.conversion == 'G') && e != std::string::npos) {
    // C treats a %g precision of 0 as 1.
    int wanted = r.precision ? r.precision : 1;
    // Counts the digits before the exponent, leaving out the point. "1.e+02" has its 'e' at index
    // 2 and shows 1 digit; with precision 2 one zero goes in before the 'e', giving "1.0e+02".
    int shown = static_cast<int>(e) - (s.find('.') < e ? 1 : 0);
    if (shown < wanted) s.insert(e, static_cast<size_t>(wanted - shown), '0');
  }
  int n = static_cast<int>(s.size());
  // The size includes the terminating NUL, so the text fits when n is at most size - 1. A size of
  // 0 therefore fails for every value.
  if (n > r.size - 1) return "-1:\n";
  return std::to_string(n) + ":" + s + "\n";
}

std::vector<FormatRequest> formatEdgeRequests() {
  std::vector<FormatRequest> out;
  // Among these are ties at some precision (0.5, 2.5, 0.125), values that carry into a new digit
  // (9.96, 999999.5), the point where %g changes to scientific notation (0.0001 and 0.00001), and
  // both ends of the double range.
  const double values[] = {0, 1, 0.5, 1.5, 2.5, 0.125, 0.375, 9.5, 9.96, 99.95, 999999.5, 0.000099995,
                           0.00001, 0.0001, 123456789, 1e15, 1e16, 1e17, 1e21, 1e22, 1e23, 0.1, 0.2, 0.3,
                           1.0 / 3, 2.0 / 3, 5e-324, 1e-310, 2.2250738585072014e-308, 1.7976931348623157e308,
                           9007199254740993.0, 4.35, 0.045, 1e-5, 9.999999e-5, 0.00009999995, 1e100,
                           INFINITY, NAN};
  for (double v : values) {
    for (char conversion : {'e', 'E', 'f', 'g', 'G'}) {
      for (int precision : {0, 1, 2, 3, 6, 10, 17, 20}) {
        for (bool alternate : {false, true}) out.push_back({bitsOf(v), conversion, alternate, precision, 1600});
      }
    }
  }
  // Every digit of the smallest subnormal and of the largest double.
  out.push_back({1, 'f', false, 1074, 1600});
  // Bits of 1 mean 2^-1074, which has 1074 decimals and 751 significant digits, so these two
  // precisions show it in full.
  out.push_back({1, 'e', false, 760, 1600});
  out.push_back({0x7FEFFFFFFFFFFFFFull, 'f', false, 5, 1600});
  // Buffers that are exactly big enough, one too small, and of size 0 and 1.
  for (int size : {0, 1, 2, 8, 9, 10}) out.push_back({bitsOf(3.25), 'f', false, 6, size});
  // "1.234500e+03" has 12 characters, so size 12 is one too small and 13 just fits; for "3.250000"
  // above, with 8 characters, those sizes are 8 and 9.
  for (int size : {12, 13, 14}) out.push_back({bitsOf(1234.5), 'e', true, 6, size});
  return out;
}

std::vector<FormatRequest> randomFormatRequests(std::mt19937_64& random, size_t count) {
  static const char conversions[] = {'e', 'E', 'f', 'g', 'G'};
  std::vector<FormatRequest> out;
  while (out.size() < count) {
    // Braced initializers are evaluated left to right, so the draws from the generator happen in a
    // fixed order. The precision of 0 is a placeholder set just below.
    FormatRequest r{randomDouble(random), conversions[between(random, 0, 4)], chance(random, 20), 0, 1600};
    int p = between(random, 0, 99);
    // About 70% of the precisions are 0 to 17, 20% are 18 to 40 and 10% are 41 to 120.
    r.precision = p < 70 ? between(random, 0, 17) : p < 90 ? between(random, 18, 40) : between(random, 41, 120);
    if (chance(random, 10)) r.size = between(random, 1, 30);
    // Long fixed expansions only of values that keep them within the buffer.
    if (r.conversion == 'f' && std::fabs(toDouble(r.bits)) > 1e300) r.precision %= 20;
    out.push_back(r);
  }
  return out;
}

Comparison compareFormat(const std::vector<FormatRequest>& requests, const std::string& output, size_t limit) {
  Comparison c;
  size_t at = 0;
  for (const FormatRequest& r : requests) {
    size_t nl = output.find('\n', at);
    // Without a newline the answer counts as missing and the position moves to the end of the
    // output, so every later request is reported missing too.
    std::string got = nl == std::string::npos ? "(missing)\n" : output.substr(at, nl + 1 - at);
    at = nl == std::string::npos ? output.size() : nl + 1;
    std::string want = hostFormat(r);
    if (got == want) continue;
    // Mismatches beyond the limit are still counted; only their report lines are left out.
    if (++c.mismatches > limit) continue;
    std::string request;
    appendHex(request, r.bits, 16);
    c.report += request + " %" + (r.alternate ? "#" : "") + "." + std::to_string(r.precision) + r.conversion +
                " size " + std::to_string(r.size) + ": got " + got.substr(0, 200) + "  want " + want.substr(0, 200);
  }
  return c;
}

// ---------------------------------------------------------------------------
// Parsing.

std::string encode(const std::vector<std::string>& strings) {
  std::string s;
  // The empty string becomes a lone NUL, which the program answers like any other string. A string
  // and its NUL must fit the program's 4096-byte input buffer.
  for (const std::string& t : strings) s += t + '\0';
  return s;
}

// The long strings at the end have ordinary values behind many digits: 1 with 900 zeros and e-900
// is 1, and the one with 400 zeros after the point and e400 is 0.1. 9007199254740993 is 2^53 + 1,
// halfway between two doubles, and its neighbours in the list fall just to either side.
std::vector<std::string> parseEdgeStrings() {
  return {"", " ", "-", "+", ".", "-.", "e5", "1e", "1e+", "1e-x", ".5", "5.", "-.5e-1x", " \t\n\v\f\r12",
          "inf", "INF", "-Infinity", "infinit", "infinityx", "nan", "-NaN", "nan(123)", "nan(", "nan()x",
          "nAn(a_b)", "0", "-0", "00000.00000e5", "1.e5", "0.000000000000000000000000000000001e32", "1..5",
          "+-1", "1e+-5", "1E5", "1e0005", "123456789012345678901234567890", "0.1", "0.2", "0.3",
          "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e309", "-1e400",
          "2.4703282292062327e-324", "2.4703282292062328e-324", "4.9406564584124654e-324", "1e-400",
          "2.2250738585072011e-308", "2.2250738585072014e-308", "2.2250738585072012e-308", "0e999999",
          "1e-99999999", "1e99999999", "9007199254740993", "9007199254740993.0000000000000001",
          "9007199254740992.9999999999999999", "4.35", "0.045", "123.456e-2", "000000000000000000001",
          "1" + std::string(900, '0') + "e-900", "0." + std::string(400, '0') + "1e400",
          std::string(350, '9') + "e-50", std::string(810, '1') + "e-810"};
}

std::vector<std::string> randomParseStrings(std::mt19937_64& random, size_t count) {
  static const char* const formats[] = {"%.17g", "%.16g", "%.15g", "%.25e", "%.3f", "%g", "%.40g"};
  std::vector<std::string> out;
  while (out.size() < count) {
    // Clearing the sign bit makes every d positive or zero, so the next double up is also the next
    // one away from zero.
    double d = toDouble(randomDouble(random) & ~0x8000000000000000ull);
    // An infinity or NaN is drawn again; the loop counts the strings produced, so the list still
    // reaches its full length.
    if (!std::isfinite(d)) continue;
    switch (between(random, 0, 3)) {
      case 0: out.push_back(printed(formats[between(random, 0, 6)], d)); break;
      case 1: {
        std::string s = chance(random, 30) ? "-" : "";
        int whole = between(random, 0, 25), fraction = between(random, 0, 25);
        // Guarantees at least one digit. With whole at 0 the string starts at the point, as in
        // ".25", and with fraction at 0 it may end there, as in "12.".
        if (whole + fraction == 0) whole = 1;
        for (int i = 0; i < whole; ++i) s += static_cast<char>('0' + between(random, 0, 9));
        if (fraction || chance(random, 20)) s += '.';
        for (int i = 0; i < fraction; ++i) s += static_cast<char>('0' + between(random, 0, 9));
        if (chance(random, 60)) s += "e" + std::to_string(between(random, -340, 320));
        out.push_back(s);
        break;
      }
      // Taken for draws 2 and 3, so about half of the strings come from here.
      default: {
        // A halfway point, just above or just below it, sometimes beyond
        // 800 digits.
        // Mostly moderate exponents (short expansions); now and then a
        // subnormal or any double.
        int kind = between(random, 0, 9);
        // A 52-bit integer times 2^-1074 is a subnormal, or zero. Kinds 1 and 2 keep d as it was
        // drawn.
        if (kind == 0) d = std::ldexp(static_cast<double>(random() & 0xFFFFFFFFFFFFFull), -1074);
        // 52 random bits over 2^52 added to 1 give a significand from 1 to just under 2, scaled by
        // 2^-60 to 2^60.
        if (kind >= 3) d = std::ldexp(1.0 + std::ldexp(static_cast<double>(random() & 0xFFFFFFFFFFFFFull), -52), between(random, -60, 60));
        std::string s = midpoint(d);
        size_t e = s.find('e');
        switch (between(random, 0, 3)) {
          case 0: break;
          // Digits inserted before the 'e' extend the mantissa. The 1 lifts the value above the
          // tie, and behind 800 or more zeros it is seen only by a parser that takes every digit
          // into account.
          case 1: s.insert(e, chance(random, 50) ? "1" : std::string(between(random, 800, 900), '0') + "1"); break;
          case 2: {
            // Just below: the last digit one less and nines after it.
            size_t last = e - 1;
            if (s[last] == '.') break;
            // midpoint stripped the trailing zeros, so this digit is 1 to 9 and can lose one
            // without a borrow: "1.25e+01" becomes "1.249e+01" with a single nine.
            s[last] = static_cast<char>(s[last] - 1);
            s.insert(e, std::string(between(random, 1, 5), '9'));
            break;
          }
          // Added zeros leave the value exactly on the tie.
          default: s.insert(e, std::string(between(random, 1, 30), '0'));
        }
        out.push_back(s);
      }
    }
  }
  return out;
}

Comparison compareParse(const std::vector<std::string>& strings, const std::string& output, size_t limit) {
  Comparison c;
  if (output.size() != strings.size() * 11) {
    c.report = "output has " + std::to_string(output.size()) + " bytes for " + std::to_string(strings.size()) +
               " strings\n";
  }
  for (size_t i = 0; i < strings.size(); ++i) {
    // Answer i occupies bytes 11 * i to 11 * i + 10. One that is cut off or absent counts as a
    // mismatch without a line of its own, since the sizes are already in the report.
    if (11 * i + 11 > output.size()) {
      ++c.mismatches;
      continue;
    }
    const unsigned char* a = reinterpret_cast<const unsigned char*>(output.data()) + 11 * i;
    uint64_t got = 0;
    // Assembles the little-endian double from its highest byte down.
    for (int k = 7; k >= 0; --k) got = got << 8 | a[k];
    unsigned used = a[8] | a[9] << 8;
    int ret = a[10];
    const char* s = strings[i].c_str();
    char* end;
    // strtod sets errno on a range error but does not clear it on success, so a value left from an
    // earlier string would be taken for this one's.
    errno = 0;
    double want = std::strtod(s, &end);
    uint64_t wantBits = bitsOf(want);
    int wantRet = errno == ERANGE;
    // strtod leaves end at s when it finds no number, so nothing used is the expected answer for
    // strings such as "e5".
    unsigned wantUsed = static_cast<unsigned>(end - s);
    // The payload of "nan(chars)" is the library's choice.
    bool nanSame = std::isnan(want) && std::isnan(toDouble(got)) && (got >> 63) == (wantBits >> 63);
    // Comparing bits rather than values tells -0 from 0 and lets no rounding difference pass.
    if ((got == wantBits || nanSame) && used == wantUsed && ret == wantRet) continue;
    if (++c.mismatches > limit) continue;
    std::string line = "\"" + strings[i].substr(0, 120) + (strings[i].size() > 120 ? "...\"" : "\"") + ": got ";
    appendHex(line, got, 16);
    line += " used " + std::to_string(used) + " ret " + std::to_string(ret) + ", want ";
    appendHex(line, wantBits, 16);
    line += " used " + std::to_string(wantUsed) + " ret " + std::to_string(wantRet) + "\n";
    c.report += line;
  }
  return c;
}

}  // namespace floattest
