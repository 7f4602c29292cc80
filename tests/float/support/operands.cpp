/*
 * Makes operand records for the basic floating-point operations, predicts the exact result bits of
 * each and checks what the test program wrote. Records from edgeRecords or randomRecords go
 * through encode to the program, which answers with eight bytes for each. compare pairs them by
 * position, asks expected for the result and the permitted deviations, and lets matches decide.
 * The coprocessor flag only widens what is accepted. Operands stay raw bits throughout, so that
 * signaling NaNs and signed zeros keep their identity, and the numeric order of Op matters to
 * opName and randomRecords.
 */
#include "tests/float/support/operands.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "tests/float/support/bits.h"

namespace floattest {

namespace {

constexpr uint64_t kSign = 0x8000000000000000ull;
constexpr uint64_t kExponent = 0x7FF0000000000000ull;
constexpr uint64_t kFraction = 0x000FFFFFFFFFFFFFull;
// The top fraction bit, set in a quiet NaN and clear in a signaling one.
constexpr uint64_t kQuiet = 0x0008000000000000ull;
constexpr uint32_t kFloatExponent = 0x7F800000u;
constexpr uint32_t kFloatFraction = 0x007FFFFFu;
constexpr uint32_t kFloatQuiet = 0x00400000u;

// An all-ones exponent with a zero fraction is an infinity, hence the second test.
bool isNan(uint64_t b) { return (b & kExponent) == kExponent && (b & kFraction) != 0; }
bool isFloatNan(uint32_t b) { return (b & kFloatExponent) == kFloatExponent && (b & kFloatFraction) != 0; }

// These results are 32 bits wide, so matches has to look for a NaN in the float layout. FromFloat
// is absent because it yields a double.
bool floatResult(Op op) {
  return op == Op::ToFloat || op == Op::FloatAdd || op == Op::FloatSub || op == Op::FloatMul ||
         op == Op::FloatDiv;
}

// C's conversion with truncation; out of range and NaN give the
// coprocessor's integer indefinite (the lowest value).
uint64_t truncated(double d, int bits) {
  // For 16 bits the limit is 32768 and the indefinite value 0x8000.
  double limit = std::ldexp(1.0, bits - 1);
  uint64_t indefinite = 1ull << (bits - 1);
  if (std::isnan(d)) return indefinite;
  // Truncating before the range check matters at the edge: -32768.99 becomes -32768 and fits,
  // while -32769 does not.
  double t = std::trunc(d);
  if (t < -limit || t >= limit) return indefinite;
  // Keeps only the low bits of the two's complement value: -1 in 16 bits gives 0xFFFF with zeros
  // above.
  return static_cast<uint64_t>(static_cast<int64_t>(t)) & ((1ull << bits) - 1);
}

// The relations <, <=, >, >=, ==, != as the bits the program writes (with
// a NaN only != holds).
uint64_t relations(double a, double b) {
  // 1 against 2 gives 1 + 2 + 32 = 35, equal operands give 2 + 8 + 16 = 26 (also +0 against -0),
  // and a NaN gives 32.
  return (a < b ? 1 : 0) | (a <= b ? 2 : 0) | (a > b ? 4 : 0) | (a >= b ? 8 : 0) | (a == b ? 16 : 0) |
         (a != b ? 32 : 0);
}

double arithmetic(Op op, double a, double b) {
  switch (op) {
    case Op::Add: return a + b;
    case Op::Sub: return a - b;
    case Op::Mul: return a * b;
    default: return a / b;
  }
}

float floatArithmetic(Op op, float a, float b) {
  switch (op) {
    case Op::FloatAdd: return a + b;
    case Op::FloatSub: return a - b;
    case Op::FloatMul: return a * b;
    default: return a / b;
  }
}

}  // namespace

const char* opName(Op op) {
  static const char* const names[] = {"add", "sub", "mul", "div", "compare", "negate",
                                      "to-float", "from-float", "to-int", "to-long", "from-int", "from-long",
                                      "to-unsigned", "from-unsigned", "float-add", "float-sub", "float-mul",
                                      "float-div", "to-unsigned-long", "from-unsigned-long"};
  return op < Op::Count ? names[static_cast<int>(op)] : "?";
}

// Works out the answer with the host's own arithmetic, except that NaN operands are handled as
// bits. The flags in the result tell matches how far an answer may differ.
Expected expected(const Record& r, bool coprocessor) {
  Expected e{};
  // Meaningful only for operations on doubles; the others take the low bits of r.a and r.b again
  // below.
  double a = toDouble(r.a), b = toDouble(r.b);
  // The emulator runner's coprocessor does not always make a signaling NaN
  // quiet when it converts one.
  if (coprocessor && (r.op == Op::ToFloat || r.op == Op::FromFloat)) {
    bool signaling = r.op == Op::ToFloat ? isNan(r.a) && !(r.a & kQuiet)
                                         : isFloatNan(static_cast<uint32_t>(r.a)) && !(r.a & kFloatQuiet);
    e.anyNan = signaling;
  }
  switch (r.op) {
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
      // A NaN operand comes back quiet, the left one first.
      if (isNan(r.a)) {
        // Sign and payload survive: 0x7FF4000000000000 becomes 0x7FFC000000000000.
        e.bits = r.a | kQuiet;
        // With two NaNs the coprocessor chooses by significand, not by position, so either may
        // come back.
        e.anyNan = coprocessor && isNan(r.b);
      } else if (isNan(r.b)) {
        e.bits = r.b | kQuiet;
      } else {
        // An invalid operation such as infinity minus infinity lands here too, and the host's NaN
        // is then expected bit for bit.
        e.bits = bitsOf(arithmetic(r.op, a, b));
        // The coprocessor rounds to 53 bits first and again to the
        // subnormal on the store.
        e.nearby = coprocessor && (r.op == Op::Mul || r.op == Op::Div) && (e.bits & ~kSign) <= 0x0010000000000000ull;
      }
      return e;
    case Op::Negate:
      // Negation is modelled as subtraction from zero, so both +0 and -0 give +0.
      e.bits = isNan(r.a) ? r.a | kQuiet : bitsOf(0.0 - a);
      return e;
    case Op::Compare: e.bits = relations(a, b); return e;
    // The float's 32 bits are widened with zeros, and matches compares all 64, so a result that is
    // not a NaN needs zeros in its upper half.
    case Op::ToFloat: e.bits = bitsOf(static_cast<float>(a)); return e;
    case Op::FromFloat: e.bits = bitsOf(static_cast<double>(toFloat(static_cast<uint32_t>(r.a)))); return e;
    case Op::ToInt: e.bits = truncated(a, 16); return e;
    case Op::ToLong: e.bits = truncated(a, 32); return e;
    // Converts to 32 bits and keeps the lower half: 65535 gives 0xFFFF, 65536 gives 0, and so does
    // a NaN, whose indefinite value is 0x80000000.
    case Op::ToUnsigned: e.bits = truncated(a, 32) & 0xFFFF; return e;
    // The same 16 bits serve both signed and unsigned conversions: 0x8000 is -32768 here and 32768
    // for FromUnsigned.
    case Op::FromInt: e.bits = bitsOf(static_cast<double>(static_cast<int16_t>(r.a))); return e;
    case Op::FromLong: e.bits = bitsOf(static_cast<double>(static_cast<int32_t>(r.a))); return e;
    case Op::FromUnsigned: e.bits = bitsOf(static_cast<double>(static_cast<uint16_t>(r.a))); return e;
    case Op::FromUnsignedLong: e.bits = bitsOf(static_cast<double>(static_cast<uint32_t>(r.a))); return e;
    case Op::ToUnsignedLong:
      // Defined for the values an unsigned long holds (after truncation).
      e.any = !(a > -1.0 && a < 4294967296.0);
      e.bits = e.any ? 0 : static_cast<uint64_t>(static_cast<uint32_t>(a));
      return e;
    case Op::FloatAdd:
    case Op::FloatSub:
    case Op::FloatMul:
    case Op::FloatDiv: {
      uint32_t fa = static_cast<uint32_t>(r.a), fb = static_cast<uint32_t>(r.b);
      if (isFloatNan(fa)) {
        e.bits = fa | kFloatQuiet;
        e.anyNan = coprocessor && isFloatNan(fb);
      } else if (isFloatNan(fb)) {
        e.bits = fb | kFloatQuiet;
      } else {
        e.bits = bitsOf(floatArithmetic(r.op, toFloat(fa), toFloat(fb)));
      }
      return e;
    }
    default: e.bits = ~0ull; return e;
  }
}

// Tries the exact bits first, then the allowances in turn. For anyNan the answer must still be
// some NaN of the operation's width.
bool matches(const Expected& e, uint64_t got, Op op) {
  if (got == e.bits || e.any) return true;
  if (e.anyNan) return floatResult(op) ? isFloatNan(static_cast<uint32_t>(got)) : isNan(got);
  // The first test demands equal sign bits, the second neighbouring patterns: 0x000FFFFFFFFFFFFF
  // is accepted for 0x0010000000000000.
  if (e.nearby) return (got ^ e.bits) < kSign && (got - e.bits == 1 || e.bits - got == 1);
  return false;
}

std::vector<uint64_t> edgeDoubles() {
  std::vector<uint64_t> v = {
      0, kSign, 1, kFraction, kSign | 1, kSign | kFraction, 0x0010000000000000ull, 0x0010000000000001ull,
      0x001FFFFFFFFFFFFFull, 0x3FF0000000000000ull, 0xBFF0000000000000ull, 0x3FF0000000000001ull,
      0x3FEFFFFFFFFFFFFFull, 0x3FE0000000000000ull, 0x3CA0000000000000ull /* 2^-53 */,
      0x3CA0000000000001ull, 0x7FEFFFFFFFFFFFFFull, 0xFFEFFFFFFFFFFFFFull, 0x7FE0000000000000ull,
      0x7C9FFFFFFFFFFFFFull /* half an ulp of the largest */, kExponent, kSign | kExponent,
      0x7FF8000000000000ull, 0x7FF0000000000001ull, 0xFFF8000000012345ull, 0x7FF4000000000000ull,
      // Divisors whose top 16 significand bits underestimate them most:
      // the division's quotient estimates need correcting.
      0x3FF0FFFFFFFFFFFFull, 0x3FF7FFFFFFFFFFFFull, 0x3FF00000FFFFFFFFull, 0xBFF000FFFFFFFFFFull};
  // Values on both sides of the conversion limits. 3.4028235677973366e38 is the tie that rounds to
  // an infinite float, and the next value just misses it. 2^-150 is a tie that rounds to zero,
  // while 3 * 2^-151 rounds up to the smallest float.
  const double values[] = {1.5, 2, 3, -3, 0.1, 1.0 / 3, 10, 1e300, -1e300, 1e-300, 1e-310, 32767,
                           32767.99, 32768, -32768, -32768.99, -32769, 65535, 65535.5, 65536,
                           2147483647.0, 2147483647.5, 2147483648.0, -2147483648.0, -2147483648.9,
                           -2147483649.0, 0.99999, -0.5, -0.99999, 4294967295.0, 9007199254740992.0,
                           9007199254740994.0, 3.4028234663852886e38, 3.4028235677973366e38,
                           3.4028235677973362e38, std::ldexp(1.0, -149), std::ldexp(1.0, -150),
                           std::ldexp(3.0, -151), std::ldexp(1.0, -126), std::ldexp(1.0 - std::ldexp(1.0, -25), -126),
                           std::ldexp(1.0, -1074) * 3, std::ldexp(1.0, -1023)};
  for (double d : values) v.push_back(bitsOf(d));
  return v;
}

// Bit patterns, not values. 0x33800000 is 2^-24, half an ulp of 1, so adding it to 1 is a tie that
// stays at 1, while added to 0x3F800001 it rounds up to the even neighbour. 0x73000000 does the
// same for the largest float, where the tie overflows.
std::vector<uint32_t> edgeFloats() {
  return {0,           0x80000000u, 1,           0x007FFFFFu, 0x00800000u, 0x00800001u, 0x3F800000u,
          0xBF800000u, 0x3F800001u, 0x3F7FFFFFu, 0x33800000u, 0x7F7FFFFFu, 0xFF7FFFFFu, 0x7F000000u,
          0x7F800000u, 0xFF800000u, 0x7FC00000u, 0x7F800001u, 0xFFC12345u, 0x3EAAAAABu, 0x4B000000u,
          0x40490FDBu, 0x0C000000u, 0x73000000u};
}

// Takes the full cross product of the edge values for operations with two operands, so each value
// added to a list lengthens the run quadratically. Operations with one operand leave b at 0.
std::vector<Record> edgeRecords() {
  std::vector<Record> out;
  std::vector<uint64_t> d = edgeDoubles();
  std::vector<uint32_t> f = edgeFloats();
  for (Op op : {Op::Add, Op::Sub, Op::Mul, Op::Div, Op::Compare}) {
    for (uint64_t a : d) {
      for (uint64_t b : d) out.push_back({op, a, b});
    }
  }
  for (Op op : {Op::FloatAdd, Op::FloatSub, Op::FloatMul, Op::FloatDiv}) {
    for (uint32_t a : f) {
      for (uint32_t b : f) out.push_back({op, a, b});
    }
  }
  for (uint64_t a : d) {
    for (Op op : {Op::Negate, Op::ToFloat, Op::ToInt, Op::ToLong, Op::ToUnsigned, Op::ToUnsignedLong})
      out.push_back({op, a, 0});
  }
  for (uint32_t a : f) out.push_back({Op::FromFloat, a, 0});
  for (uint64_t i : {0ull, 1ull, 0x7FFFull, 0x8000ull, 0xFFFFull, 0x1234ull, 0x8001ull}) {
    out.push_back({Op::FromInt, i, 0});
    out.push_back({Op::FromUnsigned, i, 0});
  }
  // 0x01000001 is 2^24 + 1, exact in a double but one bit too long for a float.
  for (uint64_t l : {0ull, 1ull, 0x7FFFFFFFull, 0x80000000ull, 0xFFFFFFFFull, 0x00FFFFFFull, 0x01000001ull}) {
    out.push_back({Op::FromLong, l, 0});
    out.push_back({Op::FromUnsignedLong, l, 0});
  }
  return out;
}

namespace {

// Random operands built from a sign, a biased exponent and a fraction.
class Operands {
 public:
  // Only a reference is kept: the generator must outlive this object, and each draw advances the
  // caller's sequence.
  explicit Operands(std::mt19937_64& random) : random_(random) {}

