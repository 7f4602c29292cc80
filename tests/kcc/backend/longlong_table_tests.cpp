// 8-byte integer arithmetic compared bit for bit with the host's. Operand
// pairs of edge values (0, 1, -1, powers of two and their neighbours, the
// most negative value, all ones, alternating bits) and pseudo-random ones go
// through every operator in one DOS program per configuration, generated
// here with the pairs as its data; constant operands (shift counts 0 to 63
// and a set of constants on either side) go through the same operators for
// each edge value. The program folds each result into a 32-bit hash of its
// pair (or value) and one of its operator; the host computes the same
// hashes, so a difference names the operators and the operands that differ.
#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>

#include "tests/kcc/backend/build_and_run.h"

namespace backend {
// The configuration by its name in test output (found by argument lookup).
void PrintTo(const Config& c, std::ostream* os) { *os << c.name(); }
}  // namespace backend

namespace {

using Host = std::function<uint64_t(uint64_t, uint64_t)>;

constexpr uint64_t kMin = 0x8000000000000000ULL;

int64_t s(uint64_t v) { return static_cast<int64_t>(v); }
uint64_t u(int64_t v) { return static_cast<uint64_t>(v); }

uint64_t compareBits(bool lt, bool le, bool gt, bool ge, bool eq, bool ne) {
  return (lt ? 1 : 0) | (le ? 2 : 0) | (gt ? 4 : 0) | (ge ? 8 : 0) | (eq ? 16 : 0) | (ne ? 32 : 0);
}

uint64_t unsignedCompare(uint64_t a, uint64_t b) { return compareBits(a < b, a <= b, a > b, a >= b, a == b, a != b); }
uint64_t signedCompare(uint64_t a, uint64_t b) {
  return compareBits(s(a) < s(b), s(a) <= s(b), s(a) > s(b), s(a) >= s(b), a == b, a != b);
}
uint64_t signedDivide(uint64_t a, uint64_t b) { return b == 0 || (a == kMin && s(b) == -1) ? 0 : u(s(a) / s(b)); }
uint64_t signedRemainder(uint64_t a, uint64_t b) { return b == 0 || (a == kMin && s(b) == -1) ? 0 : u(s(a) % s(b)); }
uint64_t doubleBits(double d) { return std::bit_cast<uint64_t>(d); }
uint64_t floatBits(float f) { return std::bit_cast<uint32_t>(f); }
int divisor(uint64_t b) { return static_cast<int>(b & 15) + 1; }

// Helpers of the DOS program that the operators below call; the host has
// the same functions.
const char* kProgramHelpers = R"(
static u64 dbits(double d) { union { double d; u64 u; } x; x.d = d; return x.u; }
static u64 fbits(float f) { union { float f; unsigned long u; } x; x.f = f; return x.u; }
static int divisor(u64 b) { return (int)(b & 15) + 1; }
static i64 dtoi(i64 x, u64 y) { double d = (double)x / (double)divisor(y); return d < 9.2e18 && d > -9.2e18 ? (i64)d : 0; }
static u64 dtou(u64 x, u64 y) { double d = (double)x / (double)divisor(y); return d < 1.8e19 ? (u64)d : 0; }
static i64 ftoi(i64 x, u64 y) { float f = (float)x / (float)divisor(y); return f < 9.2e18f && f > -9.2e18f ? (i64)f : 0; }
static u64 ftou(u64 x, u64 y) { float f = (float)x / (float)divisor(y); return f < 1.8e19f ? (u64)f : 0; }
static u64 compound(u64 a, u64 b)
{
    u64 x = a;
    x += b; x *= 3; x -= b >> 3; x ^= b << 7; x >>= 1; x |= a & 0xFF; x %= (b | 1);
    return x;
}
static i64 scompound(i64 a, i64 b)
{
    i64 x = a;
    x -= b; x *= -5; x += b >> 5; x >>= 3; x &= ~b; x /= (b | 1);
    return x;
}
)";

