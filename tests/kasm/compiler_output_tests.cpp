// Sources in the form the compiler writes (module header, includelib and
// option lines, the segment and group declarations of each memory model,
// procedures with frames, helper calls, 8087 and emulator floating point,
// debug comment lines): each assembles without a message, links with kil and
// a hand-written start-up and runtime module, and runs under the DOS runners
// with the output the program computes.
#include <gtest/gtest.h>

#include "tests/kasm/kasm_test_util.h"

using testsupport::TempDir;

namespace {

std::string fixture(const std::string& name) {
  // The fixtures are kept readable in UTF-8; the compiler writes Shift-JIS.
  return testsupport::sjis(kasmtest::fixture("kcc/" + name));
}

// Assembles name.asm in dir with the options; the run must be clean.
void assembleClean(const TempDir& dir, const std::string& name, const std::vector<std::string>& options) {
  dir.write(name + ".asm", fixture(name + ".asm"));
  std::vector<std::string> args{name + ".asm", "/s"};
  args.insert(args.end(), options.begin(), options.end());
  testsupport::RunResult r = kasmtest::runKasm(dir, args);
  ASSERT_EQ(r.exitCode, 0) << name << " " << testsupport::fromSjis(r.out);
  EXPECT_EQ(testsupport::fromSjis(r.out), "") << name;
  for (const std::string& e : omf::validate(dir.read(name + ".obj"))) ADD_FAILURE() << name << ": " << e;
}

struct Program {
  const char* name;
  bool farCode, farData;
  std::vector<std::string> options;
  const char* output;
  int exitCode;
};

// Builds the program with the runtime of its model and runs it under the
// emulator and, where it is installed, DOSBox.
void buildAndRun(const Program& p) {
  SCOPED_TRACE(p.name);
  TempDir dir;
  assembleClean(dir, p.name, p.options);
  assembleClean(dir, "runtime",
                {std::string("/dDIST=") + (p.farCode ? "far" : "near"), std::string("/dFARDATA=") + (p.farData ? "1" : "0")});
  kasmtest::linkAndRun(dir, {p.name, "runtime"}, {}, std::string(p.name) + ".exe", p.output, p.exitCode);
}

// Small model, 8086 with the 8087: loops over arrays, strings, 32-bit
// arithmetic in word halves and through the helpers, a 32-bit compare, the
// shift loop, a structure copy, a call through a function pointer, a jump
// table, a data external, and floating point in memory and register-stack
// forms with the status word through memory.
TEST(CompilerOutput, SmallModelWithCoprocessor) {
  buildAndRun({"small", false, false, {}, "sum 15\n573\n+342\nSF87Z730\n216line 1\r\ntab\t\"q\"", 42});
}

// Medium model for the 80186: far procedures in the module's far code
// segment, ENTER/LEAVE frames, pushed immediates, far helper calls.
TEST(CompilerOutput, MediumModelFor186) {
  buildAndRun({"medium", true, false, {"/o"}, "medium\n16\n97\n1428\n-84", 7});
}

// Large model with the floating-point emulator: far data reached through
// ES ("assume es:seg"), far pointers, a near pointer widened with its null
// check, a call through a far function pointer, a far communal, __fmemcpy
// and the emulator's entry points with far addresses.
TEST(CompilerOutput, LargeModelWithEmulator) {
  buildAndRun({"large", true, true, {}, "0copied\n>115", 11});
}

// Compact model with debug assembly: the ";-N" lines give the line records
// of the higher-level source, the ";-B" lines the BP-relative locals.
TEST(CompilerOutput, CompactModelWithDebugLines) {
  buildAndRun({"compact", false, true, {"/z_src:compact.c"}, "DEBUG\nDEBUG\nDEBUG\n", 0});
  TempDir dir;
  assembleClean(dir, "compact", {"/z_src:compact.c"});
  std::string linnum, locals, source;
  for (const omf::Record& r : kasmtest::records(dir.read("compact.obj"))) {
    std::string body(r.body.begin(), r.body.end());
    if (r.type == 0x94) linnum += body;
    if (r.type == 0x88 && body.size() > 2 && body[1] == '\xE0' && body[2] == 0) locals = body;
    if (r.type == 0x88 && body.size() > 1 && body[1] == '\xE1') source = body;
  }
  std::vector<int> lines;
  for (size_t i = 2; i + 3 < linnum.size(); i += 4) lines.push_back(static_cast<unsigned char>(linnum[i]));
  EXPECT_EQ(lines, (std::vector<int>{4, 5, 6, 5, 7, 10, 11, 12, 11, 13}));
  // The most recently read local first: n, i, s with their offsets and the
  // type bytes as written.
  EXPECT_EQ(testsupport::hexBytes(locals),
            testsupport::hexBytes(kasmtest::bytes("00 E0 00 01 6E FE FF 02 01 69 FE FF 02 01 73 04 00 04")));
  EXPECT_EQ(source.substr(2), std::string("\x0D\x00\x03\x09" "compact.c", 13));
}

// Every program also assembles cleanly with debug information for its own
// lines and with all jump optimisations.
TEST(CompilerOutput, AssembleWithDebugInformationAndJumpOptimisation) {
  for (const char* name : {"small", "medium", "large", "compact"})
    for (const std::vector<std::string>& opts : {std::vector<std::string>{"/zi"}, std::vector<std::string>{"/o", "/zh"}}) {
      TempDir dir;
      assembleClean(dir, name, opts);
    }
}

}  // namespace
