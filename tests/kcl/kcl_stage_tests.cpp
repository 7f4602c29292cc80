// The driver's stages and outputs (-c, -S, -E, -o), its errors (status 1 with
// the tool's message, nothing left behind, nothing replaced), and the
// options that change what the tools are asked for (-D/-U, -g, -Wl, -w,
// -Werror, -nostdinc, -nostdlib, the message character set).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/kcl/support/kcltest.h"

namespace {

using kcltest::folderEntries;
using kcltest::kcl;
using testsupport::TempDir;

// WHO gives the -E test a macro to see expanded, and the #include gives -nostdinc something to
// fail on.
constexpr const char* kHello = "#include <stdio.h>\n#define WHO \"world\"\nint main(void) { printf(\"hello %s\\n\", WHO); return 0; }\n";
// hello.c never calls _seven, so the two sources link together but each also builds without the
// other.
constexpr const char* kRoutine = "cseg segment word public 'CODE'\n public _seven\n_seven proc near\n mov ax,7\n ret\n_seven endp\ncseg ends\n end\n";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each test gets a new folder with the same four inputs, and entries() shows what the driver added
// to them. Tests that pass tmp.path() to kcl can also check that no temporary files remain.
class Stages : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("hello.c", kHello);
    dir.write("seven.asm", kRoutine);
    dir.write("bad.c", "int main(void)\n{\n    int x = ;\n    return 0;\n}\n");
    // An empty file is enough: it serves the DriverErrors case that names a library and no source.
    dir.write("lib.klb", "");
  }
  // Leaves out only the four inputs written by SetUp, so a file that a test writes itself does
  // appear. The names come sorted from folderEntries, so expected lists must be in that order too,
  // for example hello.lst before hello.obj.
  std::vector<std::string> entries() {
    std::vector<std::string> names = folderEntries(dir.path());
    std::vector<std::string> made;
    for (auto& n : names) {
      if (n != "hello.c" && n != "seven.asm" && n != "bad.c" && n != "lib.klb") made.push_back(n);
    }
    return made;
  }
  TempDir dir;
  TempDir tmp;  // TMPDIR of the runs: must stay empty
};

// What each stage leaves in the current directory.
TEST_F(Stages, OutputsNamedAfterTheSources) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> made;
  } cases[] = {
      {{"hello.c"}, {"hello.exe"}},
      {{"-c", "hello.c", "seven.asm"}, {"hello.obj", "seven.obj"}},
      {{"-S", "hello.c", "seven.asm"}, {"hello.asm"}},
      {{"-c", "hello.c", "-o", "sub.obj"}, {"sub.obj"}},
      {{"hello.c", "seven.asm", "-o", "prog"}, {"prog"}},  // no extension added
      {{"-E", "hello.c"}, {}},
      // Listings: kasm's work file for them is kept apart, so -j is safe.
      {{"-c", "-j2", "-Wa,/l", "hello.c", "seven.asm"}, {"hello.lst", "hello.obj", "seven.lst", "seven.obj"}},
  };
  for (const Case& c : cases) {
    // Removes what the previous case made; otherwise its hello.exe would show up in the list of
    // the next one.
    for (auto& n : entries()) ::unlink(dir.file(n).c_str());
    auto r = kcl(dir.path(), c.args, tmp.path());
    EXPECT_EQ(r.exitCode, 0) << c.args[0] << r.err;
    EXPECT_EQ(entries(), c.made) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(folderEntries(tmp.path()), std::vector<std::string>{});
  }
}

TEST_F(Stages, ObjectsAndAssemblyAreTheToolsFormats) {
  ASSERT_EQ(kcl(dir.path(), {"-c", "hello.c"}).exitCode, 0);
  // char may be signed, and 0x80 would then read as -128 and never equal 128.
  EXPECT_EQ(static_cast<unsigned char>(dir.read("hello.obj")[0]), 0x80);  // THEADR
  ASSERT_EQ(kcl(dir.path(), {"-S", "-mlarge", "hello.c"}).exitCode, 0);
  // The assembly text names the runtime library by CPU and model. Only -mlarge was given, so this
  // also shows that 8086 is the default CPU.
  EXPECT_TRUE(contains(dir.read("hello.asm"), "8086\\large\\std.klb"));
}