// The conversions of the program's dtoi, dtou, ftoi and ftou: x divided in
// the floating type, converted back when inside the bounds.
template <typename Floating, typename Integer>
uint64_t hostTruncated(Integer x, uint64_t y, Floating low, Floating high) {
  Floating f = static_cast<Floating>(x) / static_cast<Floating>(divisor(y));
  return f > low && f < high ? static_cast<uint64_t>(static_cast<Integer>(f)) : 0;
}
uint64_t hostCompound(uint64_t a, uint64_t b) {
  uint64_t x = a;
  x += b, x *= 3, x -= b >> 3, x ^= b << 7, x >>= 1, x |= a & 0xFF, x %= (b | 1);
  return x;
}
uint64_t hostScompound(uint64_t a, uint64_t b) {
  uint64_t x = a;
  x -= b, x *= u(-5), x += u(s(b) >> 5), x = u(s(x) >> 3), x &= ~b;
  return signedDivide(x, b | 1);
}

// The six comparisons of two operands as the bits 0 to 5 of an int.
std::string compareText(const std::string& a, const std::string& b) {
  return "(" + a + " < " + b + ") | (" + a + " <= " + b + ") << 1 | (" + a + " > " + b + ") << 2 | (" + a + " >= " + b +
         ") << 3 | (" + a + " == " + b + ") << 4 | (" + a + " != " + b + ") << 5";
}

// One operator: its text in the DOS program (on a and b, unsigned, and sa
// and sb, the same bits signed) and the host's computation.
struct Operator {
  std::string name;
  std::string text;
  Host host;
};

std::vector<Operator> pairOperators() {
  return {
      {"add", "a + b", [](uint64_t a, uint64_t b) { return a + b; }},
      {"sub", "a - b", [](uint64_t a, uint64_t b) { return a - b; }},
      {"mul", "a * b", [](uint64_t a, uint64_t b) { return a * b; }},
      {"smul", "sa * sb", [](uint64_t a, uint64_t b) { return a * b; }},
      {"and", "a & b", [](uint64_t a, uint64_t b) { return a & b; }},
      {"or", "a | b", [](uint64_t a, uint64_t b) { return a | b; }},
      {"xor", "a ^ b", [](uint64_t a, uint64_t b) { return a ^ b; }},
      {"udiv", "b ? a / b : 0", [](uint64_t a, uint64_t b) { return b ? a / b : 0; }},
      {"umod", "b ? a % b : 0", [](uint64_t a, uint64_t b) { return b ? a % b : 0; }},
      {"sdiv", "sb == 0 || (sa == MIN && sb == -1) ? 0 : sa / sb", signedDivide},
      {"smod", "sb == 0 || (sa == MIN && sb == -1) ? 0 : sa % sb", signedRemainder},
      {"shl", "a << (int)(b & 63)", [](uint64_t a, uint64_t b) { return a << (b & 63); }},
      {"shr", "a >> (int)(b & 63)", [](uint64_t a, uint64_t b) { return a >> (b & 63); }},
      {"sar", "sa >> (int)(b & 63)", [](uint64_t a, uint64_t b) { return u(s(a) >> (b & 63)); }},
      {"ucmp", compareText("a", "b"), unsignedCompare},
      {"scmp", compareText("sa", "sb"), signedCompare},
      {"neg", "-sa", [](uint64_t a, uint64_t) { return 0 - a; }},
      {"not", "~a", [](uint64_t a, uint64_t) { return ~a; }},
      {"lnot", "!a", [](uint64_t a, uint64_t) { return a == 0 ? 1u : 0u; }},
      {"and&&", "a && b", [](uint64_t a, uint64_t b) { return a && b ? 1u : 0u; }},
      {"i2d", "dbits((double)sa)", [](uint64_t a, uint64_t) { return doubleBits(static_cast<double>(s(a))); }},
      {"u2d", "dbits((double)a)", [](uint64_t a, uint64_t) { return doubleBits(static_cast<double>(a)); }},
      {"i2f", "fbits((float)sa)", [](uint64_t a, uint64_t) { return floatBits(static_cast<float>(s(a))); }},
      {"u2f", "fbits((float)a)", [](uint64_t a, uint64_t) { return floatBits(static_cast<float>(a)); }},
      {"d2i", "dtoi(sa, b)", [](uint64_t a, uint64_t b) { return hostTruncated(s(a), b, -9.2e18, 9.2e18); }},
      {"d2u", "dtou(a, b)", [](uint64_t a, uint64_t b) { return hostTruncated(a, b, -1.0, 1.8e19); }},
      {"f2i", "ftoi(sa, b)", [](uint64_t a, uint64_t b) { return hostTruncated(s(a), b, -9.2e18f, 9.2e18f); }},
      {"f2u", "ftou(a, b)", [](uint64_t a, uint64_t b) { return hostTruncated(a, b, -1.0f, 1.8e19f); }},
      {"schar", "(i64)(signed char)a", [](uint64_t a, uint64_t) { return u(static_cast<int8_t>(a)); }},
      {"uchar", "(u64)(unsigned char)a", [](uint64_t a, uint64_t) { return a & 0xFF; }},
      {"short", "(i64)(short)a", [](uint64_t a, uint64_t) { return u(static_cast<int16_t>(a)); }},
      {"ushort", "(u64)(unsigned short)a", [](uint64_t a, uint64_t) { return a & 0xFFFF; }},
      {"long", "(i64)(long)a", [](uint64_t a, uint64_t) { return u(static_cast<int32_t>(a)); }},
      {"ulong", "(u64)(unsigned long)a", [](uint64_t a, uint64_t) { return a & 0xFFFFFFFF; }},
      {"compound", "compound(a, b)", hostCompound},
      {"scompound", "scompound(sa, sb)", hostScompound},
  };
}

