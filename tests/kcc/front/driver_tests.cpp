// The reporting routine's rules, the preprocessor's expect() for the parser,
// and the assembly output file, through the libraries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "kcc/driver/diagnostics.h"
#include "kcc/driver/exit_cleanup.h"
#include "kcc/driver/options.h"
#include "kcc/driver/pipeline.h"
#include "kcc/lex/preprocessor.h"
#include "platform/file.h"
#include "tests/support/testsupport.h"

using namespace kcc;
using testsupport::sjis;
using testsupport::TempDir;

namespace {

// Exercises message reporting, unexpected-token handling, assembly output and option parsing by
// calling the libraries in-process. The options, source position and message counters are global
// to the process, so tests set what they depend on and compare counters with values read
// beforehand. A report is filtered by the level of the current line, which newReportLine() resets;
// that call therefore separates reports that must not hide one another. Paths that end the process
// run in a child through EXPECT_EXIT, which leaves the test process alive to look at the result.
class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = options().maxErrors;
    // High enough that the errors reported on purpose do not reach the limit, which would end the
    // whole test run with exit code 2.
    options().maxErrors = 1000000;
    position_ = sourcePosition();
    // Drops the level left by an earlier test; after an error there, the first report here would
    // print nothing.
    newReportLine();
  }
  // Undoes the changes to the error limit, the two display switches and the position even when an
  // expectation failed, since gtest still runs TearDown then.
  void TearDown() override {
    options().maxErrors = saved_;
    options().showSubCode = 0;
    options().showDetail = 0;
    sourcePosition() = position_;
    newReportLine();
  }
  // Returns what f writes to standard output, as raw bytes. Messages come out in Shift-JIS, so
  // expected texts go through sjis() before the comparison. gtest allows one stdout capture at a
  // time, so f must not call printed() itself.
  template <typename F>
  std::string printed(F f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
  }
  int saved_ = 0;
  SourcePosition position_;
};

}  // namespace

TEST_F(ReportTest, PositionPrefixes) {
  struct Case {
    std::string file;
    int line;
    std::string expected;
  };
  const Case cases[] = {
      {"foo.c", 12, "foo.c(12): エラー C.2130: 識別子 x が未定義です\n"},
      {"", 0, "エラー C.2130: 識別子 x が未定義です\n"},
      {"", 5, "line 5: エラー C.2130: 識別子 x が未定義です\n"},
      {"foo.c", 0, "foo.cエラー C.2130: 識別子 x が未定義です\n"},
  };
  for (const Case& c : cases) {
    sourcePosition().file = c.file;
    sourcePosition().line = c.line;
    // All four cases report the same error; without a fresh line the first would hide the other
    // three.
    newReportLine();
    EXPECT_EQ(printed([] { report(2130, 1, "x"); }), sjis(c.expected));
  }
}

TEST_F(ReportTest, LineRuleCountsAndSuppression) {
  sourcePosition().file = "a.c";
  sourcePosition().line = 3;
  Diagnostics& d = diagnostics();
  // Other tests in this process may have reported already, so the checks below use differences
  // from these values.
  int errors = d.errorCount, warnings = d.warningCount;
  // An error hides a later warning on the line, but not the other way round.
  EXPECT_NE(printed([] { report(5270, 1); }), "");
  EXPECT_NE(printed([] { report(2130, 1, "x"); }), "");
  // The line already holds an error, so a second error is hidden just like the warning after it.
  // Hidden reports are not counted either: four calls raise each counter by one.
  EXPECT_EQ(printed([] { report(2130, 2, "y"); }), "");
  EXPECT_EQ(printed([] { report(5270, 1); }), "");
  EXPECT_EQ(d.errorCount, errors + 1);
  EXPECT_EQ(d.warningCount, warnings + 1);
  EXPECT_EQ(d.lineLevel, 2);
  // A confirmation does not hide a warning.
  newReportLine();
  EXPECT_NE(printed([] { report(8030, 1); }), "");
  // The level stays 0 after the confirmation, which is what lets the warning below through.
  EXPECT_EQ(d.lineLevel, 0);
  EXPECT_NE(printed([] { report(5270, 1); }), "");
  // Suppressed numbers are neither printed nor counted.
  newReportLine();
  options().suppressedMessages.add(5280);
  EXPECT_EQ(printed([] { report(5280, 1, "f"); }), "");
  // The two are the 5270 warnings that were printed, one on the first line and one after the
  // confirmation; 5280 adds nothing.
  EXPECT_EQ(d.warningCount, warnings + 2);
  EXPECT_EQ(d.lineLevel, 0);
}