  uint64_t bits() { return random_(); }
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  bool chance(int percent) { return between(0, 99) < percent; }

  // A fraction, sometimes with only its top bits random so that sums and
  // products fall exactly on rounding ties.
  uint64_t fraction() {
    uint64_t f = random_() & kFraction;
    // Clears the bits below a random position: 50 leaves two bits, and 52 clears them all, which
    // makes the value a power of two.
    if (chance(30)) f &= ~((1ull << between(20, 52)) - 1);
    return f;
  }
  uint64_t make(int biased) {
    uint64_t sign = chance(50) ? kSign : 0;
    // Zero and negative exponents continue down through the subnormals: 0 shifts the fraction by 1
    // and -10 by 11. From -51 down the shift is 52 and leaves a signed zero.
    if (biased <= 0) return sign | (fraction() >> std::min(52, 1 - biased));
    // Too large an exponent gives an infinity, not a NaN, so callers may pass exponents they have
    // not clamped.
    if (biased >= 2047) return sign | kExponent;
    return sign | static_cast<uint64_t>(biased) << 52 | fraction();
  }
  int exponentOf(uint64_t b) { return static_cast<int>((b >> 52) & 0x7FF); }
  uint64_t near(uint64_t a) {
    // A few steps from a, perhaps with the other sign, so that sums and differences cancel almost
    // completely.
    if (chance(25)) return (a ^ (chance(50) ? kSign : 0)) + between(-3, 3);
    // Up to 60 binary places apart, more than the 53 of a double, so the smaller operand may
    // affect only the rounding.
    return make(exponentOf(a) + between(-60, 60));
  }
  uint32_t floatBits() {
    if (chance(30)) return static_cast<uint32_t>(random_());
    uint32_t f = static_cast<uint32_t>(random_()) & kFloatFraction;
    if (chance(30)) f &= ~((1u << between(8, 23)) - 1);
    // Either near the bottom of the range, with 0 giving subnormals, or within 27 of the bias 127.
    int e = chance(20) ? between(0, 30) : between(100, 154);
    return (chance(50) ? 0x80000000u : 0) | static_cast<uint32_t>(e) << 23 | f;
  }

