// DOS programs written with simplified segments, macros, structures and
// records, repeat blocks and the high-level directives: assembled, linked
// with kil and run under the DOS runners.
#include <gtest/gtest.h>

#include "tests/kasm/feature_util.h"

namespace {

struct Program {
  const char* fixture;
  std::vector<std::string> linkOptions;
  const char* output;  // file name of the output: demo.exe or demo.com
  const char* expected;
  int exitCode;
  const char* input = "";  // standard input
};

void buildAndRun(const Program& p) {
  SCOPED_TRACE(p.fixture);
  testsupport::TempDir dir;
  dir.write("demo.asm", kasmtest::fixture(p.fixture));
  dir.write("decimal.inc", kasmtest::fixture("decimal.inc"));
  testsupport::RunResult as = kasmtest::runKasm(dir, {"demo.asm", "/s", "/l"});
  ASSERT_EQ(as.exitCode, 0) << testsupport::fromSjis(as.out);
  EXPECT_EQ(as.out, "");
  EXPECT_TRUE(omf::validate(dir.read("demo.obj")).empty());
  kasmtest::linkAndRun(dir, {"demo.obj"}, p.linkOptions, p.output, p.expected, p.exitCode, p.input);
}

// The classic first program: the stack declared before the data, DS loaded
// from @DATA. The offsets are measured from DGROUP, so @DATA must give
// DGROUP's base, not that of _DATA (which the stack segment precedes).
TEST(MacroPrograms, DataEquateLoadsTheGroupBase) {
  testsupport::TempDir dir;
  dir.write("hello.asm",
            "        .MODEL  SMALL\n        .STACK  100h\n        .DATA\nmsg     DB      'Hello, world!', 13, 10, '$'\n"
            "        .CODE\nmain    PROC\n        mov     ax, @DATA\n        mov     ds, ax\n"
            "        mov     dx, OFFSET msg\n        mov     ah, 9\n        int     21h\n"
            "        mov     ax, 4C00h\n        int     21h\nmain    ENDP\n        END     main\n");
  testsupport::RunResult as = kasmtest::runKasm(dir, {"hello.asm", "/s"});
  ASSERT_EQ(as.exitCode, 0) << testsupport::fromSjis(as.out);
  kasmtest::linkAndRun(dir, {"hello.obj"}, {}, "hello.exe", "Hello, world!\r\n", 0);
}

// Small model EXE: macros that switch between .DATA and .CODE, a structure
// array, signed and unsigned conditions, a switch, loops with .BREAK and
// .CONTINUE, IRP and REPT, .STARTUP and .EXIT.
TEST(MacroPrograms, SmallModelProgram) {
  buildAndRun({"hll_demo.asm", {}, "demo.exe", "Hello\r\n11\r\ntwo\r\n1357\r\n456*** neg", 3});
}

// Tiny model COM: a record, IFB and IFIDNI on macro arguments, REPT inside
// a .REPEAT/.UNTILCXZ loop, FORC.
TEST(MacroPrograms, TinyModelComProgram) {
  buildAndRun({"hll_tiny_com.asm", {"/c"}, "demo.com", "Kasm? 35\r\nok", 0});
}

// Large model EXE: far procedures with C arguments, LOCAL variables and
// USES, a FARDATA segment reached through ES by ASSUME, a signed bubble sort
// with nested .WHILE/.REPEAT/.IF, a .SWITCH inside a .WHILE with .ELSEIF and
// "&&", a recursive macro ended by EXITM, IFDIFI on an argument, IRP, and
// .BREAK .IF in a nested loop.
TEST(MacroPrograms, LargeModelProgram) {
  buildAndRun({"hll_large.asm",
               {},
               "demo.exe",
               "Table:7 -3 12 0 -8 5 99 -1 \r\nSorted:-8 -3 -1 0 5 7 12 99 \r\nSum=111\r\nnnnzppmM\r\n1AFd***\r\n"
               "2 3 5 7 11 13 17 19 23 29 ",
               7});
}

// Medium model EXE reading standard input: PASCAL procedures with
// arguments, DOS handle reads and writes in a .REPEAT/.FOREVER loop left by
// ".BREAK .IF CARRY? || ax == 0", .IF/.ELSEIF chains with "&&" on byte
// registers, a FORC table in .CONST and counters named by "&" from "%".
TEST(MacroPrograms, MediumModelFilterReadsStandardInput) {
  buildAndRun({"hll_filter.asm", {}, "demo.exe",
               "HELLO WORLD 42\r\nABC\r\nletters=13 digits=2 vowels=4 lines=2 ", 2,
               "Hello world 42\r\nabc\r\n"});
}

}  // namespace
