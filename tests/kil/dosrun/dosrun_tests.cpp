// The DOS program runners: small COM and MZ EXE programs assembled by NASM
// run under the fast emulator runner with the expected output, exit code and
// files, and the DOSBox runner (the reference) gives the same results.
#include <gtest/gtest.h>

#include "tests/kil/support/kiltest.h"
#include "tools/dosrun/dosrun.h"

namespace {

using testsupport::TempDir;

// One program run with its input and the result expected of it. Both runners are checked against
// the same cases, and out holds the exact bytes, with DOS line ends.
struct Case {
  const char* fixture;
  std::string tail;
  std::string stdinData;
  int exitCode;
  std::string out;
};

// Every case starts with these files. files.asm lists b.dat as B.DAT, so the lower-case name also
// checks that DOS programs see names in upper case.
const std::map<std::string, std::string> kFiles = {
    {"IN.DAT", "abcdefghij"}, {"GONE.DAT", "x"}, {"b.dat", "second"}};

// tail.asm prints the command tail in hex, its length first: "hello  world" has 12 characters and
// the leading space makes 13, which is 0D. An empty tail gets no space, so its length is 00. The
// input then comes back in upper case.
std::vector<Case> cases() {
  return {
      {"hello.asm", "", "", 7, "Hello\r\n"},
      {"reloc.asm", "", "", 3, "From the data segment\r\n"},
      {"files.asm", "", "", 0, "size P\r\nB.DAT IN.DAT "},
      {"memory.asm", "", "", 0, "AB"},
      {"hook.asm", "", "", 0, "hooked *4"},
      {"fpu.asm", "", "", 0, "42\r\n"},
      {"tail.asm", "hello  world", "abc\r\nxyz", 42,
       "0D 20 68 65 6C 6C 6F 20 20 77 6F 72 6C 64 0D \r\nABC\r\nXYZ"},
      {"tail.asm", "", "", 42, "00 0D \r\n"},
  };
}

// Assembles the fixture into dir, which must live until the run is over because the request holds
// only a path into it. Each fixture gets the same name, so the extension does not tell a COM
// program from an EXE.
dosrun::RunRequest request(const TempDir& dir, const Case& c) {
  dosrun::RunRequest r;
  r.program = kiltest::nasmFixture(dir, std::string("dosrun/") + c.fixture, "prog.bin");
  r.commandTail = c.tail;
  r.stdinData = c.stdinData;
  r.files = kFiles;
  return r;
}

TEST(EmulatorRunner, RunsProgramsWithTheirOutputExitCodeAndFiles) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.fixture);
    TempDir dir;
    dosrun::RunOutcome o = dosrun::runInEmulator(request(dir, c));
    ASSERT_TRUE(o.completed) << o.error;
    EXPECT_EQ(o.exitCode, c.exitCode);
    EXPECT_EQ(o.out, c.out) << testsupport::hexBytes(o.out);
    if (std::string(c.fixture) == "files.asm") {
      // Only files that the program created or changed are reported: OUT.TXT holds the ten bytes
      // of IN.DAT followed by "+tail", and the untouched inputs are absent.
      std::map<std::string, std::string> changed = {{"OUT.TXT", "abcdefghij+tail"}};
      EXPECT_EQ(o.files, changed);  // GONE.DAT was deleted: not listed as changed
    }
  }
}

TEST(EmulatorRunner, StopsAtTheInstructionLimitAndOnFaults) {
  TempDir dir;
  dosrun::RunRequest r;
  r.program = kiltest::nasmFixture(dir, "dosrun/loop.asm", "loop.com");
  // Low enough to end the endless loop quickly. The request is reused, so the limit also holds for
  // the two programs below, which stop on an error before they reach it.
  r.instructionLimit = 100000;
  dosrun::RunOutcome o = dosrun::runInEmulator(r);
  EXPECT_FALSE(o.completed);
  EXPECT_TRUE(o.timedOut);
  EXPECT_NE(o.error.find("instruction limit"), std::string::npos) << o.error;

  r.program = kiltest::nasmFixture(dir, "dosrun/divide.asm", "divide.com");
  o = dosrun::runInEmulator(r);
  EXPECT_FALSE(o.completed);
  // timedOut separates a program that ran too long from one that stopped on a fault.
  EXPECT_FALSE(o.timedOut);
  EXPECT_NE(o.error.find("divide error"), std::string::npos) << o.error;

  // The program asks for a DOS service that the emulator does not provide. The run must stop with
  // an error naming it, not carry on as if the call had worked.
  dir.write("fcb.nasm", "org 100h\nmov ah, 0Fh\nint 21h\n");
  r.program = kiltest::nasm(dir, "fcb.com", dir.read("fcb.nasm"), "bin");
  o = dosrun::runInEmulator(r);
  EXPECT_FALSE(o.completed);
  EXPECT_NE(o.error.find("AH=0Fh"), std::string::npos) << o.error;
}