  // Two operands for op.
  Record binary(Op op) {
    uint64_t a, b;
    switch (between(0, 5)) {
      case 0: a = bits(); b = bits(); break;
      case 1: a = make(between(993, 1053)); b = make(between(993, 1053)); break;
      case 2: a = make(between(1, 2046)); b = near(a); break;
      case 3: {
        // Results near the ends of the range.
        int ea = between(1, 2046), target = chance(50) ? between(-60, 60) : 2046 + between(-3, 3);
        // Solves for the exponent that brings the result to target. A product has about ea + eb -
        // 1023: for ea = 1500 and target = 2046, eb is 1569. A quotient has ea - eb + 1023. The
        // outcome may lie outside 1 to 2046, which make accepts.
        int eb = op == Op::Mul ? target - ea + 1023 : op == Op::Div ? ea - target + 1023 : target;
        a = make(ea);
        b = make(eb);
        break;
      }
      case 4: a = make(between(-52, 60)); b = make(between(-52, 60)); break;
      default: {
        std::vector<uint64_t> edges = edgeDoubles();
        a = edges[between(0, static_cast<int>(edges.size()) - 1)];
        b = make(between(1, 2046));
        // Lets the edge value appear on either side, which matters for division and subtraction.
        if (chance(50)) std::swap(a, b);
      }
    }
    return {op, a, b};
  }

