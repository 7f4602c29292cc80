// Jump sizing across passes: random programs of jumps of every kind, with
// every optimisation option; each jump that kasm writes (after its own size
// changes) must land on its label, with the code between labels exactly as
// long as the offsets kasm gives the labels in its debug records.
#include <gtest/gtest.h>

#include <random>

#include "tests/kasm/kasm_test_util.h"

using testsupport::TempDir;

namespace {

// The name of the k-th label of a random program.
std::string label(int k) { return std::string("L").append(std::to_string(k)); }

// Label offsets from the debug label records (class E0h) of segment 1.
std::map<std::string, uint32_t> labelOffsets(const std::string& object) {
  std::map<std::string, uint32_t> out;
  for (const omf::Record& r : kasmtest::records(object)) {
    const auto& b = r.body;
    if (r.type != 0x88 || b.size() < 3 || b[1] != 0xE0 || b[2] == 0) continue;
    for (size_t p = 3; p < b.size();) {
      size_t n = b[p];
      std::string name(b.begin() + static_cast<long>(p) + 1, b.begin() + static_cast<long>(p + 1 + n));
      p += 1 + n;
      out[name] = b[p] | (b[p + 1] << 8);
      p += 3;
    }
  }
  return out;
}

int16_t s16(const std::string& d, size_t p) {
  return static_cast<int16_t>(static_cast<uint8_t>(d[p]) | (static_cast<uint8_t>(d[p + 1]) << 8));
}

// Decodes the jump sequence at [p, end) and returns the final target, or -1
// when the bytes are no jump form kasm writes.
long finalTarget(const std::string& d, size_t p, size_t end) {
  auto u = [&](size_t i) { return static_cast<uint8_t>(d[i]); };
  size_t i = p;
  if (u(i) == 0x67) ++i;
  uint8_t op = u(i);
  auto nearJump = [&](size_t at) -> long {  // E9/E8 rel16
    if (at + 3 != end) return -1;
    return static_cast<long>(at + 3) + s16(d, at + 1);
  };
  if (op == 0xEB || (op >= 0x70 && op <= 0x7F) || (op >= 0xE0 && op <= 0xE3)) {
    long short1 = static_cast<long>(i + 2) + static_cast<int8_t>(u(i + 1));
    if (i + 2 == end) return short1;
    // An expansion: the short jump skips the near jump that follows, or
    // (LOOP) reaches "jmp short $+3 / jmp near target".
    if (op >= 0xE0 && op <= 0xE3 && u(i + 1) == 2 && u(i + 2) == 0xEB && u(i + 3) == 3 && u(i + 4) == 0xE9)
      return nearJump(i + 4);
    if (op >= 0x70 && op <= 0x7F && u(i + 1) == 3 && u(i + 2) == 0xE9) return nearJump(i + 2);
    return -1;
  }
  if (op == 0xE9 || op == 0xE8) return nearJump(i);
  if (op == 0x0F && (u(i + 1) & 0xF0) == 0x80 && i + 4 == end) return static_cast<long>(i + 4) + s16(d, i + 2);
  return -1;
}

TEST(JumpSizing, RandomProgramsLandOnTheirLabels) {
  std::mt19937 rng(20261218);
  const char* ops[] = {"jmp", "jz", "jnz", "jc", "loop", "jcxz", "call"};
  const int fills[] = {0, 1, 5, 20, 60, 100, 120, 126, 127, 128, 130, 200};
  const std::vector<std::vector<std::string>> optionSets = {{"/or"}, {"/o"}, {"/ofr"}, {"/o2"}, {"/or2"}};
  TempDir dir;
  int checked = 0;
  for (int program = 0; program < 120; ++program) {
    int n = 5 + static_cast<int>(rng() % 50);
    bool i386 = rng() % 3 == 0;
    std::string src = std::string(i386 ? ".386\n" : ".8086\n") + "c segment use16\nassume cs:c\n";
    std::vector<int> fill(n), target(n);
    for (int k = 0; k < n; ++k) {
      target[k] = static_cast<int>(rng() % n);
      fill[k] = fills[rng() % 12];
      src.append("L").append(std::to_string(k)).append(": nop\n ").append(ops[rng() % 7]).append(" L");
      src.append(std::to_string(target[k])).append("\n db ").append(std::to_string(fill[k])).append(" dup (90h)\n");
    }
    src += "c ends\nend\n";
    std::vector<std::string> opts = optionSets[program % optionSets.size()];
    opts.push_back("/zi");
    testsupport::RunResult r;
    std::string obj = kasmtest::assemble(dir, src, opts, &r);
    ASSERT_EQ(r.exitCode, 0) << testsupport::fromSjis(r.out) << src;
    std::string code = kasmtest::segmentData(obj)[1];
    std::map<std::string, uint32_t> labels = labelOffsets(obj);
    for (int k = 0; k < n; ++k) {
      uint32_t at = labels[label(k)];
      size_t next = k + 1 < n ? labels[label(k + 1)] : code.size();
      ASSERT_EQ(static_cast<uint8_t>(code[at]), 0x90) << "L" << k;
      long t = finalTarget(code, at + 1, next - static_cast<size_t>(fill[k]));
      EXPECT_EQ(t, static_cast<long>(labels[label(target[k])]))
          << "program " << program << ", jump after L" << k << "\n" << src;
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000);
}

}  // namespace
