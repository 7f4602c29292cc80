// The assembly text where its exact form is fixed: the module header, the
// library line, segment and group declarations, procedure frames, helper
// calls and the coprocessor's waits. Everything else is checked by running
// the programs (matrix_tests.cpp).
#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

namespace {

// The assembly kcc writes for the source, with the header's date line
// dropped.
std::string assemblyOf(const std::string& source, const std::vector<std::string>& options = {}) {
  testsupport::TempDir dir;
  dir.write("t.c", source);
  std::vector<std::string> args = {"t.c", "-fa:t.asm"};
  args.insert(args.end(), options.begin(), options.end());
  testsupport::RunOptions run;
  run.cwd = dir.path();
  testsupport::RunResult r = testsupport::run(testsupport::kccPath(), args, run);
  EXPECT_TRUE(r.exitCode == 128 || r.exitCode == 129) << testsupport::fromSjis(r.out);
  std::string text = dir.exists("t.asm") ? dir.read("t.asm") : std::string();
  size_t firstLine = text.find('\n');
  return firstLine == std::string::npos ? text : text.substr(firstLine + 1);
}

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

TEST(AssemblyText, ModuleHeaderAndSegments) {
  std::string a = assemblyOf("int x = 1;\nint main(void) { return x; }\n", {"-al", "-186", "-emul", "-os:none"});
  EXPECT_EQ(a.substr(0, 6), "; t.c\n");
  EXPECT_TRUE(contains(a, "\t\tincludelib\t186\\large\\std.klb,186\\large\\emul.klb,186\\large\\nos.klb\n"));
  EXPECT_TRUE(contains(a, "\t\toption\t/g1 /u /or\n\n\t\t.186\nDGROUP\t\tgroup\tkseg,dseg,bseg\n"
                          "\t\tassume\tds:DGROUP,es:nothing,ss:DGROUP\n"));
  // The far segments are declared before the data group, the far constants
  // among them, so that none lies between the group and the stack.
  EXPECT_TRUE(contains(a, "cseg_t\t\tsegment\tword 'FAR_CODE'\ncseg_t\t\tends\n"
                          "kseg_t\t\tsegment\tword 'FAR_CONST'\nkseg_t\t\tends\n"
                          "dseg_t\t\tsegment\tword 'FAR_DATA'\ndseg_t\t\tends\n"
                          "bseg_t\t\tsegment\tword 'FAR_BSS'\nbseg_t\t\tends\n"));
  EXPECT_TRUE(contains(a, "\t\textrn\tstart:near\n\n\t\tpublic\t_main\n_main\t\tproc\tfar"));
  EXPECT_TRUE(contains(a, "\t\textrn\t__stack_chk:far\n"));
  EXPECT_TRUE(contains(a, "\t\tend\n"));
}

TEST(AssemblyText, FramesOnBothProcessors) {
  const std::string source = "int f(int a) { int b[3]; b[0] = a; return b[0]; }\n";
  std::string a = assemblyOf(source);
  EXPECT_TRUE(contains(a, "\t\tpush\tbp\n\t\tmov\tbp,sp\n\t\tadd\tsp,-6\n\t\tmov\tax,6\n\t\tcall\t__stack_chk\n"));
  EXPECT_TRUE(contains(a, "\t\tmov\tsp,bp\n\t\tpop\tbp\n\t\tret\n_f\t\tendp\n"));
  std::string b = assemblyOf(source, {"-186", "-o"});
  EXPECT_TRUE(contains(b, "\t\tenter\t6,0\n"));
  EXPECT_TRUE(contains(b, "\t\tleave\n\t\tret\n"));
  EXPECT_FALSE(contains(b, "__stack_chk"));
}

TEST(AssemblyText, HelperCallsOfLongArithmetic) {
  std::string a = assemblyOf("long a, b; void f(void) { a = a / b; a = a * b; }\n", {"-am"});
  EXPECT_TRUE(contains(a, "\t\textrn\t__sbr_idiv4:far\n"));
  EXPECT_TRUE(contains(a, "\t\tcall\tfar ptr __sbr_idiv4"));
  EXPECT_TRUE(contains(a, "\t\tadd\tsp, 8\n"));
  EXPECT_TRUE(contains(a, "\t\tcall\tfar ptr sbr_imul4"));
  EXPECT_TRUE(contains(a, "\t\tadd\tsp, 4\n"));
}

// A word the 8087 stores is read only after a wait: the processor runs on
// while the coprocessor writes.
TEST(AssemblyText, CoprocessorWordsAreReadAfterAWait) {
  std::string a = assemblyOf("double d, e; int i; int f(void) { i = d; return d < e; }\n");
  EXPECT_TRUE(contains(a, "\t\tfstsw\tword ptr [v"));
  size_t status = a.find("\t\tfstsw\t");
  EXPECT_EQ(a.substr(a.find('\n', status) + 1, 9), "\t\tfwait\n\t");
  size_t control = a.find("\t\tfstcw\t");
  ASSERT_NE(control, std::string::npos);
  EXPECT_EQ(a.substr(a.find('\n', control) + 1, 9), "\t\tfwait\n\t");
}

// The writer hands its text on in large pieces: a line longer than a piece
// and a module much longer than one come out whole and in order.
TEST(AssemblyText, LongLinesAndLongModulesComeOutWhole) {
  std::string bytes = "db 1";
  while (bytes.size() < 100000) bytes += ",2";
  std::string values, lines;
  for (int i = 0; i < 9000; ++i) {
    values += std::to_string(i % 10) + ",";
    lines += "\t\tdw\t" + std::to_string(i % 10) + "h\n";
  }
  std::string a = assemblyOf("void g(void) {\n#pragma asm " + bytes + "\n}\nint t[] = {" + values + "};\n");
  EXPECT_TRUE(contains(a, "\t\t " + bytes + "\t; line 2\n"));
  EXPECT_TRUE(contains(a, "_t\t\tdw\t0h\n" + lines.substr(lines.find('\n') + 1)));
  EXPECT_EQ(a.substr(a.size() - 6), "\t\tend\n");
}

}  // namespace