TEST(EmulatorRunner, ReportsMissingAndBrokenPrograms) {
  dosrun::RunRequest r;
  r.program = "/nonexistent/prog.com";
  dosrun::RunOutcome o = dosrun::runInEmulator(r);
  EXPECT_FALSE(o.completed);
  EXPECT_FALSE(o.error.empty());

  // A 300-byte file whose header claims 512 bytes of header (within the
  // 564 bytes the page counts give).
  TempDir dir;
  std::string exe = "MZ";
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  exe += std::string("\x34\x00\x02\x00\x00\x00\x20\x00", 8);
  exe.resize(300, '\0');
  dir.write("short.exe", exe);
  r.program = dir.file("short.exe");
  o = dosrun::runInEmulator(r);
  EXPECT_FALSE(o.completed);
  EXPECT_NE(o.error.find("bad EXE header"), std::string::npos) << o.error;
}

TEST(DosboxRunner, AgreesWithTheEmulatorRunner) {
  if (!dosrun::dosboxAvailable()) GTEST_SKIP() << "dosbox is not installed";
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.fixture);
    TempDir dir;
    dosrun::RunRequest r = request(dir, c);
    dosrun::RunOutcome ref = dosrun::runInDosbox(r);
    dosrun::RunOutcome fast = dosrun::runInEmulator(r);
    ASSERT_TRUE(ref.completed) << ref.error;
    // DOSBox is held to the table first and the emulator then to DOSBox, so a failure shows which
    // of the two is off. Changed files have no expected value in the table and are only compared
    // between the runners.
    EXPECT_EQ(ref.exitCode, c.exitCode);
    EXPECT_EQ(ref.out, c.out) << testsupport::hexBytes(ref.out);
    EXPECT_EQ(fast.exitCode, ref.exitCode);
    EXPECT_EQ(fast.out, ref.out);
    EXPECT_EQ(fast.files, ref.files);
  }
}

TEST(DosboxRunner, TimesOutOnAProgramThatNeverEnds) {
  if (!dosrun::dosboxAvailable()) GTEST_SKIP() << "dosbox is not installed";
  TempDir dir;
  dosrun::RunRequest r;
  r.program = kiltest::nasmFixture(dir, "dosrun/loop.asm", "loop.com");
  // The limit here is in seconds of real time, not in instructions, and is kept short because the
  // test always waits it out.
  r.timeoutSeconds = 2;
  dosrun::RunOutcome o = dosrun::runInDosbox(r);
  EXPECT_FALSE(o.completed);
  EXPECT_TRUE(o.timedOut);
}

// --cycles sets DOSBox's fixed speed: one timer tick (55 ms) holds about
// 41,000 passes of the fixture's loop at 3000 cycles a millisecond, and more
// than the 65,535 it counts to at the default 200,000.
TEST(DosboxRunner, RunsAtTheCyclesAsked) {
  if (!dosrun::dosboxAvailable()) GTEST_SKIP() << "dosbox is not installed";
  TempDir dir;
  std::string program = kiltest::nasmFixture(dir, "dosrun/tick.asm", "tick.com");
  testsupport::RunResult slow = testsupport::run(DOSRUN_BIN, {"--dosbox", "--cycles", "3000", program});
  // The program's exit code carries its count. The wide range allows for differences in timing
  // between machines but stays below 255, the value for a count that reached its maximum.
  EXPECT_GE(slow.exitCode, 40) << slow.err;
  EXPECT_LE(slow.exitCode, 250) << slow.err;
  EXPECT_EQ(testsupport::run(DOSRUN_BIN, {"--dosbox", program}).exitCode, 255);
  // A speed of 0 is refused as wrong usage, with dosrun's own status 125 and not one from the
  // program.
  testsupport::RunResult bad = testsupport::run(DOSRUN_BIN, {"--dosbox", "--cycles", "0", program});
  EXPECT_EQ(bad.exitCode, 125);
  EXPECT_NE(bad.err.find("usage"), std::string::npos) << bad.err;
}

}  // namespace
