// A DOS program written with simplified segments, macros, a structure,
// repeat blocks and the high-level directives: assembled, linked and run.
#include <gtest/gtest.h>

#include "tests/kasm/feature_util.h"
#include "tools/dosrun/dosrun.h"

namespace {

TEST(MacroPrograms, HighLevelProgramRunsUnderTheDosRunners) {
  testsupport::TempDir dir;
  dir.write("demo.asm", testsupport::readFile(testsupport::sourceRoot() + "/tests/kasm/fixtures/hll_demo.asm"));
  testsupport::RunResult as = kasmtest::runKasm(dir, {"demo.asm", "/s", "/l"});
  ASSERT_EQ(as.exitCode, 0) << kasmtest::utf8(as.out);
  EXPECT_EQ(as.out, "");
  EXPECT_TRUE(omf::validate(dir.read("demo.obj")).empty());
  testsupport::RunOptions o;
  o.cwd = dir.path();
  testsupport::RunResult link = testsupport::run(testsupport::kilPath(), {"demo.obj"}, o);
  ASSERT_EQ(link.exitCode, 0) << kasmtest::utf8(link.out);
  dosrun::RunRequest req;
  req.program = dir.file("demo.exe");
  const std::string expected = "Hello\r\n11\r\ntwo\r\n1357\r\n456*** neg";
  dosrun::RunOutcome emu = dosrun::runInEmulator(req);
  ASSERT_TRUE(emu.completed) << emu.error;
  EXPECT_EQ(emu.exitCode, 3);
  EXPECT_EQ(emu.out, expected);
  if (dosrun::dosboxAvailable()) {
    dosrun::RunOutcome box = dosrun::runInDosbox(req);
    ASSERT_TRUE(box.completed) << box.error;
    EXPECT_EQ(box.exitCode, 3);
    EXPECT_EQ(box.out, expected);
  }
}

}  // namespace