TEST_F(Stages, PreprocessToStandardOutput) {
  auto r = kcl(dir.path(), {"-E", "-DEXTRA=1", "-UEXTRA", "-DWHO2=42", "hello.c"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "printf(\"hello %s\\n\", \"world\")")) << r.out;
  // -D and -U take effect in order: EXTRA is defined, then undefined, so the #ifdef branch drops
  // out, while WHO2 is replaced and the last line becomes "value 42".
  dir.write("m.c", "#ifdef EXTRA\nextra\n#endif\nvalue WHO2\n");
  r = kcl(dir.path(), {"-E", "-DEXTRA", "-UEXTRA", "-DWHO2=42", "m.c"});
  EXPECT_FALSE(contains(r.out, "extra"));
  EXPECT_TRUE(contains(r.out, "value 42"));
}

TEST_F(Stages, OneOutputNameForSeveralSourcesIsAnError) {
  // Two sources with -c make two objects, which one name cannot hold. The empty list below shows
  // that the driver refuses before it leaves any object behind.
  auto r = kcl(dir.path(), {"-c", "hello.c", "seven.asm", "-o", "x.obj"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(contains(r.err, "-o")) << r.err;
  EXPECT_EQ(entries(), std::vector<std::string>{});
}

// A compile error: status 1, kcc's message with file and line, no program,
// and the program of an earlier run kept as it was.
TEST_F(Stages, CompileErrorKeepsThePreviousProgram) {
  // This is the name that linking bad.c would give by default, so a failed run that touched its
  // output would change this text.
  dir.write("bad.exe", "old program");
  auto r = kcl(dir.path(), {"--charset=utf-8", "bad.c"}, tmp.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(contains(r.err, "bad.c(3): エラー C.2190")) << r.err;
  EXPECT_EQ(dir.read("bad.exe"), "old program");
  EXPECT_EQ(folderEntries(tmp.path()), std::vector<std::string>{});

  // The same message again, now compared with its text converted to Shift JIS.
  r = kcl(dir.path(), {"--charset=sjis", "bad.c"});
  EXPECT_TRUE(contains(r.err, testsupport::sjis("bad.c(3): エラー C.2190"))) << r.err;
}

TEST_F(Stages, LinkErrorGivesTheLinkersMessage) {
  // missing() is declared but defined nowhere, so compiling succeeds and only the link fails. By
  // then an object file exists, and the empty temporary folder shows that it was removed too.
  dir.write("lonely.c", "int missing(void);\nint main(void) { return missing(); }\n");
  auto r = kcl(dir.path(), {"--charset=utf-8", "lonely.c"}, tmp.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(contains(r.err, "未解決の外部参照名「_missing」")) << r.err;
  EXPECT_FALSE(dir.exists("lonely.exe"));
  EXPECT_EQ(folderEntries(tmp.path()), std::vector<std::string>{});
}

// These errors come from the driver itself, hence the "kcl: error: " prefix, unlike the messages
// of the compiler, assembler and linker in the other tests. Each message needs to be only the
// beginning of the text after the prefix.
TEST_F(Stages, DriverErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"nothere.c"}, "nothere.c: no such file"},
      {{"-c"}, "no input files"},
      {{"hello.c", "-lnosuch"}, "cannot find the library nosuch"},
      {{"-c", "hello.c", "-o", "hello.c"}, "the output hello.c is the input hello.c"},
      {{"--bogus", "hello.c"}, "unknown option '--bogus'"},
      {{"lib.klb"}, "nothing to link"},
  };
  for (const Case& c : cases) {
    auto r = kcl(dir.path(), c.args);
    EXPECT_EQ(r.exitCode, 1) << c.message;
    EXPECT_TRUE(contains(r.err, std::string("kcl: error: ") + c.message)) << r.err;
  }
  // One case names its own source as the output; the source must come through unchanged.
  EXPECT_EQ(dir.read("hello.c"), kHello);
}

TEST_F(Stages, AssemblerErrorFails) {
  dir.write("broken.asm", "cseg segment\n mov ax,nosuchname\ncseg ends\n end\n");
  auto r = kcl(dir.path(), {"-c", "broken.asm"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(contains(r.err, "broken.asm(2)")) << r.err;
  EXPECT_FALSE(dir.exists("broken.obj"));
}

TEST_F(Stages, DebugInformationAndMapBesideTheProgram) {
  // The driver does not create a missing output folder. The same command succeeds once mkdir has
  // made it.
  auto r = kcl(dir.path(), {"-g", "-Wl,/m", "hello.c", "-o", "out/prog.exe"});
  EXPECT_EQ(r.exitCode, 1);  // no folder "out" yet
  EXPECT_TRUE(contains(r.err, "cannot write out/prog.exe")) << r.err;
  ASSERT_EQ(::mkdir(dir.file("out").c_str(), 0755), 0);
  r = kcl(dir.path(), {"-g", "-Wl,/m", "hello.c", "-o", "out/prog.exe"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The debug file and the map take the program's path with another extension, so both belong in
  // out/ and not in the current directory.
  ASSERT_TRUE(dir.exists("out/prog.dbg"));
  EXPECT_EQ(dir.read("out/prog.dbg").substr(0, 2), "KD");
  EXPECT_TRUE(dir.exists("out/prog.map"));
  dosrun::RunOutcome run = kcltest::runProgram(dir.file("out/prog.exe"));
  EXPECT_EQ(kcltest::unixLines(run.out), "hello world\n") << run.error;
}

TEST_F(Stages, WarningLevels) {
  // A return without a value in a function returning int draws a warning but still compiles.
  dir.write("warn.c", "int main(void) { return; }\n");
  auto normal = kcl(dir.path(), {"--charset=utf-8", "-c", "warn.c"});
  EXPECT_EQ(normal.exitCode, 0);
  EXPECT_TRUE(contains(normal.err, "警告 C.5080")) << normal.err;
  // -w turns off warnings in general, -Wno-5080 just this one. The loop variable is a copy because
  // the elements of a braced list are const and the common arguments are still to be added.
  for (std::vector<std::string> quiet : {std::vector<std::string>{"-w"}, {"-Wno-5080"}}) {
    quiet.insert(quiet.end(), {"-c", "warn.c"});
    auto r = kcl(dir.path(), quiet);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
  }
  // With -Werror the same warning makes the run fail, and no object may remain under the name
  // asked for.
  auto strict = kcl(dir.path(), {"-Werror", "-c", "warn.c", "-o", "strict.obj"});
  EXPECT_EQ(strict.exitCode, 1);
  EXPECT_FALSE(dir.exists("strict.obj"));
}

TEST_F(Stages, WithoutTheRuntime) {
  auto r = kcl(dir.path(), {"-nostdinc", "-c", "hello.c"});
  EXPECT_EQ(r.exitCode, 1);
  // Checked by number alone, which reads the same in every message character set.
  EXPECT_TRUE(contains(r.err, "C.1130")) << r.err;

  // A program with its own start needs no runtime.
  dir.write("bare.asm",
            "cseg segment word public 'CODE'\n assume cs:cseg\nstart: mov ax,4C05h\n int 21h\ncseg ends\n"
            "sseg segment stack 'STACK'\n db 256 dup(?)\nsseg ends\n end start\n");
  r = kcl(dir.path(), {"-nostdlib", "bare.asm"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The 5 is the low byte of 4C05h: int 21h with AH=4Ch ends the program with AL as its exit code.
  EXPECT_EQ(kcltest::runProgram(dir.file("bare.exe")).exitCode, 5);
}

TEST_F(Stages, OutputsReplaceSafely) {
  // A device is written in place, a symbolic link is followed.
  auto r = kcl(dir.path(), {"-c", "hello.c", "-o", "/dev/null"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  // Had the driver moved a finished file over its output name, /dev/null would now be a regular
  // file.
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  dir.write("real.exe", "x");
  // An unusual mode, so that a newly created file with default permissions would be noticed below.
  ASSERT_EQ(::chmod(dir.file("real.exe").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("real.exe", dir.file("link.exe").c_str()), 0);
  r = kcl(dir.path(), {"hello.c", "-o", "link.exe"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  struct stat lst {};
  // lstat looks at the link itself, where stat would follow it. The link must still be one, and
  // the new program must be in real.exe.
  ASSERT_EQ(::lstat(dir.file("link.exe").c_str(), &lst), 0);
  EXPECT_TRUE(S_ISLNK(lst.st_mode));
  EXPECT_EQ(dir.read("real.exe").substr(0, 2), "MZ");
  ASSERT_EQ(::stat(dir.file("real.exe").c_str(), &st), 0);
  // The mask removes the file type bits and leaves the permissions, which must survive the
  // rewrite.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(Stages, VerboseShowsEveryCommand) {
  auto r = kcl(dir.path(), {"-v", "hello.c", "seven.asm"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(contains(r.err, "kcc hello.c -as"));
  EXPECT_TRUE(contains(r.err, "kasm seven.asm -s"));
  // Each object lies in a folder numbered by the position of its source on the command line, and
  // the link lists them in that order.
  EXPECT_TRUE(contains(r.err, "kil 0/hello.obj 1/seven.obj -nologo"));
}

TEST(Help, HelpAndVersion) {
  auto help = testsupport::run(kcltest::kclPath(), {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(contains(help.out, "-mtiny"));
  auto version = testsupport::run(kcltest::kclPath(), {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(contains(version.out, "kcl"));
}

}  // namespace
