// DOS programs written with simplified segments, macros, structures and
// records, repeat blocks and the high-level directives: assembled, linked
// with kil and run under the DOS runners.
#include <gtest/gtest.h>

#include "tests/kasm/feature_util.h"
#include "tools/dosrun/dosrun.h"

namespace {

struct Program {
  const char* fixture;
  std::vector<std::string> linkOptions;
  const char* output;  // file name of the output: demo.exe or demo.com
  const char* expected;
  int exitCode;
};

void buildAndRun(const Program& p) {
  SCOPED_TRACE(p.fixture);
  testsupport::TempDir dir;
  dir.write("demo.asm", testsupport::readFile(testsupport::sourceRoot() + "/tests/kasm/fixtures/" + p.fixture));
  testsupport::RunResult as = kasmtest::runKasm(dir, {"demo.asm", "/s", "/l"});
  ASSERT_EQ(as.exitCode, 0) << kasmtest::utf8(as.out);
  EXPECT_EQ(as.out, "");
  EXPECT_TRUE(omf::validate(dir.read("demo.obj")).empty());
  std::vector<std::string> args{"demo.obj", "/nologo"};
  args.insert(args.end(), p.linkOptions.begin(), p.linkOptions.end());
  testsupport::RunOptions o;
  o.cwd = dir.path();
  testsupport::RunResult link = testsupport::run(testsupport::kilPath(), args, o);
  ASSERT_EQ(link.exitCode, 0) << kasmtest::utf8(link.out);
  dosrun::RunRequest req;
  req.program = dir.file(p.output);
  dosrun::RunOutcome emu = dosrun::runInEmulator(req);
  ASSERT_TRUE(emu.completed) << emu.error;
  EXPECT_EQ(emu.exitCode, p.exitCode);
  EXPECT_EQ(emu.out, p.expected);
  if (dosrun::dosboxAvailable()) {
    dosrun::RunOutcome box = dosrun::runInDosbox(req);
    ASSERT_TRUE(box.completed) << box.error;
    EXPECT_EQ(box.exitCode, p.exitCode);
    EXPECT_EQ(box.out, p.expected);
  }
}

// Small model EXE: macros that switch between .DATA and .CODE, a structure
// array, signed and unsigned conditions, a switch, loops with .BREAK and
// .CONTINUE, IRP and REPT, .STARTUP and .EXIT.
TEST(MacroPrograms, SmallModelProgram) {
  buildAndRun({"hll_demo.asm", {}, "demo.exe", "Hello\r\n11\r\ntwo\r\n1357\r\n456*** neg", 3});
}

// Tiny model COM: a record, IFB and IFIDNI on macro arguments, REPT inside
// a .REPEAT/.UNTILCXZ loop, FORC.
TEST(MacroPrograms, TinyModelComProgram) {
  buildAndRun({"hll_tiny_com.asm", {"/c"}, "demo.com", "Kasm? 35\r\nok", 0});
}

}  // namespace
