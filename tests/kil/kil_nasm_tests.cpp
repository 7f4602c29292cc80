// Objects from NASM (-f obj) link into programs that run: groups, externals
// with and without WRT, far and near calls, addends in the data, COM files.
#include <gtest/gtest.h>

#include "tests/kil/support/kiltest.h"

namespace {

using namespace kiltest;
using testsupport::TempDir;

struct Built {
  std::string program;
  testsupport::RunResult link;
};

Built build(const TempDir& dir, std::vector<std::string> sources, std::vector<std::string> options) {
  std::vector<std::string> args;
  for (const std::string& s : sources) {
    nasmFixture(dir, "nasm/" + s + ".asm", s + ".obj", "obj");
    args.push_back(s);
  }
  args.insert(args.end(), options.begin(), options.end());
  Built b;
  b.link = kil(dir, args);
  return b;
}

TEST(NasmObjects, TwoModuleExeRuns) {
  TempDir dir;
  Built b = build(dir, {"main", "helper"}, {"/nologo", "/m"});
  ASSERT_EQ(b.link.exitCode, 0) << b.link.out;
  EXPECT_EQ(b.link.out, "");
  dosrun::RunOutcome o = runFast(dir.file("main.exe"));
  ASSERT_TRUE(o.completed) << o.error;
  // 40 + 2 from near_add, + 100h from shared_word: the low byte is 42.
  EXPECT_EQ(o.exitCode, 42);
  EXPECT_EQ(o.out, "Hello, linker!\r\nl");
  EXPECT_NE(dir.read("main.map").find("     DGROUP ........ "), std::string::npos);
}

TEST(NasmObjects, ComFileRuns) {
  TempDir dir;
  Built b = build(dir, {"com"}, {"/c", "/nologo"});
  ASSERT_EQ(b.link.exitCode, 0) << b.link.out;
  dosrun::RunOutcome o = runBoth(dir.file("com.com"));
  ASSERT_TRUE(o.completed) << o.error;
  EXPECT_EQ(o.exitCode, 0x11);
  EXPECT_EQ(o.out, "COM via kil\r\n");
}

// The same two sources assembled together by NASM into a COM file give the
// bytes kil must produce from their two objects: 32-bit offsets and a 32-bit
// self-relative call in 16-bit code, addends below a name, near calls and
// jumps to an external.
TEST(NasmObjects, FixupsAgreeWithNasmsOwnBinaryOutput) {
  TempDir dir;
  Built b = build(dir, {"wide_main", "wide_helper"}, {"/c", "/nologo"});
  ASSERT_EQ(b.link.exitCode, 0) << b.link.out;
  dir.write("all.asm", "org 100h\n%define BIN\n%include 'wide_main.asm'\n%include 'wide_helper.asm'\n");
  auto r = testsupport::run("/usr/bin/nasm", {"-f", "bin", "-I", fixtureDir() + "/nasm/", "-o", dir.file("all.com"),
                                              dir.file("all.asm")});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(testsupport::hexBytes(dir.read("wide_main.com")), testsupport::hexBytes(dir.read("all.com")));
  dosrun::RunOutcome o = runBoth(dir.file("wide_main.com"));
  EXPECT_EQ(o.exitCode, 42);
  EXPECT_EQ(o.out, "wide fixups\r\n");
}

TEST(NasmObjects, LibraryMembersLinkAndRunUnderDosbox) {
  TempDir dir;
  nasmFixture(dir, "nasm/helper.asm", "helper.obj", "obj");
  ASSERT_EQ(klib(dir, {"help", "helper", "/nologo"}).exitCode, 0);
  Built b = build(dir, {"main"}, {"/lhelp.klb", "/nologo"});
  ASSERT_EQ(b.link.exitCode, 0) << b.link.out;
  dosrun::RunRequest r;
  r.program = dir.file("main.exe");
  dosrun::RunOutcome fast = dosrun::runInEmulator(r);
  EXPECT_EQ(fast.exitCode, 42);
  if (!dosrun::dosboxAvailable()) GTEST_SKIP() << "dosbox is not installed";
  dosrun::RunOutcome ref = dosrun::runInDosbox(r);
  ASSERT_TRUE(ref.completed) << ref.error;
  EXPECT_EQ(ref.exitCode, 42);
  EXPECT_EQ(ref.out, fast.out);
}

}  // namespace
