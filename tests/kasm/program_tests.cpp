// Whole programs: hand-written and compiler-style sources assemble cleanly;
// a COM program built from kasm's object runs under the DOS runners.
#include <gtest/gtest.h>

#include "tests/kasm/kasm_test_util.h"
#include "tools/dosrun/dosrun.h"

using kasmtest::fixture;
using testsupport::TempDir;

namespace {

TEST(Programs, ComProgramRunsUnderTheDosRunners) {
  TempDir dir;
  testsupport::RunResult r;
  std::string obj = kasmtest::assemble(dir, fixture("program.asm"), {}, &r);
  ASSERT_EQ(r.exitCode, 0) << testsupport::fromSjis(r.out);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(omf::validate(obj).empty());
  testsupport::writeFile(dir.file("prog.com"), kasmtest::comImage(obj));
  dosrun::RunRequest req;
  req.program = dir.file("prog.com");
  dosrun::RunOutcome emu = dosrun::runInEmulator(req);
  ASSERT_TRUE(emu.completed) << emu.error;
  EXPECT_EQ(emu.exitCode, 42);
  EXPECT_EQ(emu.out, "Hello\r\n15\r\ncopied\r\n42\r\n100\r\n");
  if (dosrun::dosboxAvailable()) {
    dosrun::RunOutcome box = dosrun::runInDosbox(req);
    ASSERT_TRUE(box.completed) << box.error;
    EXPECT_EQ(box.exitCode, 42);
    EXPECT_EQ(box.out, emu.out);
  }
}

TEST(Programs, CompilerStyleSourcesAssembleCleanly) {
  for (const char* name : {"compiler_small.asm", "compiler_large.asm"}) {
    for (const std::vector<std::string>& opts : {std::vector<std::string>{}, std::vector<std::string>{"/zi"}}) {
      TempDir dir;
      testsupport::RunResult r;
      std::string obj = kasmtest::assemble(dir, fixture(name), opts, &r);
      EXPECT_EQ(r.exitCode, 0) << name;
      EXPECT_EQ(testsupport::fromSjis(r.out), "") << name;
      EXPECT_TRUE(omf::validate(obj).empty()) << name;
      // The default libraries of the "includelib" line become comments.
      size_t libs = 0;
      for (const omf::Record& rec : kasmtest::records(obj))
        if (rec.type == 0x88 && rec.body.size() > 1 && rec.body[1] == 0x9F) ++libs;
      EXPECT_EQ(libs, 3u) << name;
    }
  }
}

TEST(Programs, CompilerStyleFarDataAccess) {
  TempDir dir;
  std::string obj = kasmtest::assemble(dir, fixture("compiler_large.asm"));
  std::string code = kasmtest::segmentData(obj)[2];
  // mov bx,seg _fv / mov es,bx / (assume es:seg _fv) mov ax,word ptr es:[_fv]
  EXPECT_EQ(testsupport::hexBytes(code.substr(12, 9)), "BB 00 00 8E C3 26 A1 00 00");
  // enter 6,0 / mov ax,6 / call far ptr __stack_chk
  EXPECT_EQ(testsupport::hexBytes(code.substr(0, 12)), "C8 06 00 00 B8 06 00 9A 00 00 00 00");
}

}  // namespace
