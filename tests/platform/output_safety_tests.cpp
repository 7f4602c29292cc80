// Outputs of kcc, kasm, kil and klib never destroy what their names stand for:
// devices and pipes are written in place, symbolic links are followed, a
// read-only file is refused, a replaced file keeps its permissions, a failed
// write keeps the earlier file, and two outputs of one run may not name one
// file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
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
  return testsupport::run(program, args, o);
}

// A directory with t.c, t.asm, t.obj (assembled) and lib.klb holding t.obj.
void prepare(const TempDir& dir) {
  dir.write("t.c", "int main(void) { return 0; }\n");
  dir.write("t.asm", kSource);
  ASSERT_EQ(run(dir, testsupport::kasmPath(), {"t.asm"}).exitCode, 0);
  ASSERT_EQ(run(dir, testsupport::klibPath(), {"lib.klb", "t.obj", "/nologo"}).exitCode, 0);
}

// One output of each program: the command writes the file named out (an
// option with a path value is written with '-'). The librarian updates a
// library in place of out, so it needs one there and writes no device.
struct Producer {
  const char* what;
  bool devices;
  std::function<RunResult(const TempDir&, const std::string& out)> run;
  int success = 0;                              // the exit status of a good run
  const char* cannotOpen = "オープンできません";  // in the message for a refused output
};

std::vector<Producer> producers() {
  return {
      {"kcc assembly", true, [](const TempDir& d, const std::string& out) {
         return run(d, testsupport::kccPath(), {"t.c", "-fa:" + out});
       }, 128, "書き込みモードで開けません"},
      {"kcc preprocessed source", true, [](const TempDir& d, const std::string& out) {
         return run(d, testsupport::kccPath(), {"t.c", "-fp:" + out});
       }, 128, "書き込みモードで開けません"},
      {"kasm object", true, [](const TempDir& d, const std::string& out) {
         return run(d, testsupport::kasmPath(), {"t.asm", "-fo" + out});
       }},
      {"kasm listing", true, [](const TempDir& d, const std::string& out) {
         return run(d, testsupport::kasmPath(), {"t.asm", "-l" + out});
       }},
      {"kil program", true, [](const TempDir& d, const std::string& out) {
         return run(d, testsupport::kilPath(), {"t.obj", "-e" + out, "/nologo"});
       }},
      {"kil map", true, [](const TempDir& d, const std::string& out) {
         return run(d, testsupport::kilPath(), {"t.obj", "-m" + out, "/nologo"});
       }},
      {"klib library", false, [](const TempDir& d, const std::string& out) {
         return run(d, testsupport::klibPath(), {out, "/rt.obj", "/dt.obj", "/nologo"});
       }},
  };
}

// The earlier contents of an output the producer replaces.
std::string earlier(const TempDir& dir, const Producer& p) { return p.devices ? "old" : dir.read("lib.klb"); }