TEST_F(ReportTest, SubCodesDetailsAndUnknownNumbers) {
  sourcePosition().file = "";
  sourcePosition().line = 0;
  options().showSubCode = 1;
  // The second argument of report() is the sub-code: 77 appears after the message number here,
  // while the reports below pass 1 and show nothing of it.
  EXPECT_EQ(printed([] { report(5270, 77); }), sjis("警告 C.5270.77: 0 で除算しました\n"));
  options().showSubCode = 0;
  newReportLine();
  // The detail waits in diagnostics() until the next report. Its two values fill the text in
  // order: 2 parameters, 1 argument.
  addDetail(detailText(Detail::MacroArgumentCount), 2, 1);
  EXPECT_EQ(printed([] { report(2490, 1, "f"); }), sjis("エラー C.2490: マクロ関数 f の引数の数が違います\n"));
  EXPECT_EQ(diagnostics().detail, "") << "the detail goes with the next report, shown or not";
  options().showDetail = 1;
  newReportLine();
  // Has to be added again, because the previous report used up the first detail although it was
  // not shown.
  addDetail(detailText(Detail::MacroArgumentCount), 2, 1);
  EXPECT_EQ(printed([] { report(2490, 1, "f"); }),
            sjis("エラー C.2490: マクロ関数 f の引数の数が違います\n\t(仮引数 2 個、実引数 1 個)\n"));
  newReportLine();
  // A number without a message text is still reported, as an error with a fixed replacement text.
  EXPECT_EQ(printed([] { report(4242, 1); }), sjis("エラー C.4242: (unknown error)\n"));
  newReportLine();
  // The caller passes no message number; reportExpected() picks 2340 itself. The text passed with
  // true appears in corner brackets, the one passed with false appears bare.
  EXPECT_EQ(printed([] { reportExpected(1, ")", true, "x", false); }), sjis("エラー C.2340: xの代わりに「)」が必要です\n"));
}

// The suite name ends in DeathTest, which makes gtest run it ahead of the ordinary suites, before
// they add to the global counters. Changes made inside EXPECT_EXIT stay in the child.
TEST(ReportDeathTest, FatalAndLimitEndTheRun) {
  EXPECT_EXIT(report(1000, 42), testing::ExitedWithCode(2), "");
  // The second error must end the run with code 2. Reaching exit(0) means the limit did not work,
  // and the code then fails the check. The new line between the reports matters, as a hidden error
  // is not counted.
  EXPECT_EXIT(
      {
        options().maxErrors = 2;
        report(2000, 1, "a");
        newReportLine();
        report(2000, 1, "b");
        std::exit(0);
      },
      testing::ExitedWithCode(2), "");
}

TEST(Expect, GivesBackOnceThenDrops) {
  TempDir dir;
  // The two b's provide separate tokens with equal text, which the check for a repeated text
  // needs.
  dir.write("e.c", "a b b d\n");
  options().maxErrors = 1000000;
  Preprocessor pp;
  pp.open(dir.file("e.c"), Preprocessor::kCompile);
  Token t;
  int errors = diagnostics().errorCount;
  pp.next(t);
  EXPECT_TRUE(pp.keepUnexpected(t, 0)) << "strictness 0 gives the token back";
  EXPECT_EQ(diagnostics().errorCount, errors) << "and reports nothing";
  newReportLine();
  pp.next(t);
  EXPECT_TRUE(pp.keepUnexpected(t, 1));
  // Strictness 1 reports even when the token is given back, unlike strictness 0.
  EXPECT_EQ(diagnostics().errorCount, errors + 1);
  newReportLine();
  // No next() comes before this call: t is unchanged, so the refusal is recognised as a repeat.
  // Dropping it then keeps a parser from being offered the same token forever.
  EXPECT_FALSE(pp.keepUnexpected(t, 1)) << "the same token again: reported and dropped";
  EXPECT_EQ(diagnostics().errorCount, errors + 2);
  newReportLine();
  pp.next(t);
  EXPECT_FALSE(pp.keepUnexpected(t, 1)) << "another token with the same text: dropped too";
  newReportLine();
  pp.next(t);
  EXPECT_EQ(t.text, "d");
  EXPECT_FALSE(pp.keepUnexpected(t, 2)) << "strictness 2 always drops";
  // One error from each of the four calls with strictness 1 or 2. They are counted separately
  // because newReportLine() runs between them.
  EXPECT_EQ(diagnostics().errorCount, errors + 4);
  pp.next(t);
  EXPECT_EQ(t.kind, kEndOfFile);
  pp.next(t);
  EXPECT_EQ(t.kind, kEndOfFile) << "the end of the file repeats";
  EXPECT_TRUE(pp.endSeen());
  pp.close();
  // Closing the last file clears the position, so a message reported later carries no file or line
  // prefix.
  EXPECT_EQ(sourcePosition().file, "");
  EXPECT_EQ(sourcePosition().line, 0);
}

