// The instruction table against NASM: every row of instructions.txt is
// assembled by kasm and, unless the row states the expected bytes, by
// "nasm -f obj"; each instruction sits in a segment of its own in both
// sources, so the bytes of every row can be compared one by one.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "tests/kasm/kasm_test_util.h"

using testsupport::TempDir;

namespace {

// One table row: line is the position in instructions.txt, kept for failure messages, and the
// strings are its tab-separated columns in order. An empty expected means that NASM supplies the
// bytes to compare with.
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
    // Counted before blank lines and # comments are skipped, so the number matches the one an
    // editor shows.
    ++n;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, '\t')) f.push_back(field);
    // Rows may leave out their last columns, and getline yields no field after a trailing tab;
    // padding to six keeps f[3] to f[5] valid and empty.
    f.resize(6);
    // The cpu column can hold several source lines, separated by a backslash and an n; each such
    // pair becomes a real line break.
    size_t p;
    while ((p = f[0].find("\\n")) != std::string::npos) f[0].replace(p, 2, 1, '\n');
    rows.push_back({n, f[0], f[1], f[2], f[3], f[4], f[5]});
  }
  return rows;
}

TEST(InstructionTable, AgreesWithNasmOrWithTheStatedBytes) {
  std::vector<Row> rows = loadTable();
  // A table that cannot be opened loads as zero rows, and the loops below would then pass without
  // comparing anything.
  ASSERT_GT(rows.size(), 500u);
  std::string ksrc, nsrc;
  std::vector<size_t> nasmRow;  // row index of each NASM segment
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    std::string use = r.bits == "32" ? "USE32" : "USE16";
    // Row i gets segment s followed by i, in table order, which is what lets its bytes be found
    // again by segment index. CS and DS are both assumed to be that segment.
    ksrc += r.cpu + "\ns" + std::to_string(i) + " segment " + use + "\nassume cs:s" + std::to_string(i) +
            ",ds:s" + std::to_string(i) + "\n" + r.kasm + "\ns" + std::to_string(i) + " ends\n";
    // Rows with stated bytes get no NASM segment, so the two objects number their segments
    // differently. If row 1 of rows 0 to 2 states its bytes, nasmRow is {0, 2} and the second NASM
    // segment belongs to row 2.
    if (r.expected.empty()) {
      nsrc += "segment n" + std::to_string(i) + " " + (r.bits == "32" ? "use32" : "use16") + "\n" + r.nasm + "\n";
      nasmRow.push_back(i);
    }
  }
  ksrc += "end\n";
  TempDir dir;
  testsupport::RunResult kr;
  std::string obj = kasmtest::assemble(dir, ksrc, {}, &kr);
  ASSERT_FALSE(obj.empty()) << testsupport::fromSjis(kr.out);
  EXPECT_TRUE(omf::validate(obj).empty());
  std::map<unsigned, std::string> kdata = kasmtest::segmentData(obj);

  dir.write("n.asm", nsrc);
  testsupport::RunResult nr = testsupport::run(kasmtest::nasmPath(), {"-f", "obj", "-o", dir.file("n.obj"), dir.file("n.asm")});
  ASSERT_EQ(nr.exitCode, 0) << nr.err;
  std::map<unsigned, std::string> ndata = kasmtest::segmentData(dir.read("n.obj"));
  std::vector<std::string> want(rows.size());
  // Segment indices in an object start at 1, hence k + 1 here and i + 1 below. A segment without
  // data reads as an empty string through operator[].
  for (size_t k = 0; k < nasmRow.size(); ++k) want[nasmRow[k]] = ndata[static_cast<unsigned>(k + 1)];
  int mismatches = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    std::string expected = r.expected.empty() ? want[i] : kasmtest::bytes(r.expected);
    std::string got = kdata[static_cast<unsigned>(i + 1)];
    if (got != expected) {
      // Mismatches are collected instead of stopping at the first, so one run reports every
      // differing row.
      ++mismatches;
      ADD_FAILURE() << "instructions.txt line " << r.line << ": " << r.kasm << " (" << r.cpu << ", " << r.bits
                    << "-bit)\n  kasm:     " << testsupport::hexBytes(got)
                    << "\n  expected: " << testsupport::hexBytes(expected)
                    << (r.reason.empty() ? "" : "\n  (" + r.reason + ")");
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Memory operands that name labels, with displacements and index registers:
// the object's fixups resolved as for a COM program must give the bytes
// "nasm -f bin" gives for the same program.
TEST(InstructionTable, LabelOperandsWithFixupsAgreeWithNasm) {
  const char* labels[] = {"v1", "v2", "v3", "w1"};
  const char* adds[] = {"", "+2", "+1", "+7"};
  // Runs parallel to nasmIndex: one number picks the same addressing form from both, so entries
  // must be added or moved in pairs.
  const char* index[] = {"", "[bx]", "[si]", "[di]", "[bx+si]", "[bx+5]", "[si-3]", "[di+100h]", "[bx+di+7Fh]"};
  const char* nasmIndex[] = {"", "+bx", "+si", "+di", "+bx+si", "+bx+5", "+si-3", "+di+0x100", "+bx+di+0x7F"};
  // kasm form and NASM form; %m is the memory operand, %l the label with
  // its addend.
  const std::pair<const char*, const char*> forms[] = {
      {"mov ax,%m", "mov ax,%n"},           {"mov %m,bx", "mov %n,bx"},
      {"add %m,cx", "add %n,cx"},           {"cmp word ptr %m,5", "cmp word %n,5"},
      {"inc word ptr %m", "inc word %n"},   {"lea si,%m", "lea si,%n"},
      {"mov al,byte ptr %m", "mov al,byte %n"}, {"push word ptr %m", "push word %n"},
      {"mov word ptr %m,1234h", "mov word %n,0x1234"}, {"xchg dx,%m", "xchg dx,%n"},
      {"test word ptr %m,8000h", "test word %n,0x8000"}, {"mov cx,offset %l", "mov cx,%l"},
      {"mov bx,offset %l+300", "mov bx,%l+300"}, {"les di,dword ptr %m", "les di,%n"},
      {"mov dl,low offset %l", "mov dl,(%l-$$+0x100) & 0xFF"},
  };
  // The operand m replaces both %m and %n, as each template uses only the one for its assembler.
  // Each search restarts at the beginning, so the inserted text must not contain the placeholder
  // itself.
  auto fill = [](std::string t, const std::string& m, const std::string& l) {
    for (size_t p; (p = t.find("%m")) != std::string::npos;) t.replace(p, 2, m);
    for (size_t p; (p = t.find("%n")) != std::string::npos;) t.replace(p, 2, m);
    for (size_t p; (p = t.find("%l")) != std::string::npos;) t.replace(p, 2, l);
    return t;
  };
  // A fixed seed, with plain remainders instead of a library distribution, gives the same program
  // on every platform, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string kbody, nbody;
  // Samples 400 of the 2160 combinations of label, addend, index and form. Label v1, addend +2 and
  // index 5 give v1+2[bx+5] for kasm and [v1+2+bx+5] for NASM, with v1+2 for %l.
  for (int i = 0; i < 400; ++i) {
    std::string lab = labels[rng() % 4];
    std::string add = adds[rng() % 4];
    unsigned ix = rng() % 9;
    auto& f = forms[rng() % (sizeof forms / sizeof forms[0])];
    kbody += " " + fill(f.first, lab + add + index[ix], lab + add) + "\n";
    nbody += " " + fill(f.second, "[" + lab + add + nasmIndex[ix] + "]", lab + add) + "\n";
  }
  // v1, v2 and w1 follow the code directly, while v3 comes after 300 more bytes. Both sources must
  // lay these out alike, since label addresses are part of the compared bytes.
  const char* tail = " ret\nv1 dw 1\nv2 dw 2\nw1 dw 3\n";
  std::string ksrc = std::string("code segment\nassume cs:code,ds:code\norg 100h\nstart:\n") + kbody + tail +
                     " db 300 dup (0)\nv3 dw 4\ncode ends\nend start\n";
  // NASM applies & only to plain numbers, not to addresses. The low offset form therefore
  // subtracts $$, the section start, and adds the origin 0x100 back.
  std::string nsrc = std::string("bits 16\norg 100h\nstart:\n") + nbody + tail + " times 300 db 0\nv3 dw 4\n";
  TempDir dir;
  testsupport::RunResult kr;
  std::string obj = kasmtest::assemble(dir, ksrc, {}, &kr);
  ASSERT_EQ(kr.exitCode, 0) << testsupport::fromSjis(kr.out);
  dir.write("n.asm", nsrc);
  testsupport::RunResult nr = testsupport::run(kasmtest::nasmPath(), {"-f", "bin", "-o", dir.file("n.bin"), dir.file("n.asm")});
  ASSERT_EQ(nr.exitCode, 0) << nr.err;
  std::string mine = kasmtest::comImage(obj);
  std::string theirs = dir.read("n.bin");
  // Has to stop the test on unequal sizes, because the loop below is bounded by mine alone and
  // also indexes theirs.
  ASSERT_EQ(mine.size(), theirs.size());
  size_t first = 0;
  while (first < mine.size() && mine[first] == theirs[first]) ++first;
  // With no difference, first has run to the end of the image. The message adds the 100h origin,
  // so index 5 is reported as offset 105.
  EXPECT_EQ(first, mine.size()) << "first difference at offset " << std::hex << 0x100 + first;
}

}  // namespace