  Record unary(Op op) {
    switch (op) {
      // Magnitudes from 2^-3 to just under 2^34 cross the limits of both the 16-bit and the 32-bit
      // conversions.
      case Op::ToInt:
      case Op::ToLong:
      case Op::ToUnsigned:
      case Op::ToUnsignedLong: return {op, make(1023 + between(-3, 33)), 0};
      // Reaches below the smallest subnormal float, 2^-149, and above the largest float, just
      // under 2^128.
      case Op::ToFloat: return {op, chance(20) ? bits() : make(1023 + between(-160, 130)), 0};
      case Op::FromFloat: return {op, floatBits(), 0};
      case Op::FromInt:
      case Op::FromUnsigned: return {op, bits() & 0xFFFF, 0};
      case Op::FromLong:
      // Leaves between 32 and 1 random bits, so small numbers are as likely as large ones.
      case Op::FromUnsignedLong: return {op, bits() >> between(32, 63), 0};
      default: return {op, chance(20) ? bits() : make(between(1, 2046)), 0};
    }
  }

 private:
  std::mt19937_64& random_;
};

}  // namespace

// The first branch of the choice below casts 0 to 3 to Op, so Add, Sub, Mul and Div must stay the
// first four values of that enum.
std::vector<Record> randomRecords(std::mt19937_64& random, size_t count) {
  Operands g(random);
  std::vector<Record> out;
  out.reserve(count);
  while (out.size() < count) {
    // The four arithmetic operations get half of the records.
    Op op = g.chance(50) ? static_cast<Op>(g.between(0, 3)) : static_cast<Op>(g.between(0, static_cast<int>(Op::Count) - 1));
    switch (op) {
      case Op::Add:
      case Op::Sub:
      case Op::Mul:
      case Op::Div:
      case Op::Compare: out.push_back(g.binary(op)); break;
      case Op::FloatAdd:
      case Op::FloatSub:
      case Op::FloatMul:
      case Op::FloatDiv: out.push_back({op, g.floatBits(), g.floatBits()}); break;
      default: out.push_back(g.unary(op));
    }
  }
  return out;
}

// Writes 18 bytes a record, low byte first: the operation in two, then a and b in eight each.
// Narrower operands are sent with their zero upper bytes.
std::string encode(const std::vector<Record>& records) {
  std::string s;
  s.reserve(records.size() * 18);
  for (const Record& r : records) {
    uint16_t op = static_cast<uint16_t>(r.op);
    for (int i = 0; i < 2; ++i) s.push_back(static_cast<char>(op >> (8 * i)));
    for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>(r.a >> (8 * i)));
    for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>(r.b >> (8 * i)));
  }
  return s;
}

