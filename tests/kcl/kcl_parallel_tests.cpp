// Parallel work: -j builds the same program as one job at a time, drivers
// running at once in one directory never share a file, and a driver stopped
// by a signal stops its tools and leaves nothing behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/kcl/support/kcltest.h"

namespace {

using kcltest::folderEntries;
using kcltest::kcl;
using testsupport::TempDir;

// Ten sources: part0.c .. part8.c each define partN(), main.c adds them up.
void writeProject(const TempDir& dir) {
  std::string main = "#include <stdio.h>\n";
  std::string sum;
  for (int i = 0; i < 9; ++i) {
    std::string n = std::to_string(i);
    dir.write("part" + n + ".c", "long part" + n + "(long x) { return x * " + std::to_string(i + 2) + "L + " + n + "; }\n");
    main += "long part" + n + "(long x);\n";
    sum += " + part" + n + "(1000L)";
  }
  main += "int main(void) { printf(\"%ld\\n\", 0L" + sum + "); return 0; }\n";
  dir.write("main.c", main);
}

std::vector<std::string> projectFiles() {
  std::vector<std::string> files = {"main.c"};
  for (int i = 0; i < 9; ++i) files.push_back("part" + std::to_string(i) + ".c");
  return files;
}

constexpr const char* kProjectOutput = "54036\n";  // sum of 1000*(i+2)+i for i = 0..8

TEST(Parallel, JobsGiveTheSameProgram) {
  TempDir dir;
  writeProject(dir);
  std::vector<std::string> serial = projectFiles(), parallel = projectFiles();
  serial.insert(serial.end(), {"-o", "serial.exe"});
  parallel.insert(parallel.end(), {"-j", "4", "-o", "parallel.exe"});
  ASSERT_EQ(kcl(dir.path(), serial).exitCode, 0);
  auto r = kcl(dir.path(), parallel);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(dir.read("serial.exe"), dir.read("parallel.exe"));
  EXPECT_EQ(kcltest::unixLines(kcltest::runProgram(dir.file("parallel.exe")).out), kProjectOutput);
}

// Errors in several sources compiled at once are all reported.
TEST(Parallel, EveryFailingSourceIsReported) {
  TempDir dir;
  for (const char* name : {"a.c", "b.c", "c.c"}) dir.write(name, "int f(void) { return ; }\nint g(void) { x; }\n");
  auto r = kcl(dir.path(), {"-j", "3", "-c", "a.c", "b.c", "c.c"});
  EXPECT_EQ(r.exitCode, 1);
  for (const char* name : {"a.c(2)", "b.c(2)", "c.c(2)"}) EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
}

TEST(Parallel, DriversInOneDirectoryShareNothing) {
  TempDir dir, tmp;
  writeProject(dir);
  constexpr int kDrivers = 8;
  std::vector<testsupport::RunResult> results(kDrivers);
  std::vector<std::thread> threads;
  for (int i = 0; i < kDrivers; ++i) {
    threads.emplace_back([&, i] {
      std::vector<std::string> args = projectFiles();
      args.insert(args.end(), {"-o", "p" + std::to_string(i) + ".exe"});
      if (i % 2) args.push_back("-j2");
      results[i] = kcl(dir.path(), args, tmp.path());
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < kDrivers; ++i) {
    ASSERT_EQ(results[i].exitCode, 0) << results[i].err;
    EXPECT_EQ(kcltest::unixLines(kcltest::runProgram(dir.file("p" + std::to_string(i) + ".exe")).out), kProjectOutput);
  }
  EXPECT_EQ(folderEntries(tmp.path()), std::vector<std::string>{});
  for (const std::string& name : folderEntries(dir.path())) EXPECT_EQ(name.find('$'), std::string::npos) << name;
}

// kcc waits on a FIFO named like a source; the driver, sent SIGTERM, stops
// it, removes its temporary folder and ends by that signal.
TEST(Parallel, TerminationLeavesNothingBehind) {
  TempDir dir, tmp;
  ASSERT_EQ(::mkfifo(dir.file("slow.c").c_str(), 0600), 0);
  std::vector<std::string> args = kcltest::runtimeOptions();
  args.insert(args.begin(), kcltest::kclPath());
  args.push_back("slow.c");
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::chdir(dir.path().c_str());
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  // Wait until the run's folder exists and kcc is started, then stop it.
  for (int i = 0; i < 500 && folderEntries(tmp.path()).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(folderEntries(tmp.path()), std::vector<std::string>{});
  EXPECT_FALSE(dir.exists("slow.exe"));
}

}  // namespace
