// Ctrl-Break: the handler only sets a flag, and the link polls it before
// each record. The flag never clears within a process, so this test links
// in-process in a program of its own.
#include <gtest/gtest.h>

#include <csignal>

#include "kil/linker.h"
#include "rtl/console.h"
#include "tests/kil/support/kiltest.h"

namespace {

using namespace kiltest;
using testsupport::sjis;
using testsupport::TempDir;

TEST(CtrlBreak, StopsTheLinkAndLeavesNoOutputs) {
  TempDir dir;
  dir.write("a.obj", exitCodeProgram(1));
  dir.write("a.map", "older map");
  rtl::installBreakHandler();
  std::raise(SIGINT);  // as if Ctrl-C came while the link starts
  testing::internal::CaptureStdout();
  int code = kil::runLinker({dir.file("a.obj"), "-e" + dir.file("a.exe"), "-m" + dir.file("a.map"), "/nologo"});
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 2);
  EXPECT_EQ(out, sjis("中断しました.\n"));
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.map", "a.obj"}));
  EXPECT_EQ(dir.read("a.map"), "older map");
}

}  // namespace