// Operators with a constant operand c on one side, for each edge value a.
std::vector<Operator> constantOperators(const std::vector<uint64_t>& constants) {
  std::vector<Operator> out;
  char hex[24];
  for (int k = 0; k < 64; ++k) {
    std::string n = std::to_string(k);
    out.push_back({"shl" + n, "a << " + n, [k](uint64_t a, uint64_t) { return a << k; }});
    out.push_back({"shr" + n, "a >> " + n, [k](uint64_t a, uint64_t) { return a >> k; }});
    out.push_back({"sar" + n, "sa >> " + n, [k](uint64_t a, uint64_t) { return u(s(a) >> k); }});
  }
  for (uint64_t c : constants) {
    std::snprintf(hex, sizeof hex, "0x%" PRIX64 "ULL", c);
    std::string k = hex, sk = "((i64)" + k + ")";
    out.push_back({"add " + k, "a + " + k, [c](uint64_t a, uint64_t) { return a + c; }});
    out.push_back({"sub " + k, "a - " + k, [c](uint64_t a, uint64_t) { return a - c; }});
    out.push_back({"rsub " + k, k + " - a", [c](uint64_t a, uint64_t) { return c - a; }});
    out.push_back({"mul " + k, "a * " + k, [c](uint64_t a, uint64_t) { return a * c; }});
    out.push_back({"and " + k, "a & " + k, [c](uint64_t a, uint64_t) { return a & c; }});
    out.push_back({"or " + k, "a | " + k, [c](uint64_t a, uint64_t) { return a | c; }});
    out.push_back({"xor " + k, "a ^ " + k, [c](uint64_t a, uint64_t) { return a ^ c; }});
    out.push_back({"ucmp " + k, compareText("a", k), [c](uint64_t a, uint64_t) { return unsignedCompare(a, c); }});
    out.push_back({"scmp " + k, compareText("sa", sk), [c](uint64_t a, uint64_t) { return signedCompare(a, c); }});
    out.push_back({"rcmp " + k, compareText(sk, "sa"), [c](uint64_t a, uint64_t) { return signedCompare(c, a); }});
    if (c == 0) continue;
    out.push_back({"udiv " + k, "a / " + k, [c](uint64_t a, uint64_t) { return a / c; }});
    out.push_back({"umod " + k, "a % " + k, [c](uint64_t a, uint64_t) { return a % c; }});
    std::string guard = s(c) == -1 ? "sa == MIN ? 0 : " : "";
    out.push_back({"sdiv " + k, guard + "sa / " + sk, [c](uint64_t a, uint64_t) { return signedDivide(a, c); }});
    out.push_back({"smod " + k, guard + "sa % " + sk, [c](uint64_t a, uint64_t) { return signedRemainder(a, c); }});
  }
  return out;
}

