// The example project built as a user would: with its Makefile and with its
// CMakeLists.txt through the toolchain file (both generators), the install
// tree working from a prefix of its own, and dosrun as a user tool.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/kcl/support/kcltest.h"

namespace {

using testsupport::TempDir;

namespace fs = std::filesystem;

// Plain \n endings, because the output goes through unixLines before it is compared.
constexpr const char* kDemoOutput =
    "Hello from DOS\n"
    "add3=321 sum=55793 call=43\n"
    "max=30000 area=30 checksum=15742\n"
    "scaled=300000 calls=2\n";

// kcl with the tests' runtime, as one word list for make or CMake.
std::string kclCommand() {
  // The words are joined by single spaces without quoting, as make passes the value of KCL on to a
  // shell that splits it again. With no runtime options the result is the bare path.
  std::string command = kcltest::kclPath();
  for (const std::string& o : kcltest::runtimeOptions()) command += " " + o;
  return command;
}

// The same options without kcl itself: CMake gets the compiler from the toolchain file and takes
// only flags here. The trailing space does no harm in a flag list, and no options give an empty
// string.
std::string runtimeFlags() {
  std::string flags;
  for (const std::string& o : kcltest::runtimeOptions()) flags += o + " ";
  return flags;
}

// A failed ASSERT returns from this helper only, so BuildsWithMake still goes on to its next
// model. The exit code 7 is the demo's own result, which a program that merely ended normally with
// 0 would not give.
void expectDemoRuns(const std::string& program) {
  dosrun::RunOutcome run = kcltest::runProgram(program);
  ASSERT_TRUE(run.completed) << program << ": " << run.error;
  EXPECT_EQ(run.exitCode, 7);
  EXPECT_EQ(kcltest::unixLines(run.out), kDemoOutput);
}

TEST(ExampleProject, BuildsWithMake) {
  TempDir dir;
  // make writes its results beside the sources, so it works on a copy and the source tree stays as
  // it was.
  fs::copy(testsupport::sourceRoot() + "/examples/project", dir.path(), fs::copy_options::recursive);
  for (const char* model : {"small", "large", "tiny"}) {
    // make compares file times and does not notice that MODEL changed, so without this the objects
    // of the small model would count as up to date for large. On the first pass it also removes
    // results that were copied along with the project.
    auto clean = testsupport::run(kcltest::onPath("make"), {"-C", dir.path(), "clean"});
    ASSERT_EQ(clean.exitCode, 0) << clean.out << clean.err;
    // Variables given on make's command line override assignments in the Makefile, so the build
    // uses the tools under test. -j4 also has several kcl runs working in one folder.
    auto made = testsupport::run(kcltest::onPath("make"), {"-C", dir.path(), "-j4", "KCL=" + kclCommand(), "KLIB=" + testsupport::klibPath(),
                                          std::string("MODEL=") + model});
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
    expectDemoRuns(dir.file(std::string(model) == "tiny" ? "demo.com" : "demo.exe"));
  }
}

class ExampleWithCMake : public ::testing::TestWithParam<const char*> {};

TEST_P(ExampleWithCMake, BuildsThroughTheToolchainFile) {
  TempDir dir;
  // An out-of-source build: everything lands in the temporary folder, so the project needs no copy
  // here.
  std::string build = dir.file("build");
  // The runtime flags go in at configure time because CMake stores them in its cache and uses them
  // for its compiler checks as well as for the project. Medium is a model that BuildsWithMake does
  // not cover.
  auto configured = testsupport::run(
      kcltest::cmakePath(), {"-S", testsupport::sourceRoot() + "/examples/project", "-B", build, "-G", GetParam(),
                             "-DCMAKE_TOOLCHAIN_FILE=" + kcltest::buildDir() + "/kestrel-dos.cmake",
                             "-DKESTREL_MODEL=medium", "-DCMAKE_BUILD_TYPE=Release",
                             "-DCMAKE_C_FLAGS=" + runtimeFlags(), "-DCMAKE_ASM_FLAGS=" + runtimeFlags()});
  ASSERT_EQ(configured.exitCode, 0) << configured.out << configured.err;
  auto built = testsupport::run(kcltest::cmakePath(), {"--build", build, "-j", "4"});
  ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
  // The library must carry the toolchain's own name form, with no "lib" prefix and the extension
  // .klb.
  EXPECT_TRUE(fs::exists(build + "/util.klb"));
  expectDemoRuns(build + "/demo.exe");
}

INSTANTIATE_TEST_SUITE_P(Generators, ExampleWithCMake, ::testing::Values("Ninja", "Unix Makefiles"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // space in "Unix Makefiles" rules out using the generator's name
                           // directly.
                           return std::string(info.param) == "Ninja" ? std::string("Ninja") : std::string("Makefiles");
                         });

// An install under a prefix of its own: the programs find each other and the
// runtime relative to where they are.
TEST(Install, WorksFromAnyPrefix) {
  TempDir prefix, work;
  // Installs from the existing build folder, which must therefore be fully built before this test
  // runs.
  auto installed = testsupport::run(kcltest::cmakePath(), {"--install", kcltest::buildDir(), "--prefix", prefix.path()});
  ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
  for (const char* file : {"bin/kcc", "bin/kasm", "bin/kil", "bin/klib", "bin/kcl", "bin/dosrun", "bin/omfdump",
                           "share/man/man1/kcl.1", "share/man/man1/dosrun.1", "share/kestrel/cmake/kestrel-dos.cmake",
                           "share/kestrel/cmake/Compiler/Kestrel-C.cmake"}) {
    EXPECT_TRUE(fs::exists(prefix.file(file))) << file;
  }
  work.write("hello.c", "#include <stdio.h>\nint main(void) { printf(\"installed\\n\"); return 0; }\n");
  testsupport::RunOptions here;
  here.cwd = work.path();
  std::vector<std::string> args = kcltest::runtimeOptions();
  args.push_back("hello.c");
  // Starts the installed kcl, not kclPath(), so that the tools it calls have to be found from the
  // new prefix.
  auto r = testsupport::run(prefix.file("bin/kcl"), args, here);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto run = testsupport::run(prefix.file("bin/dosrun"), {work.file("hello.exe")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(kcltest::unixLines(run.out), "installed\n");
}

TEST(Dosrun, SaysWhenDosboxIsMissing) {
  TempDir dir;
  // The length is given because the data contains a zero byte, at which a plain C string would
  // end.
  dir.write("x.com", std::string("\xB8\x00\x4C\xCD\x21", 5));
  testsupport::RunOptions noPath;
  // PATH names only the folder that holds x.com, so the search for DOSBox fails even on a machine
  // that has it.
  noPath.env["PATH"] = dir.path();
  auto r = testsupport::run(kcltest::dosrunPath(), {"--dosbox", dir.file("x.com")}, noPath);
  // 125 is the status dosrun uses for its own failures, the same one it gives for a bad --cycles
  // value.
  EXPECT_EQ(r.exitCode, 125);
  EXPECT_NE(r.err.find("DOSBox is not installed"), std::string::npos) << r.err;
  auto help = testsupport::run(kcltest::dosrunPath(), {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--dosbox"), std::string::npos);
}

// The reference check: a program built by the driver runs under DOSBox.
TEST(Dosbox, RunsAProgramBuiltByTheDriver) {
  if (!dosrun::dosboxAvailable()) GTEST_SKIP() << "DOSBox is not installed";
  TempDir dir;
  dir.write("hello.c", "#include <stdio.h>\nint main(void) { printf(\"under dosbox %d\\n\", 6 * 7); return 4; }\n");
  auto r = kcltest::kcl(dir.path(), {"hello.c"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  dosrun::RunRequest request;
  request.program = dir.file("hello.exe");
  dosrun::RunOutcome run = dosrun::runInDosbox(request);
  ASSERT_TRUE(run.completed) << run.error;
  // A status other than 0 shows that the program's own exit code comes back through DOSBox.
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_EQ(kcltest::unixLines(run.out), "under dosbox 42\n");
}

}  // namespace
