// Sources that once crashed or hung kasm (found by tests/kasm/fuzz): each is
// assembled with the options it failed with and must end with an ordinary
// exit status, whatever its messages.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/kasm/kasm_test_util.h"

using testsupport::TempDir;

namespace {

TEST(FuzzRegressions, EndWithAnOrdinaryExitStatus) {
  std::string dir = testsupport::sourceRoot() + "/tests/kasm/fuzz/regressions";
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".asm") files.push_back(e.path().string());
  ASSERT_FALSE(files.empty());
  for (const std::string& f : files) {
    for (const std::vector<std::string>& opts :
         {std::vector<std::string>{}, std::vector<std::string>{"/o", "/zi"}, std::vector<std::string>{"/a", "/pl"}}) {
      TempDir work;
      testsupport::RunResult r;
      testsupport::RunOptions o;
      o.timeoutSeconds = 30;
      work.write("t.asm", testsupport::readFile(f));
      std::vector<std::string> args{"t.asm", "/s"};
      args.insert(args.end(), opts.begin(), opts.end());
      r = kasmtest::runKasm(work, args, o);
      EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 2) << f << " exit " << r.exitCode << " signal " << r.signal;
      EXPECT_FALSE(r.timedOut) << f;
      EXPECT_EQ(r.err, "") << f;
    }
  }
}

}  // namespace