std::vector<uint64_t> edgeValues() {
  std::set<uint64_t> values = {0x5555555555555555ULL, 0xAAAAAAAAAAAAAAAAULL, 0x00000000FFFFFFFFULL,
                               0xFFFFFFFF00000000ULL, 0x0000FFFF0000FFFFULL, 0xFFFF0000FFFF0000ULL,
                               0x123456789ABCDEF0ULL, 0xFEDCBA9876543210ULL, 0x8000000000000001ULL,
                               0x0001000100010001ULL, 0x8000800080008000ULL, 10, u(-10), 3, u(-3), 7};
  for (int k = 0; k < 64; ++k) {
    uint64_t p = 1ULL << k;
    values.insert(p);
    values.insert(p - 1);
    values.insert(0 - p);
    values.insert(p + 1);
  }
  return {values.begin(), values.end()};
}

// Pairs of a core of edge values, then pseudo-random pairs of an edge value
// and a value of random bits (of a random width).
std::vector<std::pair<uint64_t, uint64_t>> operandPairs(const std::vector<uint64_t>& edges) {
  const uint64_t core[] = {0, 1, 2, 3, 7, 10, u(-1), u(-2), u(-3), u(-10), 0x7FFF, 0x8000, 0xFFFF, 0x10000,
                           0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x100000000, 0x7FFFFFFFFFFFFFFF, kMin, kMin + 1,
                           0x5555555555555555, 0xAAAAAAAAAAAAAAAA, 0xFFFFFFFF00000001, 0x123456789ABCDEF0,
                           0xFEDCBA9876543210, 1ULL << 48, (1ULL << 48) - 1, 0xFFFF000000000000, 0x0001000100010001,
                           0x8000800080008000, 0xFFFFFFFFFFFF};
  std::vector<std::pair<uint64_t, uint64_t>> pairs;
  for (uint64_t a : core)
    for (uint64_t b : core) pairs.push_back({a, b});
  uint64_t state = 0x9E3779B97F4A7C15ULL;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 600; ++i) {
    uint64_t edge = edges[next() % edges.size()];
    int width = static_cast<int>(next() % 64) + 1;
    uint64_t random = next() >> (64 - width);
    if (next() & 1) random = 0 - random;
    if (next() & 1) pairs.push_back({edge, random});
    else pairs.push_back({random, edge});
  }
  return pairs;
}

// The hashes, of the four words of each result, low first: two 16-bit
// halves (16-bit arithmetic is one instruction each on the 8086).
struct Hash {
  uint16_t low = 0, high = 0;
  void add(uint64_t v) {
    for (int k = 0; k < 4; ++k) {
      auto w = static_cast<uint16_t>(v >> (16 * k));
      low = static_cast<uint16_t>(low * 31 + w);
      high = static_cast<uint16_t>(high * 37 + (w ^ low));
    }
  }
  uint32_t value() const { return static_cast<uint32_t>(high) << 16 | low; }
};

std::string hash8(uint32_t h) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08X", h);
  return buffer;
}

std::string literal(uint64_t v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%" PRIX64 "ULL", v);
  return buffer;
}