std::string describe(const Record& r, uint64_t got, const Expected& want) {
  char text[160];
  std::snprintf(text, sizeof text, "%s %016llx %016llx: got %016llx, want %016llx%s%s\n", opName(r.op),
                static_cast<unsigned long long>(r.a), static_cast<unsigned long long>(r.b),
                static_cast<unsigned long long>(got), static_cast<unsigned long long>(want.bits),
                want.anyNan ? " (any NaN)" : "", want.nearby ? " (or next to it)" : "");
  return text;
}

// Expects eight bytes a record in the order of records. A record whose bytes are missing counts as
// a mismatch without a line of its own, and limit bounds the lines, not the count.
Comparison compare(const std::vector<Record>& records, const std::string& output, bool coprocessor, size_t limit) {
  Comparison c;
  if (output.size() != records.size() * 8) {
    c.report = "output has " + std::to_string(output.size()) + " bytes for " + std::to_string(records.size()) +
               " records\n";
  }
  for (size_t i = 0; i < records.size(); ++i) {
    if (8 * i + 8 > output.size()) {
      ++c.mismatches;
      continue;
    }
    uint64_t got = 0;
    // Starts from the last byte because the lowest comes first. Without the unsigned cast a byte
    // of 0x80 or more could extend its sign over the bits already gathered.
    for (int k = 7; k >= 0; --k) got = got << 8 | static_cast<unsigned char>(output[8 * i + k]);
    Expected want = expected(records[i], coprocessor);
    if (matches(want, got, records[i].op)) continue;
    if (++c.mismatches <= limit) c.report += describe(records[i], got, want);
  }
  return c;
}

}  // namespace floattest
