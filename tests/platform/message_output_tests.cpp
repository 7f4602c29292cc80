// The message channel and the character set of the four programs:
// KESTREL_MESSAGES=stderr moves the diagnostics to standard error, and
// KESTREL_CHARSET=utf-8 prints them, kasm's listing and error file and kil's
// map as UTF-8 instead of Shift-JIS.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace {

using testsupport::RunResult;
using testsupport::TempDir;

RunResult run(const TempDir& dir, const std::string& program, const std::vector<std::string>& args,
              const std::map<std::string, std::string>& env) {
  testsupport::RunOptions o;
  o.cwd = dir.path();
  o.unsetEnv = {"KILOBJ", "KCLIB", "KESTREL_MESSAGES", "KESTREL_CHARSET"};
  o.env = env;
  return testsupport::run(program, args, o);
}

// A run of each program that fails with a message naming missing.x.
struct Failing {
  std::string program;
  std::vector<std::string> args;
  const char* message;  // UTF-8
};

std::vector<Failing> failing() {
  return {
      {testsupport::kccPath(), {"missing.c"}, "エラー C.1090: ファイル missing.c を開けません"},
      {testsupport::kasmPath(), {"missing.asm"}, "ファイル「missing.asm」がオープンできません."},
      {testsupport::kilPath(), {"missing.obj", "/nologo"}, "ファイル「missing.obj」をオープンできません."},
      {testsupport::klibPath(), {"lib.klb", "missing.obj", "/nologo"}, "ファイル「missing.obj」をオープンできません."},
  };
}

TEST(MessageOutput, TheChannelAndTheCharacterSetOfMessages) {
  TempDir dir;
  for (const Failing& f : failing()) {
    SCOPED_TRACE(f.program);
    // By default: standard output, Shift-JIS.
    RunResult r = run(dir, f.program, f.args, {});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find(testsupport::sjis(f.message)), std::string::npos) << testsupport::fromSjis(r.out);
    EXPECT_TRUE(r.err.empty()) << r.err;
    // "sjis" and "stdout" are the same as no variable.
    RunResult same = run(dir, f.program, f.args, {{"KESTREL_MESSAGES", "stdout"}, {"KESTREL_CHARSET", "sjis"}});
    EXPECT_EQ(same.out, r.out);
    // Standard error only.
    r = run(dir, f.program, f.args, {{"KESTREL_MESSAGES", "stderr"}});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(testsupport::sjis(f.message)), std::string::npos) << testsupport::fromSjis(r.err);
    EXPECT_EQ(r.out.find(testsupport::sjis(f.message)), std::string::npos) << testsupport::fromSjis(r.out);
    // UTF-8.
    r = run(dir, f.program, f.args, {{"KESTREL_CHARSET", "utf-8"}});
    EXPECT_NE(r.out.find(f.message), std::string::npos) << r.out;
  }
  EXPECT_TRUE(dir.list().empty());
}

TEST(MessageOutput, ListingErrorFileAndMapInUtf8) {
  TempDir dir;
  // An error: the error file holds it.
  dir.write("t.asm", "code segment\nassume cs:code\nstart: mov ax,4C00h\nint 21h\nfoo\ncode ends\nend start\n");
  std::map<std::string, std::string> utf8 = {{"KESTREL_CHARSET", "utf-8"}};
  RunResult r = run(dir, testsupport::kasmPath(), {"t.asm", "/l", "/e"}, utf8);
  EXPECT_EQ(r.exitCode, 2);
  std::string err = dir.read("t.err");
  EXPECT_NE(err.find("エラー"), std::string::npos) << err;
  dir.write("t.asm", "code segment\nassume cs:code\nstart: mov ax,4C00h\nint 21h\ncode ends\nend start\n");
  ASSERT_EQ(run(dir, testsupport::kasmPath(), {"t.asm", "/l"}, utf8).exitCode, 0);
  EXPECT_NE(dir.read("t.lst").find("セグメント"), std::string::npos) << dir.read("t.lst");
  ASSERT_EQ(run(dir, testsupport::kilPath(), {"t.obj", "/m", "/nologo"}, utf8).exitCode, 0);
  EXPECT_NE(dir.read("t.map").find("1. セグメント"), std::string::npos) << dir.read("t.map");
  // Without the variable the same files hold Shift-JIS.
  ASSERT_EQ(run(dir, testsupport::kilPath(), {"t.obj", "/m", "/nologo"}, {}).exitCode, 0);
  EXPECT_NE(dir.read("t.map").find(testsupport::sjis("1. セグメント")), std::string::npos);
}

}  // namespace
