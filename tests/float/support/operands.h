#pragma once
// Operation records for the arithmetic test program (programs/arith.c), the
// operands that exercise the emulator, and the host's IEEE answers.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace floattest {

// Operations of programs/arith.c, in its numbering.
enum class Op : uint16_t {
  Add, Sub, Mul, Div, Compare, Negate,
  ToFloat, FromFloat, ToInt, ToLong, FromInt, FromLong,
  ToUnsigned, FromUnsigned,
  FloatAdd, FloatSub, FloatMul, FloatDiv,
  ToUnsignedLong, FromUnsignedLong,
  Count
};
const char* opName(Op op);

// Operands are the bytes of the type the operation reads (a double, or a
// float, int or long in the low bytes).
struct Record {
  Op op;
  uint64_t a, b;
};

// The result bytes the host computes, as the program writes them (8 bytes,
// little-endian). `coprocessor` relaxes what an 8087 may do differently from
// the emulator: the NaN chosen when both operands are NaNs, and subnormal
// results rounded twice (one unit in the last place).
struct Expected {
  uint64_t bits;
  bool anyNan = false;     // any NaN is right
  bool nearby = false;     // one unit in the last place either way is right
  bool any = false;        // C leaves the result undefined
};
Expected expected(const Record& r, bool coprocessor);
bool matches(const Expected& e, uint64_t got, Op op);

// Interesting doubles: zeros, subnormals, the normal range's ends, NaNs,
// infinities, integer and rounding boundaries.
std::vector<uint64_t> edgeDoubles();
std::vector<uint32_t> edgeFloats();

// Every operation over the edge values (all pairs for two operands).
std::vector<Record> edgeRecords();

// Random records: random bit patterns, operands of near exponents (for
// cancellation), products and quotients near the underflow and overflow
// thresholds, short significands (for exact ties), integers with fractions.
std::vector<Record> randomRecords(std::mt19937_64& random, size_t count);

std::string encode(const std::vector<Record>& records);
std::string describe(const Record& r, uint64_t got, const Expected& want);

// Compares the program's output with the host's answers; returns the
// mismatches as text (at most `limit` of them described) and counts them.
struct Comparison {
  size_t mismatches = 0;
  std::string report;
};
Comparison compare(const std::vector<Record>& records, const std::string& output, bool coprocessor,
                   size_t limit = 20);

}  // namespace floattest