bool isCharacterDevice(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

TEST(OutputSafety, DevicesPipesAndLinksAreWrittenNotReplaced) {
  for (const Producer& p : producers()) {
    SCOPED_TRACE(p.what);
    TempDir dir;
    prepare(dir);
    // A symbolic link is followed: its target gets the output, the link stays.
    dir.write("real.out", earlier(dir, p));
    std::filesystem::create_symlink("real.out", dir.file("link.out"));
    RunResult r = p.run(dir, "link.out");
    EXPECT_EQ(r.exitCode, p.success) << r.out;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.out")));
    EXPECT_NE(dir.read("real.out"), earlier(dir, p));
    if (!p.devices) continue;
    // /dev/null stays the device.
    r = p.run(dir, "/dev/null");
    EXPECT_EQ(r.exitCode, p.success) << r.out;
    EXPECT_TRUE(isCharacterDevice("/dev/null"));
    // A named pipe is written in place; its reader gets the bytes (opened
    // before the run without waiting, so the program's open succeeds; the
    // output fits in the pipe's buffer).
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    int reader = ::open(dir.file("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    r = p.run(dir, "pipe");
    EXPECT_EQ(r.exitCode, p.success) << r.out;
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    ::close(reader);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(got, dir.read("real.out"));
  }
}

TEST(OutputSafety, ReplacedFilesKeepTheirModeAndReadOnlyFilesAreRefused) {
  for (const Producer& p : producers()) {
    SCOPED_TRACE(p.what);
    TempDir dir;
    prepare(dir);
    dir.write("x.out", earlier(dir, p));
    ASSERT_EQ(::chmod(dir.file("x.out").c_str(), 0751), 0);
    RunResult r = p.run(dir, "x.out");
    EXPECT_EQ(r.exitCode, p.success) << r.out;
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("x.out").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0751u);
    std::string written = dir.read("x.out");
    EXPECT_NE(written, earlier(dir, p));
    // A read-only file in a writable directory is refused (also for root),
    // with the program's "cannot open" message, and left as it was.
    ASSERT_EQ(::chmod(dir.file("x.out").c_str(), 0444), 0);
    r = p.run(dir, "x.out");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(testsupport::fromSjis(r.out).find(p.cannotOpen), std::string::npos) << testsupport::fromSjis(r.out);
    EXPECT_EQ(dir.read("x.out"), written);
    for (const std::string& name : dir.list()) EXPECT_EQ(name.find(".x.out."), std::string::npos) << name;
  }
}

TEST(OutputSafety, AFailedWriteKeepsTheEarlierFile) {
  // /dev/full takes no byte: the output cannot be written. The temporary
  // goes, and the earlier file of the name stays (here the device itself,
  // written in place: nothing is left beside it either).
  for (const Producer& p : producers()) {
    if (!p.devices) continue;
    SCOPED_TRACE(p.what);
    TempDir dir;
    prepare(dir);
    std::vector<std::string> before = dir.list();
    RunResult r = p.run(dir, "/dev/full");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_TRUE(isCharacterDevice("/dev/full"));
    EXPECT_EQ(dir.list(), before);
  }
}

// A full disk, as a file size limit of 512 bytes: the outputs (all larger
// than that here) cannot be written. The earlier file of the name stays as
// it was, and no temporary is left beside it.
TEST(OutputSafety, AFullDiskKeepsTheEarlierFile) {
  std::string big = "code segment\nassume cs:code\nstart: mov ax,4C00h\nint 21h\n";
  for (int i = 0; i < 300; ++i) big += "dw " + std::to_string(i * 7) + ", 1234h\n";
  big += "code ends\nend start\n";
  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"kcc assembly", testsupport::kccPath(), {"big.c", "-fa:x.out"}},
      {"kasm object", testsupport::kasmPath(), {"t.asm", "/fox.out"}},
      {"kasm listing", testsupport::kasmPath(), {"t.asm", "/lx.out"}},
      {"kil program", testsupport::kilPath(), {"t.obj", "/ex.out", "/nologo"}},
      {"klib library", testsupport::klibPath(), {"x.out", "/rt.obj", "/nologo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("t.asm", big);
    std::string bigC;
    for (int i = 0; i < 100; ++i) bigC += "int f" + std::to_string(i) + "(int a) { return a * " + std::to_string(i) + "; }\n";
    dir.write("big.c", bigC);
    ASSERT_EQ(run(dir, testsupport::kasmPath(), {"t.asm"}).exitCode, 0);
    ASSERT_EQ(run(dir, testsupport::klibPath(), {"x.out", "/nologo"}).exitCode, 0);  // an empty library
    std::string before = dir.read("x.out");
    std::vector<std::string> files = dir.list();
    std::vector<std::string> args = {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", c.program};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = run(dir, "/bin/sh", args);
    EXPECT_EQ(r.exitCode, 2) << testsupport::fromSjis(r.out);
    EXPECT_EQ(dir.read("x.out"), before);
    EXPECT_EQ(dir.list(), files);
  }
}

TEST(OutputSafety, TwoOutputsOfOneRunMayNotNameOneFile) {
  TempDir dir;
  prepare(dir);
  dir.write("x.obj", "keep");
  struct Case {
    std::string program;
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {testsupport::kasmPath(), {"t.asm", "/fox.obj", "/lx.obj"}, "A.1038"},
      {testsupport::kasmPath(), {"t.asm", "/fonew.obj", "-e./new.obj"}, "A.1038"},
      {testsupport::kilPath(), {"t.obj", "/ex.obj", "/mx.obj", "/nologo"}, "L.1031"},
      {testsupport::kilPath(), {"t.obj", "/enew.exe", "-m./new.exe", "/nologo"}, "L.1031"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    RunResult r = run(dir, c.program, c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << testsupport::fromSjis(r.out);
    EXPECT_EQ(dir.read("x.obj"), "keep");
    EXPECT_FALSE(dir.exists("new.obj"));
    EXPECT_FALSE(dir.exists("new.exe"));
  }
}

}  // namespace