struct Table {
  std::vector<uint64_t> edges = edgeValues();
  std::vector<std::pair<uint64_t, uint64_t>> pairs = operandPairs(edges);
  std::vector<Operator> pairOps = pairOperators();
  std::vector<Operator> valueOps = constantOperators({0, 1, 2, 3, 10, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000,
                                                      0xFFFFFFFF, 0x100000000, 0x123456789ABCDEF, u(-1), u(-7),
                                                      kMin, 0x7FFFFFFFFFFFFFFF});

  // The DOS program: the pairs and the values as data, the operators as
  // code, the hashes printed in hexadecimal, one per line: a line per pair,
  // a line per value, then a line per operator.
  std::string program() const {
    std::ostringstream c;
    c << "typedef unsigned long long u64;\ntypedef long long i64;\n#define MIN (-0x7FFFFFFFFFFFFFFFLL - 1)\n"
      << "int putchar(int c);\n" << kProgramHelpers
      << "struct hash { unsigned low, high; };\n"
      << "static struct hash one, ops[" << pairOps.size() + valueOps.size() << "];\nstatic int site;\n"
      << "static void note(u64 v)\n{\n    union { u64 v; unsigned w[4]; } x;\n    struct hash *o = &ops[site++];\n"
      << "    unsigned w;\n    int k;\n    x.v = v;\n    for (k = 0; k < 4; k++) {\n        w = x.w[k];\n"
      << "        one.low = one.low * 31 + w;\n        one.high = one.high * 37 + (w ^ one.low);\n"
      << "        o->low = o->low * 31 + w;\n        o->high = o->high * 37 + (w ^ o->low);\n    }\n}\n"
      << "static void hex(unsigned h)\n{\n    int k;\n    for (k = 12; k >= 0; k -= 4)\n"
      << "        putchar(\"0123456789ABCDEF\"[(h >> k) & 15]);\n}\n"
      << "static void line(struct hash *h)\n{\n    hex(h->high);\n    hex(h->low);\n    putchar('\\n');\n}\n"
      << "static const u64 pairs[][2] = {\n";
    for (auto [a, b] : pairs) c << "    {" << literal(a) << ", " << literal(b) << "},\n";
    c << "};\nstatic const u64 values[] = {\n";
    for (uint64_t v : edges) c << "    " << literal(v) << ",\n";
    c << "};\nstatic void pairOps(u64 a, u64 b)\n{\n    i64 sa = (i64)a, sb = (i64)b;\n";
    for (const Operator& o : pairOps) c << "    note((u64)(" << o.text << "));\n";
    // The operators on constants in functions of a few each, so that no
    // frame of temporaries grows large.
    c << "}\n";
    size_t parts = 0;
    for (size_t k = 0; k < valueOps.size(); ++k) {
      if (k % 24 == 0) c << (k ? "}\n" : "") << "static void valueOps" << parts++ << "(u64 a)\n{\n    i64 sa = (i64)a;\n";
      c << "    note((u64)(" << valueOps[k].text << "));\n";
    }
    c << "}\nstatic void valueOps(u64 a)\n{\n";
    for (size_t k = 0; k < parts; ++k) c << "    valueOps" << k << "(a);\n";
    c << "}\nint main(void)\n{\n    unsigned i;\n"
      << "    for (i = 0; i < sizeof pairs / sizeof pairs[0]; i++) {\n"
      << "        one.low = one.high = 0;\n        site = 0;\n        pairOps(pairs[i][0], pairs[i][1]);\n        line(&one);\n    }\n"
      << "    for (i = 0; i < sizeof values / sizeof values[0]; i++) {\n"
      << "        one.low = one.high = 0;\n        site = " << pairOps.size() << ";\n        valueOps(values[i]);\n        line(&one);\n"
      << "    }\n    for (i = 0; i < sizeof ops / sizeof ops[0]; i++)\n        line(&ops[i]);\n    return 0;\n}\n";
    return c.str();
  }

