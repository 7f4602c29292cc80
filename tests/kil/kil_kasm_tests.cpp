// Objects written by our own assembler link and run. The assembler grows in
// parallel with the linker: a source it cannot assemble yet skips the test.
#include <gtest/gtest.h>

#include "tests/kil/support/kiltest.h"

namespace {

using namespace kiltest;
using testsupport::TempDir;

bool assemble(const TempDir& dir, const std::string& fixture) {
  std::string src = fixture + ".asm";
  dir.write(src, testsupport::readFile(fixtureDir() + "/kasm/" + src));
  testsupport::RunOptions o;
  o.cwd = dir.path();
  auto r = testsupport::run(testsupport::kasmPath(), {src}, o);
  return r.exitCode == 0 && dir.exists(fixture + ".obj");
}

TEST(KasmObjects, TwoModuleProgramRuns) {
  TempDir dir;
  if (!assemble(dir, "hello") || !assemble(dir, "helper")) GTEST_SKIP() << "kasm cannot assemble the fixtures yet";
  auto r = kil(dir, {"hello", "helper", "/nologo", "/m"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  dosrun::RunOutcome o = runBoth(dir.file("hello.exe"));
  ASSERT_TRUE(o.completed) << o.error;
  EXPECT_EQ(o.exitCode, 42);
  EXPECT_EQ(o.out, "Hello from kasm\r\n");
  std::string map = dir.read("hello.map");
  EXPECT_NE(map.find("     DGROUP ........ "), std::string::npos);
  EXPECT_NE(map.find("PUBLIC"), std::string::npos);
}

}  // namespace
