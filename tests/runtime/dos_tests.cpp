// C programs that exercise what only DOS gives: files, the command line and
// environment, the ways a program ends, the heaps, the DOS interface, the
// library without DOS and .COM programs. Each runs under the emulator
// runner in every configuration (a few also under DOSBox), with the
// transcript, exit code, standard error and files it must leave.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/runtime/runtime_test_util.h"

namespace {

using runtimetest::Config;

// One run of a program and what it has to leave. A program can appear in several cases with
// different tails, as exits does. filesLeft is also the list of files allowed: check() reports
// others, BIG.DAT aside.
struct Case {
  std::string name;
  std::string program;        // in tests/runtime/programs
  std::string tail;           // command tail
  std::string out;            // standard output, LF line ends
  int exitCode = 0;
  std::string errPart;        // part of what goes to standard error
  std::string stdinData;
  uint64_t diskBytes = 0;     // room on drive C: beyond the program
  std::map<std::string, std::string> filesLeft;  // changed or new files, whole
};

// Text mode writes each line feed as CR LF, so the 10 characters of TEXT.TXT make 13 bytes, the
// value tell reports. A text read stops at the 1A in CTRLZ.TXT, while the binary read goes on past
// it. LOG.TXT gets its capital F between the two reads, hence 66 first and 46 later.
const char* const kFilesOut =
    "text tell 13\n"
    "TEXT.TXT[rb]: 6F 6E 65 0D 0A 74 77 6F 0D 0A 33 0D 0A eof=1\n"
    "TEXT.TXT[r]: 6F 6E 65 0A 74 77 6F 0A 33 0A eof=1\n"
    "line [one] len 4\n"
    "line [two] len 4\n"
    "line [3] len 2\n"
    "ungetc o X n\n"
    "CTRLZ.TXT[r]: 61 62 0A 63 64 eof=1\n"
    "CTRLZ.TXT[rb]: 61 62 0D 0A 63 64 1A 65 66 eof=1\n"
    "written 600\n"
    "seek 0\n"
    "tell 101\n"
    "read B5 21\n"
    "end 600\n"
    "fread 600 B5 21 61 eof=1\n"
    "records 1\n"
    "a+ reads f\n"
    "LOG.TXT[r]: 66 69 72 73 74 0A 73 65 63 6F 6E 64 0A eof=1\n"
    "LOG.TXT[rb]: 46 69 72 73 74 0D 0A 73 65 63 6F 6E 64 0D 0A eof=1\n"
    "rename 0\n"
    "rename again 1\n"
    "remove 0\n"
    "remove again 1\n"
    "missing 1 1 No such file or directory\n"
    "bad mode 1\n"
    "tmpfile s\n"
    "tmpnam 1 1\n"
    "tmpnam free 1\n";

// The bytes DATA.BIN must hold, in step with the transcript above: byte 99 is 693 modulo 256, or
// B5, byte 100 is the patched 21, and the last, byte 599, is 61.
std::string dataBin() {
  std::string s;
  for (int i = 0; i < 600; ++i) s += static_cast<char>(i * 7);
  s[100] = '!';
  return s;
}

// The key line answers to the characters kxx that the case feeds to standard input, so the two
// change together. Codes 2 and 80 are the DOS errors for a file not found and a file that exists.
// The date line holds just 1, so the text stays the same from day to day.
const char* const kDosApiOut =
    "version 1 cflag 0\n"
    "drive C\n"
    "segments ds=ss 1\n"
    "far 0040:0010 equipment 1\n"
    "memory 640\n"
    "creat 0\n"
    "write 0 10\n"
    "close 0\n"
    "open 0\n"
    "read 0 10 [hello, dos]\n"
    "open missing 2\n"
    "creatnew existing 80\n"
    "attributes 0 0\n"
    "found NEW.DAT 10\n"
    "allocmem 0 [in a block] free 0\n"
    "vector 1\n"
    "date 1\n"
    "console ! 42\n"
    "key k 1 ux x\n";

// The atexit transcript is generated: 32 registrations succeed, the 33rd is refused, and the
// handlers run last registered first, so the numbers go from 31 down to 0.
std::vector<Case> cases() {
  std::string atexitOut = "registered 32, 33rd -1\nbuffered until exit ";
  for (int i = 31; i >= 0; --i) atexitOut += std::to_string(i) + " ";
  atexitOut += "\n";
  // The args cases expect argc as the exit code: the program name, three words or quoted groups
  // and one empty argument make 5. The two words of long_tail take 60 + 1 + 64 = 125 characters,
  // close to the 128 bytes DOS sets aside for the tail.
  return {
      {"files", "files", "", kFilesOut, 0, "", "", 0,
       {{"TEXT.TXT", "one\r\ntwo\r\n3\r\n"}, {"DATA.BIN", dataBin()}, {"KEPT.TXT", "First\r\nsecond\r\n"}}},
      {"full_disk", "fulldisk", "", "failed at 5, error 1, ENOSPC 1\nclose 0\n", 0, "", "", 5500, {}},
      {"arguments", "args", "one \"two  three\" \"\" end",
       "argc 5\nargv[0] [C:\\PROG.EXE]\nargv[1] [one]\nargv[2] [two  three]\nargv[3] []\nargv[4] [end]\n"
       "argv[argc] NULL\nCOMSPEC Z:\\COMMAND.COM\nNOT_SET_HERE unset\nenviron 1\n",
       5, "", "", 0, {}},
      {"no_arguments", "args", "",
       "argc 1\nargv[0] [C:\\PROG.EXE]\nargv[argc] NULL\nCOMSPEC Z:\\COMMAND.COM\nNOT_SET_HERE unset\nenviron 1\n", 1, "", "", 0, {}},
      {"long_tail", "args", std::string(60, 'a') + " " + std::string(64, 'b'),
       "argc 3\nargv[0] [C:\\PROG.EXE]\nargv[1] [" + std::string(60, 'a') + "]\nargv[2] [" + std::string(64, 'b') +
           "]\nargv[argc] NULL\nCOMSPEC Z:\\COMMAND.COM\nNOT_SET_HERE unset\nenviron 1\n",
       3, "", "", 0, {}},
      {"atexit", "exits", "atexit", atexitOut, 7, "", "", 0, {}},
      {"quick_exit", "exits", "_exit", "", 9, "", "", 0, {}},
      {"abort", "exits", "abort", "before abort\n", 3, "Abnormal program termination", "", 0, {}},
      {"assert", "exits", "assert", "", 3, "Assertion failed: argc == 1, file ", "", 0, {}},
      {"signals", "exits", "raise",
       "signal 1\nraise 0 handled 2\nagain default 1\nignored 0\nbad 1\n", 3, "Floating point error", "", 0, {}},
      {"main_value", "exits", "return", "", 200, "", "", 0, {}},
      {"stack_overflow", "exits", "stack", "", 255, "Stack overflow", "", 0, {}},
      {"long_jump", "exits", "jump", "setjmp 0 round 0\nsetjmp 42 round 1\nsetjmp 42 round 2\ndone\n", 0, "", "", 0, {}},
      {"heap", "heap", "",
       "fragmentation bad 0 failures few 1\ncalloc 1 zero 1 overflow 1\nexhausted 1\nusable again 1\n"
       "far 120000 bad 0 big 1\nmalloc 0 1, huge 1\n",
       0, "", "", 0, {}},
      {"dos_interface", "dosapi", "", kDosApiOut, 0, "", "kxx", 0, {{"NEW.DAT", "hello, dos"}}},
      {"far_blocks", "farblocks", "", "far done, 0 wrong\n", 0, "", "", 0, {}},
  };
}

// Holds copies, because the vector from cases() is gone once runs() returns.
struct ProgramRun {
  Case c;
  Config config;
};

// Googletest finds this by argument-dependent lookup; without it a failure would show the
// parameter as raw bytes.
void PrintTo(const ProgramRun& r, std::ostream* os) { *os << r.c.name << " " << r.config.name; }

std::vector<ProgramRun> runs() {
  std::vector<ProgramRun> list;
  for (const Case& c : cases())
    for (const Config& config : runtimetest::configs()) list.push_back({c, config});
  return list;
}

// Googletest accepts only letters, digits and underscores in these names, so files with
// 8086-small-fpu becomes files_8086_small_fpu. Two names that differ only in punctuation would
// collide, which googletest rejects.
std::string testName(const std::string& a, const std::string& b) {
  std::string name = a + "_" + b;
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

// The first assertion leaves this function at once, since the other results mean nothing if the
// run did not complete. Standard error is compared only when the case names a part of it.
void check(const Case& c, const dosrun::RunOutcome& o) {
  ASSERT_TRUE(o.completed) << o.error;
  EXPECT_EQ(o.exitCode, c.exitCode);
  EXPECT_EQ(runtimetest::unixLines(o.out), c.out);
  if (!c.errPart.empty()) {
    EXPECT_NE(o.errOut.find(c.errPart), std::string::npos) << o.errOut;
  }
  // Files are checked both ways: here each expected one has to exist with the exact bytes, then
  // the loop below reports those the case does not list.
  for (const auto& [name, data] : c.filesLeft) {
    auto it = o.files.find(name);
    ASSERT_NE(it, o.files.end()) << name << " was not left";
    EXPECT_EQ(it->second, data) << name;
  }
  for (const auto& [name, data] : o.files) {
    if (!c.filesLeft.count(name) && name != "BIG.DAT") ADD_FAILURE() << "unexpected file " << name;
  }
}

// Its instances run as the suite Programs/DosPrograms, so the plain DosPrograms test below can use
// the same name with another fixture.
class DosPrograms : public testing::TestWithParam<ProgramRun> {};

TEST_P(DosPrograms, RunAsDosRunsThem) {
  const ProgramRun& r = GetParam();
  bool optimised = std::find(r.config.flags.begin(), r.config.flags.end(), "-o") != r.config.flags.end();
  if (r.c.name == "stack_overflow" && optimised) GTEST_SKIP() << "-o turns the stack check off";
  testsupport::TempDir dir;
  std::string program = runtimetest::build(dir, {runtimetest::programDir() + "/" + r.c.program + ".c"}, r.config);
  ASSERT_FALSE(program.empty());
  dosrun::RunRequest request;
  request.program = program;
  request.commandTail = r.c.tail;
  request.stdinData = r.c.stdinData;
  // The program file takes room on the drive too, so its size is added: a 20000-byte program with
  // 5500 gives a limit of 25500. With zero the request keeps its own default.
  if (r.c.diskBytes) request.diskBytes = testsupport::readFile(program).size() + r.c.diskBytes;
  check(r.c, dosrun::runInEmulator(request));
}

INSTANTIATE_TEST_SUITE_P(Programs, DosPrograms, testing::ValuesIn(runs()),
                         [](const testing::TestParamInfo<ProgramRun>& info) {
                           return testName(info.param.c.name, info.param.config.name);
                         });

// The reference: a few of them under DOSBox, in the smallest and the
// largest model.
TEST(DosPrograms, UnderDosbox) {
  if (!dosrun::dosboxAvailable()) GTEST_SKIP() << "DOSBox is not installed";
  for (const Config& config : runtimetest::modelConfigs()) {
    if (config.name != "8086-small-fpu" && config.name != "8086-large-fpu") continue;
    for (const Case& c : cases()) {
      // These three cases need neither input nor a disk limit, which this loop does not pass on. A
      // case that has them would need those request fields set here as well.
      if (c.name != "files" && c.name != "arguments" && c.name != "far_blocks") continue;
      SCOPED_TRACE(c.name + " " + config.name);
      testsupport::TempDir dir;
      std::string program = runtimetest::build(dir, {runtimetest::programDir() + "/" + c.program + ".c"}, config);
      ASSERT_FALSE(program.empty());
      dosrun::RunRequest request;
      request.program = program;
      request.commandTail = c.tail;
      dosrun::RunOutcome o = dosrun::runInDosbox(request);
      ASSERT_TRUE(o.completed) << o.error;
      EXPECT_EQ(o.exitCode, c.exitCode);
      std::string out = runtimetest::unixLines(o.out);
      if (c.name == "arguments") {
        // DOSBox's own environment: only the arguments are compared.
        out = out.substr(0, out.find("COMSPEC"));
        EXPECT_EQ(out, c.out.substr(0, c.out.find("COMSPEC")));
      } else {
        EXPECT_EQ(out, c.out);
        // The [] operator gives an empty string for an absent file, so a missing one fails the
        // comparison. Extra files are not reported here, unlike in check().
        for (const auto& [name, data] : c.filesLeft) EXPECT_EQ(o.files[name], data) << name;
      }
    }
  }
}

// system() through COMSPEC's command interpreter, which only DOSBox has.
TEST(Shell, RunsACommandUnderDosbox) {
  if (!dosrun::dosboxAvailable()) GTEST_SKIP() << "DOSBox is not installed";
  testsupport::TempDir dir;
  std::string program = runtimetest::build(dir, {runtimetest::programDir() + "/shell.c"}, runtimetest::configs()[0]);
  ASSERT_FALSE(program.empty());
  dosrun::RunRequest request;
  request.program = program;
  dosrun::RunOutcome o = dosrun::runInDosbox(request);
  ASSERT_TRUE(o.completed) << o.error;
  EXPECT_EQ(runtimetest::unixLines(o.out), "interpreter 1\nstatus 0, file 1, [from the shell]\n");
}

// The emulator runner's instruction count: deterministic, and what the
// benchmarks report.
TEST(InstructionCount, IsTheSameOnEveryRun) {
  testsupport::TempDir dir;
  std::string program = runtimetest::build(dir, {runtimetest::programDir() + "/args.c"}, runtimetest::configs()[0]);
  ASSERT_FALSE(program.empty());
  dosrun::RunRequest request;
  request.program = program;
  request.countInstructions = true;
  dosrun::RunOutcome first = dosrun::runInEmulator(request);
  dosrun::RunOutcome second = dosrun::runInEmulator(request);
  ASSERT_TRUE(first.completed) << first.error;
  // Two counts of zero would also be equal, so the lower bound shows that counting took place.
  EXPECT_GT(first.instructions, 1000u);
  EXPECT_EQ(first.instructions, second.instructions);
  // Counting is off unless asked for, and the count then stays 0.
  request.countInstructions = false;
  EXPECT_EQ(dosrun::runInEmulator(request).instructions, 0u);
}

// Without DOS: the program's console routines are the only way out.
TEST(Nos, RunsOnTheProgramsOwnConsole) {
  for (const Config& base : runtimetest::configs()) {
    SCOPED_TRACE(base.name);
    Config config = base;
    config.flags.push_back("-os:none");
    testsupport::TempDir dir;
    std::string program = runtimetest::build(dir, {runtimetest::programDir() + "/nosprog.c"}, config);
    ASSERT_FALSE(program.empty());
    dosrun::RunOutcome o = runtimetest::run(program, "ignored");
    ASSERT_TRUE(o.completed) << o.error;
    EXPECT_EQ(o.exitCode, 12);
    // The tail passed in does not reach main, which sees argc 0, and the text for stderr arrives
    // in the same output as the rest.
    EXPECT_EQ(runtimetest::unixLines(o.out), "nos: argc 0 argv[0] NULL, heap, files 0, time -1\nto stderr\n");
  }
}

// A .COM program: the .COM start-up linked first, kil's /c.
TEST(Com, RunsAsACom) {
  for (const Config& config : runtimetest::configs()) {
    // A .COM program has its code, data and stack in one 64 KB segment, so only the small-model
    // configurations are tried.
    if (config.name.find("small") == std::string::npos) continue;
    SCOPED_TRACE(config.name);
    testsupport::TempDir dir;
    // The name up to its first hyphen picks the library directory: 8086-small-fpu leads to
    // 8086/small/com.obj.
    std::string cpu = config.name.substr(0, config.name.find('-'));
    std::string startup = testsupport::buildRoot() + "/lib/kestrel/" + cpu + "/small/com.obj";
    std::string program = runtimetest::build(dir, {runtimetest::programDir() + "/comprog.c"}, config, {"/c"}, startup);
    ASSERT_FALSE(program.empty());
    ASSERT_EQ(program.substr(program.size() - 4), ".com");
    dosrun::RunOutcome o = runtimetest::run(program, "word");
    ASSERT_TRUE(o.completed) << o.error;
    EXPECT_EQ(o.exitCode, 5);
    EXPECT_EQ(runtimetest::unixLines(o.out), "com 2 [word] 1 1\n");
  }
}

}  // namespace
