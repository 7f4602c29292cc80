// The instruction table against NASM: every row of instructions.txt is
// assembled by kasm and, unless the row states the expected bytes, by
// "nasm -f obj"; each instruction sits in a segment of its own in both
// sources, so the bytes of every row can be compared one by one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/kasm/kasm_test_util.h"

using testsupport::TempDir;

namespace {

struct Row {
  int line;
  std::string cpu, bits, kasm, nasm, expected, reason;
};

std::vector<Row> loadTable() {
  std::ifstream in(testsupport::sourceRoot() + "/tests/kasm/instructions.txt");
  std::vector<Row> rows;
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, '\t')) f.push_back(field);
    f.resize(6);
    size_t p;
    while ((p = f[0].find("\\n")) != std::string::npos) f[0].replace(p, 2, "\n");
    rows.push_back({n, f[0], f[1], f[2], f[3], f[4], f[5]});
  }
  return rows;
}

TEST(InstructionTable, AgreesWithNasmOrWithTheStatedBytes) {
  std::vector<Row> rows = loadTable();
  ASSERT_GT(rows.size(), 500u);
  std::string ksrc, nsrc;
  std::vector<size_t> nasmRow;  // row index of each NASM segment
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    std::string use = r.bits == "32" ? "USE32" : "USE16";
    ksrc += r.cpu + "\ns" + std::to_string(i) + " segment " + use + "\nassume cs:s" + std::to_string(i) +
            ",ds:s" + std::to_string(i) + "\n" + r.kasm + "\ns" + std::to_string(i) + " ends\n";
    if (r.expected.empty()) {
      nsrc += "segment n" + std::to_string(i) + " " + (r.bits == "32" ? "use32" : "use16") + "\n" + r.nasm + "\n";
      nasmRow.push_back(i);
    }
  }
  ksrc += "end\n";
  TempDir dir;
  testsupport::RunResult kr;
  std::string obj = kasmtest::assemble(dir, ksrc, {}, &kr);
  ASSERT_FALSE(obj.empty()) << kasmtest::utf8(kr.out);
  EXPECT_TRUE(omf::validate(obj).empty());
  std::map<unsigned, std::string> kdata = kasmtest::segmentData(obj);

  dir.write("n.asm", nsrc);
  testsupport::RunResult nr = testsupport::run(kasmtest::nasmPath(), {"-f", "obj", "-o", dir.file("n.obj"), dir.file("n.asm")});
  ASSERT_EQ(nr.exitCode, 0) << nr.err;
  std::map<unsigned, std::string> ndata = kasmtest::segmentData(dir.read("n.obj"));
  std::vector<std::string> want(rows.size());
  for (size_t k = 0; k < nasmRow.size(); ++k) want[nasmRow[k]] = ndata[static_cast<unsigned>(k + 1)];
  int mismatches = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    std::string expected = r.expected.empty() ? want[i] : kasmtest::bytes(r.expected);
    std::string got = kdata[static_cast<unsigned>(i + 1)];
    if (got != expected) {
      ++mismatches;
      ADD_FAILURE() << "instructions.txt line " << r.line << ": " << r.kasm << " (" << r.cpu << ", " << r.bits
                    << "-bit)\n  kasm:     " << testsupport::hexBytes(got)
                    << "\n  expected: " << testsupport::hexBytes(expected)
                    << (r.reason.empty() ? "" : "\n  (" + r.reason + ")");
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
