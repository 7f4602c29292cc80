// The reporting rules seen from outside: positions, one error per line, the
// error limit, the pause, sub-codes, detail and progress lines, exit statuses,
// and the clean-up of output files at exit.
#include <gtest/gtest.h>

#include "tests/kcc/front/e2e_support.h"

using front::kcc;
using front::message;
using testsupport::RunResult;
using testsupport::TempDir;

// Small sources are written into a temporary directory, kcc is run on them, and its exit status,
// output streams and remaining files are compared with exact expectations. Most tests loop over a
// table of cases, with a fresh directory per case where leftover files could disturb the next one.
// Expected Japanese text goes through message before the comparison, while plain ASCII output is
// compared directly.
TEST(ExitStatus, CleanWarningErrorFatal) {
  struct Case {
    std::string source;
    std::vector<std::string> options;
    int status;
    std::string out;
  };
  // The statuses are 128 for a clean run, 129 with a warning, 130 with an error and 2 for a fatal
  // message. A warning switched off by -wn no longer raises the status, and redefining a macro
  // with the same value gives no message.
  const Case cases[] = {
      {"int x;\n", {}, 128, ""},
      {"#define X 1\n#define X 2\n", {}, 129, "t.c(2): 警告 C.5140: マクロ X が異なる値に再定義されました\n"},
      {"#define X 1\n#define X 2\n", {"-wn:5140"}, 128, ""},
      {"#define X 1\n#define X 1\n", {}, 128, ""},
      {"#FOO\n", {}, 130, "t.c(1): エラー C.2000: 構文エラーです (FOO)\n"},
      {"#include \"none.h\"\nint x;\n", {}, 2, "t.c(1): エラー C.1130: インクルード ファイル none.h が見つかりません\n"},
  };
  for (const Case& c : cases) {
    // Each source runs both as a compilation and with -fp, and both must give the same status and
    // text.
    for (bool preprocessOnly : {false, true}) {
      TempDir dir;
      dir.write("t.c", c.source);
      std::vector<std::string> args = c.options;
      if (preprocessOnly) args.push_back("-fp:t.i");
      args.push_back("t.c");
      RunResult r = kcc(dir, args);
      EXPECT_EQ(r.exitCode, c.status) << c.source << (preprocessOnly ? " (-fp)" : "");
      EXPECT_EQ(r.out, message(c.out)) << c.source;
    }
  }
}