TEST(AssemblyOutput, WritesReplacesAndCleansUp) {
  TempDir dir;
  std::string cwd = platform::currentDirectory();
  // The default output name is relative, so the test has to work inside its own directory.
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  // Longer than the new contents, so anything left of the old file would show up in the comparison
  // below.
  dir.write("KestrelC_ASM.tmp", "old contents that are longer");
  options().asmOutput.clear();
  options().tabWidth = 4;
  int tabWidthSeen = 0;
  emitAssemblyFile([&](Stream& out, int tabWidth) {
    tabWidthSeen = tabWidth;
    out.write("\tend\r\n");
  });
  EXPECT_EQ(tabWidthSeen, 4);
  EXPECT_EQ(dir.read("KestrelC_ASM.tmp"), "\tend\r\n");
  options().asmOutput = "x.asm";
  // The fatal report comes from inside the callback, while the output file is still open. The
  // cleanup is installed in the child, whose exit has to remove the file; the parent shares the
  // directory and can check for it afterwards.
  EXPECT_EXIT(
      {
        installExitCleanup();
        emitAssemblyFile([](Stream& out, int) {
          out.write(std::string(100000, 'x'));
          report(1000, 1);
        });
      },
      testing::ExitedWithCode(2), "");
  EXPECT_FALSE(dir.exists("x.asm")) << "a fatal message leaves no partial assembly file";
  options().asmOutput = "no/such/dir/x.asm";
  EXPECT_EXIT(emitAssemblyFile([](Stream&, int) {}), testing::ExitedWithCode(2), "");
  // On Linux this device opens normally and refuses the data with "no space left", so this covers
  // a failed write, where the case above covers a failed open.
  options().asmOutput = "/dev/full";
  EXPECT_EXIT(emitAssemblyFile([](Stream& out, int) { out.write("x"); }), testing::ExitedWithCode(2), "");
  // Both the option and the working directory outlive this test, so they are put back for those
  // that follow.
  options().asmOutput.clear();
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
}

