// Objects from NASM (-f obj) link into programs that run: groups, externals
// with and without WRT, far and near calls, addends in the data, COM files.
#include <gtest/gtest.h>

#include "tests/kil/support/kiltest.h"

namespace {

using namespace kiltest;
using testsupport::TempDir;

// Assembles the fixtures nasm/<source>.asm into objects in dir and links
// them with the options.
testsupport::RunResult build(const TempDir& dir, std::vector<std::string> sources, std::vector<std::string> options) {
  std::vector<std::string> args;
  for (const std::string& s : sources) {
    nasmFixture(dir, "nasm/" + s + ".asm", s + ".obj", "obj");
    args.push_back(s);
  }
  args.insert(args.end(), options.begin(), options.end());
  return kil(dir, args);
}

TEST(NasmObjects, TwoModuleExeRuns) {
  TempDir dir;
  testsupport::RunResult link = build(dir, {"main", "helper"}, {"/nologo", "/m"});
  ASSERT_EQ(link.exitCode, 0) << link.out;
  EXPECT_EQ(link.out, "");
  dosrun::RunOutcome o = runFast(dir.file("main.exe"));
  ASSERT_TRUE(o.completed) << o.error;
  // 40 + 2 from near_add, + 100h from shared_word: the low byte is 42.
  EXPECT_EQ(o.exitCode, 42);
  EXPECT_EQ(o.out, "Hello, linker!\r\nl");
  EXPECT_NE(dir.read("main.map").find("     DGROUP ........ "), std::string::npos);
}

TEST(NasmObjects, ComFileRuns) {
  TempDir dir;
  testsupport::RunResult link = build(dir, {"com"}, {"/c", "/nologo"});
  ASSERT_EQ(link.exitCode, 0) << link.out;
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
  testsupport::RunResult link = build(dir, {"wide_main", "wide_helper"}, {"/c", "/nologo"});
  ASSERT_EQ(link.exitCode, 0) << link.out;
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
  testsupport::RunResult link = build(dir, {"main"}, {"/lhelp.klb", "/nologo"});
  ASSERT_EQ(link.exitCode, 0) << link.out;
  dosrun::RunOutcome o = runBoth(dir.file("main.exe"));
  EXPECT_EQ(o.exitCode, 42);
  if (!dosrun::dosboxAvailable()) GTEST_SKIP() << "dosbox is not installed";
}

}  // namespace
