// A program of two C files, a hand-written assembly file and a library (made
// with kcl -c and klib), built by the driver over the option matrix (every
// memory model and tiny, 8086/186, 8087/emulator, -O0/-O1/-O2) and run on
// the emulator runner. The assembly file serves every model through the
// FARCODE and FARDATA switches the driver sets.
#include <gtest/gtest.h>

#include <tuple>

#include "tests/kcl/support/kcltest.h"

namespace {

using kcltest::example;
using kcltest::kcl;

constexpr const char* kExpected =
    "Hello from every model\n"
    "add3=321 sum=55793 call=43\n"
    "max=30000 area=30 checksum=15742\n"
    "scaled=300000 calls=2\n";

using Choice = std::tuple<std::string, std::string, std::string, std::string>;  // model, cpu, fp, -O

class ProgramMatrix : public ::testing::TestWithParam<Choice> {};

TEST_P(ProgramMatrix, BuildsAndRuns) {
  auto [model, cpu, fp, opt] = GetParam();
  testsupport::TempDir dir;
  std::vector<std::string> target = {"-m" + model, "-m" + cpu, "-m" + fp, opt};
  std::vector<std::string> include = {"-I", example("include")};

  std::vector<std::string> lib = target;
  lib.insert(lib.end(), include.begin(), include.end());
  lib.insert(lib.end(), {"-c", example("util.c"), "-o", "util.obj"});
  auto compiled = kcl(dir.path(), lib);
  ASSERT_EQ(compiled.exitCode, 0) << compiled.err;
  testsupport::RunOptions here;
  here.cwd = dir.path();
  auto archived = testsupport::run(testsupport::klibPath(), {"util.klb", "util.obj", "/c", "/nologo"}, here);
  ASSERT_EQ(archived.exitCode, 0) << archived.out;

  std::vector<std::string> link = target;
  link.insert(link.end(), include.begin(), include.end());
  link.insert(link.end(), {"-DGREETING=\"Hello from every model\"", example("main.c"),
                           example("stats.c"), example("routines.asm"), "-L", dir.path(), "-lutil"});
  auto built = kcl(dir.path(), link);
  ASSERT_EQ(built.exitCode, 0) << built.err;
  EXPECT_EQ(built.err, "");

  // Named after the first source, in the current directory.
  std::string program = std::string("main") + (model == "tiny" ? ".com" : ".exe");
  ASSERT_TRUE(dir.exists(program)) << testsupport::run("ls", {dir.path()}).out;
  dosrun::RunOutcome run = kcltest::runProgram(dir.file(program));
  ASSERT_TRUE(run.completed) << run.error;
  EXPECT_EQ(run.exitCode, 7);
  EXPECT_EQ(kcltest::unixLines(run.out), kExpected);
}

std::string choiceName(const ::testing::TestParamInfo<Choice>& info) {
  auto [model, cpu, fp, opt] = info.param;
  return model + "_" + cpu + "_" + fp + "_" + opt.substr(1);
}

INSTANTIATE_TEST_SUITE_P(Driver, ProgramMatrix,
                         ::testing::Combine(::testing::Values<std::string>("tiny", "small", "compact", "medium", "large"),
                                            ::testing::Values<std::string>("8086", "186"),
                                            ::testing::Values<std::string>("8087", "emul"),
                                            ::testing::Values<std::string>("-O0", "-O1", "-O2")),
                         choiceName);

// A .COM program is an image that starts at 100h: no MZ header.
TEST(Tiny, LinksAComFile) {
  testsupport::TempDir dir;
  dir.write("hi.c", "#include <stdio.h>\nint main(void) { printf(\"tiny\\n\"); return 3; }\n");
  auto built = kcl(dir.path(), {"-mtiny", "hi.c"});
  ASSERT_EQ(built.exitCode, 0) << built.err;
  ASSERT_TRUE(dir.exists("hi.com"));
  EXPECT_NE(dir.read("hi.com").substr(0, 2), "MZ");
  dosrun::RunOutcome run = kcltest::runProgram(dir.file("hi.com"));
  EXPECT_EQ(run.exitCode, 3) << run.error;
  EXPECT_EQ(kcltest::unixLines(run.out), "tiny\n");
}

}  // namespace