TEST(OptionFields, EachOptionSetsItsField) {
  using Check = bool (*)(const CompilerOptions&);
  // The arguments are applied from left to right, so a row with several options can also show
  // which one wins. The lambdas capture nothing and therefore convert to the plain function
  // pointer; what names the row when it fails.
  struct Case {
    std::vector<const char*> args;
    Check holds;
    const char* what;
  };
  // Some values are derived: "-tab:257" keeps the low 8 bits, 257 - 256 = 1, and "-ox" gives the
  // 0xFFFF of "-o" plus the bit 0x20000000. "/AS" shows that a slash and a different letter case
  // are accepted.
  const Case cases[] = {
      {{"-al"}, [](const CompilerOptions& o) { return o.farCode == 1 && o.farData == 1; }, "large"},
      {{"-al", "/AS"}, [](const CompilerOptions& o) { return o.farCode == 0 && o.farData == 0; }, "small wins"},
      {{"-ac"}, [](const CompilerOptions& o) { return o.farCode == 0 && o.farData == 1; }, "compact"},
      {{"-am"}, [](const CompilerOptions& o) { return o.farCode == 1 && o.farData == 0; }, "medium"},
      {{"-alignloc", "-alignst:4"}, [](const CompilerOptions& o) { return o.localAlign == 1 && o.structAlign == 4; },
       "alignments"},
      {{"-ansi"}, [](const CompilerOptions& o) { return o.ansiKeywords == 1 && o.ansiComments == 1 && o.c99 == 0; },
       "ansi"},
      {{"-ansi", "-ansi:0"}, [](const CompilerOptions& o) { return o.ansiKeywords == 0 && o.c99 == 1; }, "ansi:0"},
      {{"-c99:0"}, [](const CompilerOptions& o) { return o.c99 == 0 && o.ansiKeywords == 0; }, "c99:0"},
      {{"-ansi", "-c99"}, [](const CompilerOptions& o) { return o.c99 == 1 && o.ansiComments == 1; }, "c99 after ansi"},
      {{"-ansi", "-ansicom:0"}, [](const CompilerOptions& o) { return o.ansiKeywords == 1 && o.ansiComments == 0; },
       "ansicom:0"},
      {{"-coli", "-cold:30", "-colc:1000"},
       [](const CompilerOptions& o) { return o.instrColumn == 16 && o.operandColumn == 30 && o.commentColumn == 1000; },
       "columns; bare coli keeps 16"},
      {{"-186"}, [](const CompilerOptions& o) { return o.cpu186 == 1; }, "186"},
      {{"-186", "-8086:x"}, [](const CompilerOptions& o) { return o.cpu186 == 0; }, "8086"},
      {{"-j"}, [](const CompilerOptions& o) { return o.plainCharType == 4; }, "j"},
      {{"-j", "-j:0"}, [](const CompilerOptions& o) { return o.plainCharType == 2; }, "j:0"},
      {{"-pad"}, [](const CompilerOptions& o) { return o.padByte == 1; }, "bare pad is 1"},
      {{"-pad:255"}, [](const CompilerOptions& o) { return o.padByte == 255; }, "pad:255"},
      {{"-o:0"}, [](const CompilerOptions& o) { return o.optimizeFlags == 0 && o.stackCheck == 0; }, "o:0"},
      {{"-o"}, [](const CompilerOptions& o) { return o.optimizeFlags == 0xFFFF && o.stackCheck == 0; }, "o"},
      {{"-ox"}, [](const CompilerOptions& o) { return o.optimizeFlags == 0x2000FFFF; }, "ox"},
      {{"-opt1:0", "-omisc:0", "-ov1", "-onp"},
       [](const CompilerOptions& o) { return o.optimizeFlags == 0x10000020; }, "bits"},
      {{"-segn:code:_TEXT", "-segc:data:", "-segn:stack:S"},
       [](const CompilerOptions& o) {
         // Wrapping the names in std::string compares their text, not addresses. The empty name
         // after "-segc:data:" is stored as empty, and the data segment, not mentioned in the
         // arguments, keeps its default.
         return std::string(o.codeSegName) == "_TEXT" && std::string(o.dataClass).empty() &&
                std::string(o.stackSegName) == "S" && std::string(o.dataSegName) == "dseg";
       },
       "segment names"},
      {{"-tab:257"}, [](const CompilerOptions& o) { return o.tabWidth == 1; }, "tab kept in 8 bits"},
      {{"-errcon:3", "-errmax:7"}, [](const CompilerOptions& o) { return o.pauseEvery == 3 && o.maxErrors == 7; },
       "errcon errmax"},
      {{"-wn", "-wn:5270"},
       [](const CompilerOptions& o) {
         // Bare "-wn" adds the number 1 and "-wn:5270" adds its own without removing it; 5140 was
         // not given and must be absent.
         return o.suppressedMessages.contains(1) && o.suppressedMessages.contains(5270) &&
                !o.suppressedMessages.contains(5140);
       },
       "wn"},
      {{"-os:NONE"}, [](const CompilerOptions& o) { return o.targetOs == 'n'; }, "os:none"},
      {{"-za"}, [](const CompilerOptions& o) { return o.modelVariant == 'a'; }, "za"},
      {{"-za", "-zh"}, [](const CompilerOptions& o) { return o.modelVariant == 'c'; }, "zh"},
      {{"-ptrdist"}, [](const CompilerOptions& o) { return o.pointerDistance == 1; }, "ptrdist"},
      {{"-pi:a/", "-pi:b/"},
       [](const CompilerOptions& o) { return o.includeDirs == std::vector<std::string>{"a/", "b/"}; }, "pi in order"},
      {{"-fa:x.asm", "-fp:y.i", "-dbg:z"},
       [](const CompilerOptions& o) { return o.asmOutput == "x.asm" && o.preprocessOutput == "y.i" && o.debugText == "z"; },
       "texts"},
      {{"-gs:0", "-gf", "-wncs", "-wnt", "-wenum", "-emul", "-zl", "-cn", "-kcp"},
       [](const CompilerOptions& o) {
         return o.stackCheck == 0 && o.mergeStrings && o.constDisabled && o.warnNarrowing && o.warnEnum &&
                o.fpEmulation && o.noDefaultLib && o.nestedComments && o.keepComments;
       },
       "flags"},
      {{"-evall", "-evalr", "-masm", "-useas", "-errd", "-subec", "-dspcl", "-dspicc", "-ccc", "-?key"},
       [](const CompilerOptions& o) {
         // Both evaluation-order flags are expected to be set: giving one does not clear the
         // other.
         return o.evalLeftFirst && o.evalRightFirst && o.masmSyntax && o.useAssemblerDirectives && o.showDetail &&
                o.showSubCode && o.showProgress && o.showIcodeCounter && o.checkFlag && o.listKeywords;
       },
       "more flags"},
  };
  const CompilerOptions saved = options();
  for (const Case& c : cases) {
    // Starts each row from the defaults. "-pi" appends to a list, for example, so leftovers from
    // another row would change the result.
    options() = CompilerOptions();
    for (const char* a : c.args) applyOption(a);
    EXPECT_TRUE(c.holds(options())) << c.what;
  }
  options() = saved;
}