// Shows that the order of messages within a line matters: a warning ahead of an error is printed,
// while one that comes after an error on the same line is dropped.
TEST(Reporting, OneErrorPerLineAndClassOrder) {
  struct Case {
    std::string line;
    int status;
    std::string out;
  };
  // 71h is the character code of q, the letter after the backslash in the sources below.
  const std::string badEscape = "文字列リテラルが正しくありません : エスケープシーケンスが不正です（71h）\n";
  // In the third case the bad escape comes first, so the warning about L"b" is missing. In the
  // fourth a confirmation and a warning both appear, and the warning sets the status to 129.
  const Case cases[] = {
      {"char *s = \"\\q\" \"\\q\";\n", 130, "t.c(1): エラー C.2380: " + badEscape},
      {"char *s = \"a\" L\"b\" \"\\q\";\n", 130,
       "t.c(1): 警告 C.5120: 通常の文字列にワイド文字列を連結しました\nt.c(1): エラー C.2380: " + badEscape},
      {"char *s = \"\\q\" L\"b\";\n", 130, "t.c(1): エラー C.2380: " + badEscape},
      {"/* /* */ char *s = \"a\" L\"b\";\n", 129,
       "t.c(1): 確認 C.8020: /* ... */ の中に /* があります\nt.c(1): 警告 C.5120: 通常の文字列にワイド文字列を連結しました\n"},
      {"unsigned *s = L\"a\" \"b\";\n", 129, "t.c(1): 警告 C.5130: ワイド文字列に通常の文字列を連結しました\n"},
      {"x ??* y\n", 130, "t.c(1): エラー C.2370: ３文字表記が正しくありません (?+2Ah)\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("t.c", c.line);
    RunResult r = kcc(dir, {"t.c"});
    EXPECT_EQ(r.exitCode, c.status) << c.line;
    EXPECT_EQ(r.out, message(c.out)) << c.line;
  }
}

TEST(Reporting, LineRuleRestartsAtTheFirstTokenOfALine) {
  // A message about the first token of a line belongs to that line, also
  // when the line before it already printed an error.
  struct Case {
    std::string second;
    std::string out;
  };
  const Case cases[] = {
      {"\"abc\n", "t.c(2): エラー C.2030: 文字列内に改行があります\n"},
      {"'a\n", "t.c(2): エラー C.2040: 文字リテラル内に改行があります\n"},
      {"??* y\n", "t.c(2): エラー C.2370: ３文字表記が正しくありません (?+2Ah)\n"},
      {"/* /* */\n", "t.c(2): 確認 C.8020: /* ... */ の中に /* があります\n"},
  };
  for (const Case& c : cases) {
    for (bool preprocessOnly : {false, true}) {
      TempDir dir;
      dir.write("t.c", "#X\n" + c.second);
      std::vector<std::string> args = {"t.c"};
      if (preprocessOnly) args.push_back("-fp:t.i");
      RunResult r = kcc(dir, args);
      // Keeps the first two output lines, since the broken second line may lead to more messages.
      // With fewer than two line ends, npos + 1 wraps to 0 and the result is empty, so the
      // comparison fails.
      std::string out = r.out.substr(0, r.out.find('\n', r.out.find('\n') + 1) + 1);
      EXPECT_EQ(out, message("t.c(1): エラー C.2000: 構文エラーです (X)\n" + c.out)) << c.second;
    }
  }
  // Strings joined over a line end: each line has its own error.
  TempDir dir;
  // The two strings form one literal but stand on different lines, so both errors are expected.
  dir.write("t.c", "char *s = \"\\q\"\n\"\\q\";\n");
  RunResult r = kcc(dir, {"t.c"});
  const std::string badEscape = "文字列リテラルが正しくありません : エスケープシーケンスが不正です（71h）\n";
  EXPECT_EQ(r.out, message("t.c(1): エラー C.2380: " + badEscape + "t.c(2): エラー C.2380: " + badEscape));
}

TEST(Reporting, ErrorLimitEndsTheRun) {
  TempDir dir;
  std::string source;
  // 25 lines with one error each, more than the default limit allows.
  for (int i = 0; i < 25; ++i) source += "#X" + std::to_string(i) + "\n";
  dir.write("t.c", source);
  RunResult r = kcc(dir, {"t.c"});
  // Reaching the limit ends with the fatal status 2, not the 130 of ordinary errors.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 20) << "the default limit is 20";
  r = kcc(dir, {"-errmax:3", "t.c"});
  EXPECT_EQ(r.exitCode, 2);
  // The third error is still printed, and no extra line announces the limit.
  EXPECT_EQ(r.out, message("t.c(1): エラー C.2000: 構文エラーです (X0)\nt.c(2): エラー C.2000: 構文エラーです (X1)\n"
                           "t.c(3): エラー C.2000: 構文エラーです (X2)\n"));
}

TEST(Reporting, PauseSubCodeDetailAndProgress) {
  TempDir dir;
  dir.write("t.c", "#define f(a,b) a\nint v = f(1);\n#X\n");
  // With 1 the prompt comes once for each of the two errors, with 2 just once for both. It goes to
  // the error stream, apart from the messages.
  RunResult r = kcc(dir, {"-errcon:1", "t.c"});
  EXPECT_EQ(r.err, message("--- キーを押してください ---\n--- キーを押してください ---\n"));
  r = kcc(dir, {"-errcon:2", "t.c"});
  EXPECT_EQ(r.err, message("--- キーを押してください ---\n"));

  r = kcc(dir, {"-errd", "t.c"});
  EXPECT_EQ(r.out, message("t.c(2): エラー C.2490: マクロ関数 f の引数の数が違います\n\t(仮引数 2 個、実引数 1 個)\n"
                           "t.c(3): エラー C.2000: 構文エラーです (X)\n"));
  r = kcc(dir, {"t.c"});
  EXPECT_EQ(r.out, message("t.c(2): エラー C.2490: マクロ関数 f の引数の数が違います\n"
                           "t.c(3): エラー C.2000: 構文エラーです (X)\n"))
      << "no detail line without -errd";

  r = kcc(dir, {"-subec", "t.c"});
  // The sub-code follows the number after a full stop.
  size_t at = r.out.find(" C.2490.");
  // Has to stop the test here, because the index arithmetic below makes no sense when the text was
  // not found.
  ASSERT_NE(at, std::string::npos) << r.out;
  // The searched text is 8 characters long, so this is the first place after the second full stop.
  // The loop then steps over the digits, whose value is left open; at least one is required.
  size_t digits = at + 8;
  while (digits < r.out.size() && r.out[digits] >= '0' && r.out[digits] <= '9') ++digits;
  EXPECT_GT(digits, at + 8);
  EXPECT_EQ(r.out.substr(digits, 2), ": ");

  // Each new source line once, and the phase names in compile mode.
  dir.write("p.c", "int a;\n\nint b;\n");
  r = kcc(dir, {"-dspcl", "-fp:p.i", "p.c"});
  EXPECT_EQ(r.out, "p.c(1)\np.c(2)\np.c(3)\n");
  r = kcc(dir, {"-dspcl", "p.c"});
  // p.c(1) appears a second time, under the heading for intermediate code.
  EXPECT_EQ(r.out,
            "Parsing...\np.c(1)\np.c(2)\np.c(3)\nGenerating intermediate code...\np.c(1)\nOptimizing...\n"
            "Generating assembler code...\n");
  // No -fa was given, so the assembler output is in the default file.
  EXPECT_TRUE(dir.exists("KestrelC_ASM.tmp"));
  // The counter of intermediate code after optimisation: 3 per statement
  // (the return; an expression statement is none), 1 per infix operator
  // (=, + and *).
  dir.write("c.c", "int f(int a) { a = a + 1; return a * 2; }\n");
  r = kcc(dir, {"-dspicc", "c.c", "-fa:c.asm"});
  EXPECT_EQ(r.out, "icodeCounter=6\n");
  EXPECT_EQ(r.exitCode, 128);
}

TEST(Reporting, PositionFollowsIncludesAndLineDirectives) {
  TempDir dir;
  // A macro call over two lines, an include, a spliced line; the line
  // after "#line 7" is line 7.
  dir.write("inc.h", "\n#A\n");
  dir.write("t.c",
            "#line 100 \"renamed.c\"\n#define M(x) x\nint v = M(\n1);\n#include \"inc.h\"\nint w = \\\n  2;\n#B\n"
            "#line 7\n#if __LINE__ == 7\n#C\n#endif\n");
  RunResult r = kcc(dir, {"t.c"});
  EXPECT_EQ(r.out, message("inc.h(2): エラー C.2000: 構文エラーです (A)\n"
                           "renamed.c(106): エラー C.2000: 構文エラーです (B)\n"
                           "renamed.c(8): エラー C.2000: 構文エラーです (C)\n"));
}

// The default assembly file must be gone after an error or fatal message even when the run was
// told to write elsewhere, and must be there after a clean run or a mere warning.
TEST(ExitCleanup, DefaultAssemblyFileGoesAfterErrors) {
  struct Case {
    std::string source;
    std::vector<std::string> options;
    bool kept;
  };
  const Case cases[] = {
      {"int x;\n", {}, true},
      {"#define X 1\n#define X 2\n", {}, true},
      {"#FOO\n", {}, false},
      {"#FOO\n", {"-fa:x.asm"}, false},
      {"#include <none.h>\n", {}, false},
      {"#FOO\n", {"-fp:t.i"}, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("t.c", c.source);
    // An old file is put there first, so its absence afterwards proves that kcc deleted it and did
    // not just fail to create it.
    dir.write("KestrelC_ASM.tmp", "old");
    std::vector<std::string> args = c.options;
    args.push_back("t.c");
    kcc(dir, args);
    EXPECT_EQ(dir.exists("KestrelC_ASM.tmp"), c.kept) << c.source;
    // The one case that names x.asm has an error, so no case may leave that file.
    EXPECT_FALSE(dir.exists("x.asm"));
  }
}

TEST(ExitCleanup, NoPartialPreprocessedOutput) {
  TempDir dir;
  std::string source;
  // About 54 KB of declarations come before the fatal include, so there is plenty of output to be
  // written before the run fails.
  for (int i = 0; i < 5000; ++i) source += "int v" + std::to_string(i) + ";\n";
  source += "#include \"missing.h\"\n";
  dir.write("t.c", source);
  RunResult r = kcc(dir, {"-fp:t.i", "t.c"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_FALSE(dir.exists("t.i")) << "a fatal message leaves no partial output";
  // Errors that are not fatal keep the output.
  dir.write("e.c", "#FOO\nint x;\n");
  r = kcc(dir, {"-fp:e.i", "e.c"});
  EXPECT_EQ(r.exitCode, 130);
  // The rejected directive leaves an empty line, which keeps the later lines at their numbers;
  // line ends are written as CR LF.
  EXPECT_EQ(dir.read("e.i"), "\r\nint x;\r\n");
}

TEST(OutputFiles, UnwritableOrSourceItself) {
  TempDir dir;
  const std::string source = "int x;\n";
  dir.write("t.c", source);
  // Made without -s, so link.c is a hard link: the same file under another name, which comparing
  // paths as text would not reveal.
  testsupport::run("/bin/ln", {dir.file("t.c"), dir.file("link.c")});
  struct Case {
    std::string option;
    std::string shownName;
  };
  // The first four options all lead to the source itself, under different spellings. The last two
  // cannot be written: one directory does not exist, and /dev/full accepts an open but refuses
  // data as if the disk were full. The message repeats the name as it was given.
  const Case cases[] = {
      {"-fp:t.c", "t.c"},
      {"-fp:./t.c", "./t.c"},
      {"-fp:link.c", "link.c"},
      {"-fp:" + dir.file("t.c"), dir.file("t.c")},
      {"-fp:no/such/dir/t.i", "no/such/dir/t.i"},
      {"-fp:/dev/full", "/dev/full"},
  };
  for (const Case& c : cases) {
    RunResult r = kcc(dir, {c.option, "t.c"});
    EXPECT_EQ(r.exitCode, 2) << c.option;
    // The source is open when the output is: the message carries its position.
    EXPECT_EQ(r.out, message("t.c(1): エラー C.1110: ファイル " + c.shownName + " を書き込みモードで開けません\n"))
        << c.option;
    EXPECT_EQ(dir.read("t.c"), source) << "the source survives " << c.option;
  }
}