  struct Expected {
    std::vector<uint32_t> lines;      // pairs, values, operators
    std::vector<std::vector<uint64_t>> results;  // per pair or value, per operator
  };

  Expected expected() const {
    Expected e;
    std::vector<Hash> ops(pairOps.size() + valueOps.size());
    auto run = [&](const std::vector<Operator>& list, size_t first, uint64_t a, uint64_t b) {
      Hash one;
      std::vector<uint64_t> results;
      for (size_t k = 0; k < list.size(); ++k) {
        uint64_t r = list[k].host(a, b);
        one.add(r);
        ops[first + k].add(r);
        results.push_back(r);
      }
      e.lines.push_back(one.value());
      e.results.push_back(std::move(results));
    };
    for (auto [a, b] : pairs) run(pairOps, 0, a, b);
    for (uint64_t v : edges) run(valueOps, pairOps.size(), v, 0);
    for (const Hash& h : ops) e.lines.push_back(h.value());
    return e;
  }

  // What differs, readably: the operators whose hashes differ, then the
  // first operands whose hashes differ, with the host's results of those
  // operators for them.
  std::string differences(const std::vector<std::string>& got, const Expected& e) const {
    std::ostringstream out;
    size_t rows = pairs.size() + edges.size();
    auto differs = [&](size_t line) { return line >= got.size() || got[line] != hash8(e.lines[line]); };
    std::vector<size_t> badOps;
    for (size_t op = 0; op < pairOps.size() + valueOps.size(); ++op) {
      if (!differs(rows + op)) continue;
      badOps.push_back(op);
      out << "operator " << nameOf(op) << "\n";
    }
    size_t shown = 0;
    for (size_t i = 0; i < rows && shown < 8; ++i) {
      if (!differs(i)) continue;
      ++shown;
      bool isPair = i < pairs.size();
      out << (isPair ? "a=" + literal(pairs[i].first) + " b=" + literal(pairs[i].second)
                     : "a=" + literal(edges[i - pairs.size()]));
      size_t first = isPair ? 0 : pairOps.size();
      size_t count = isPair ? pairOps.size() : valueOps.size();
      for (size_t op : badOps)
        if (op >= first && op < first + count) out << " " << nameOf(op) << "=" << literal(e.results[i][op - first]);
      out << "\n";
    }
    if (got.size() != e.lines.size()) out << got.size() << " lines instead of " << e.lines.size() << "\n";
    return out.str();
  }

  const std::string& nameOf(size_t op) const {
    return op < pairOps.size() ? pairOps[op].name : valueOps[op - pairOps.size()].name;
  }
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(backend::withoutCarriageReturns(text));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class LongLongTable : public testing::TestWithParam<backend::Config> {};

TEST_P(LongLongTable, AgreesWithTheHost) {
  Table table;
  testsupport::TempDir dir;
  dir.write("table.c", table.program());
  backend::Build b = backend::buildProgram(dir, "table.c", GetParam());
  ASSERT_TRUE(b.ok()) << b.stage << " failed:\n" << b.messages;
  dosrun::RunRequest request;
  request.program = b.program;
  request.instructionLimit = 1'000'000'000;
  dosrun::RunOutcome o = dosrun::runInEmulator(request);
  ASSERT_TRUE(o.completed) << o.error;
  EXPECT_EQ(o.exitCode, 0);
  Table::Expected e = table.expected();
  EXPECT_EQ(table.differences(lines(o.out), e), "");
}

// A configuration of each memory model, both processors, both floating
// choices and the optimisation sets.
INSTANTIATE_TEST_SUITE_P(Configurations, LongLongTable,
                         testing::Values(backend::Config{"as", false, false, "default"},
                                         backend::Config{"ac", true, false, "opt"},
                                         backend::Config{"am", false, true, "or"},
                                         backend::Config{"al", true, true, "o"}),
                         [](const testing::TestParamInfo<backend::Config>& info) { return info.param.name(); });

}  // namespace
