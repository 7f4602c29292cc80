// The command-line habits the four programs share on Linux: how help is
// asked for, the path rule for '/' arguments, "--", and names taken as
// given when a file of that name exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace {

using testsupport::RunResult;
using testsupport::TempDir;

const char* kSource = "code segment\nassume cs:code\nstart: mov ax,4C00h\nint 21h\ncode ends\nend start\n";

RunResult run(const TempDir& dir, const std::string& program, const std::vector<std::string>& args) {
  testsupport::RunOptions o;
  o.cwd = dir.path();
  o.unsetEnv = {"KILOBJ", "KCLIB", "KESTREL_MESSAGES", "KESTREL_CHARSET"};
  o.stdinData = "\n";  // the key kasm's help waits for between its pages
  return testsupport::run(program, args, o);
}

struct Program {
  std::string path;
  const char* usage;  // the first line of its usage text
};

std::vector<Program> programs() {
  return {{testsupport::kccPath(), "usage > kcc <file>"},
          {testsupport::kasmPath(), "usage > kasm <file>"},
          {testsupport::kilPath(), "usage > kil <obj>"},
          {testsupport::klibPath(), "usage > klib <library>"}};
}

TEST(CommandLine, HelpIsAskedForAlikeAndEndsWithStatusZero) {
  TempDir dir;
  for (const Program& p : programs()) {
    SCOPED_TRACE(p.path);
    for (const char* ask : {"/?", "-?", "--help"}) {
      SCOPED_TRACE(ask);
      RunResult r = run(dir, p.path, {ask});
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_TRUE(r.err.empty()) << r.err;
      // kil's second help page lists the other options.
      if (p.path != testsupport::kilPath()) EXPECT_NE(r.out.find(p.usage), std::string::npos) << r.out;
      else EXPECT_NE(r.out.find("/32 "), std::string::npos) << r.out;
    }
    // Without arguments the usage is shown as an error.
    RunResult r = run(dir, p.path, {});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find(p.usage), std::string::npos) << r.out;
  }
}

// "/data/t.asm" is a path even where "/d" is an option and nothing of that
// name exists: the program reports the missing file, not a bad option.
TEST(CommandLine, ASlashArgumentWithASecondSlashIsAPath) {
  TempDir dir;
  std::string missing = dir.file("data/t");
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {testsupport::kccPath(), {missing + ".c"}, "C.1090"},
      {testsupport::kasmPath(), {missing + ".asm"}, "A.1003"},
      {testsupport::kilPath(), {missing + ".obj", "/nologo"}, "L.1005"},
      {testsupport::klibPath(), {dir.file("new.klb"), missing + ".obj", "/nologo"}, "B.1005"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    RunResult r = run(dir, c.program, c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << testsupport::fromSjis(r.out);
    EXPECT_NE(r.out.find(missing), std::string::npos) << testsupport::fromSjis(r.out);
  }
}

TEST(CommandLine, DoubleDashEndsTheOptionsAndExistingNamesAreTakenAsGiven) {
  TempDir dir;
  // A source named like an option, after "--"; an output named with '-'.
  dir.write("-e.asm", kSource);
  RunResult r = run(dir, testsupport::kasmPath(), {"-fo" + dir.file("x.obj"), "--", "-e.asm"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(dir.exists("x.obj"));
  // A name without extension that exists is taken as it is, not as
  // "prog.asm", "x.obj" or "lib.klb".
  dir.write("prog", kSource);
  r = run(dir, testsupport::kasmPath(), {dir.file("prog")});
  EXPECT_EQ(r.exitCode, 0) << testsupport::fromSjis(r.out);
  EXPECT_TRUE(dir.exists("prog.obj"));
  std::filesystem::copy_file(dir.file("prog.obj"), dir.file("mod"));
  r = run(dir, testsupport::kilPath(), {"mod", "/nologo"});
  EXPECT_EQ(r.exitCode, 0) << testsupport::fromSjis(r.out);
  EXPECT_TRUE(dir.exists("mod.exe"));
  r = run(dir, testsupport::klibPath(), {"lib", "mod", "/nologo"});
  EXPECT_EQ(r.exitCode, 0) << testsupport::fromSjis(r.out);
  EXPECT_TRUE(dir.exists("lib.klb"));
  r = run(dir, testsupport::klibPath(), {"lib", "/l", "/nologo"});
  EXPECT_EQ(r.out, "mod\n");
}

}  // namespace
