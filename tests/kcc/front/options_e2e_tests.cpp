// The command line: every way an option can be wrong, the options' effects
// as far as the front end shows them, the keyword list and the source file.
#include <gtest/gtest.h>

#include "tests/kcc/front/e2e_support.h"

using front::kcc;
using front::message;
using front::preprocess;
using testsupport::TempDir;

TEST(Options, BadCommandLines) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;  // UTF-8; printed as Shift-JIS
  };
  // The refused -tab values 0, 256 and 512 all have a low byte of 0; AcceptedForms shows that 257
  // is taken. A number followed by other characters, as in 1x, is refused as a whole, and the
  // message quotes the part after the colon.
  const Case cases[] = {
      {{"-?key"}, "エラー C.1080: ファイル名が指定されていません\n"},
      {{"a.c", "b.c"}, "エラー C.1120: ソース ファイルは１つしか指定できません\n"},
      {{"-fa", "t.c"}, "エラー C.1030: オプションが正しくありません (-fa)\n"},
      {{"-fp:", "t.c"}, "エラー C.1030: オプションが正しくありません (-fp:)\n"},
      {{"-pi", "t.c"}, "エラー C.1030: オプションが正しくありません (-pi)\n"},
      {{"-os:unix", "t.c"}, "エラー C.1030: オプションが正しくありません (-os:unix)\n"},
      {{"-segn:Code:_TEXT", "t.c"}, "エラー C.1030: オプションが正しくありません (-segn:Code:_TEXT)\n"},
      {{"-segc:heap:X", "t.c"}, "エラー C.1030: オプションが正しくありません (-segc:heap:X)\n"},
      {{"/nosuchoption", "t.c"}, "エラー C.1030: オプションが正しくありません (/nosuchoption)\n"},
      {{"-al:0", "t.c"}, "エラー C.1040: オプションに指定された数値が正しくありません (0)\n"},
      {{"-pad:256", "t.c"}, "エラー C.1040: オプションに指定された数値が正しくありません (256)\n"},
      {{"-tab:256", "t.c"}, "エラー C.1040: オプションに指定された数値が正しくありません (256)\n"},
      {{"-tab:512", "t.c"}, "エラー C.1040: オプションに指定された数値が正しくありません (512)\n"},
      {{"-tab:0", "t.c"}, "エラー C.1040: オプションに指定された数値が正しくありません (0)\n"},
      {{"-alignst:5", "t.c"}, "エラー C.1040: オプションに指定された数値が正しくありません (5)\n"},
      {{"-wn:4999", "t.c"}, "エラー C.1040: オプションに指定された数値が正しくありません (4999)\n"},
      {{"-errmax:abc", "t.c"}, "エラー C.1040: オプションに指定された数値が正しくありません (abc)\n"},
      {{"-errmax:99999999999", "t.c"}, "エラー C.1040: オプションに指定された数値が正しくありません (99999999999)\n"},
      {{"-kcp:1x", "t.c"}, "エラー C.1040: オプションに指定された数値が正しくありません (1x)\n"},
      {{"-coli:+", "t.c"}, "エラー C.1040: オプションに指定された数値が正しくありません (+)\n"},
      {{"-d:=1", "t.c"}, "エラー C.1070: オプション /d の引数が正しくありません\n"},
      {{"missing.c"}, "エラー C.1090: ファイル missing.c を開けません\n"},
      {{"sub"}, "エラー C.1090: ファイル sub を開けません\n"},
  };
  TempDir dir;
  dir.write("t.c", "int x;\n");
  // A directory named as the source must give the same message as a file that does not exist.
  testsupport::run("/bin/mkdir", {dir.file("sub")});
  for (const Case& c : cases) {
    testsupport::RunResult r = kcc(dir, c.args);
    std::string shown;
    for (auto& a : c.args) shown += a + " ";
    // The whole output is compared, so a second message after the first one would fail the case
    // too.
    EXPECT_EQ(r.out, message(c.expected)) << shown;
    EXPECT_EQ(r.exitCode, 2) << shown;
  }
}

TEST(Options, AcceptedForms) {
  // Each row is a complete set of options and must run without printing anything. Letter case does
  // not matter in -AL and -os:DOS, / works like -, and -8086:junk and -dbg:anything show options
  // whose text after the colon is not checked.
  const std::vector<std::vector<std::string>> accepted = {
      {"-AL"}, {"/al"}, {"-as:1"}, {"-coli"}, {"-colc:1000"}, {"-os:DOS"}, {"-os:none"}, {"-segn:code:_TEXT"},
      {"-segc:stack:"}, {"-8086:junk"}, {"-186"}, {"-o:0"}, {"-ox"}, {"-wn"}, {"-wn:5140", "-wn:5140"},
      {"-errcon:2147483647"}, {"-ptrdist:2"}, {"-dbg:anything"}, {"-ccc"}, {"-ZH"}, {"-za"}, {"-opt6:0"},
      {"-tab:257"}, {"-fa:out.asm"}, {"-pi:inc/"}, {"-d:X=1=2"},
  };
  TempDir dir;
  dir.write("t.c", "int x;\n");
  for (const auto& args : accepted) {
    std::vector<std::string> full = args;
    full.push_back("t.c");
    testsupport::RunResult r = kcc(dir, full);
    EXPECT_EQ(r.exitCode, 128) << args[0] << ": " << r.out;
    EXPECT_EQ(r.out, "") << args[0];
  }
}

TEST(Options, EffectsOnPredefinedMacros) {
  // Each predefined macro that exists leaves its word in the output. The last line shows what
  // became of const, of two names the options may define, and of the version macro.
  const std::string probe =
      "#ifdef _FAR_DATA\nFD\n#endif\n#ifdef _FAR_CODE\nFC\n#endif\n#ifdef _FP_EMUL\nEMUL\n#endif\n"
      "#ifdef _OS_DOS\nDOS\n#endif\n#ifdef _OS_NONE\nNONE\n#endif\n#ifdef _ANSI_ONLY\nANSI\n#endif\n"
      "const X Y _KC_VERSION\n";
  struct Case {
    std::vector<std::string> options;
    std::string expectedWords;
  };
  // The blanks count. With -wncs const vanishes and its line starts with the blank that followed
  // it, hence two blanks after DOS. -d:X=1=2 splits at the first =, so X is 1=2, and -d:Y defines
  // Y as empty, which leaves two blanks before the version.
  const Case cases[] = {
      {{}, "DOS const X Y \"1.01\""},
      {{"-al"}, "FD FC DOS const X Y \"1.01\""},
      {{"-ac", "-am"}, "FC DOS const X Y \"1.01\""},  // the last model wins
      {{"-emul", "-os:none"}, "EMUL NONE const X Y \"1.01\""},
      {{"-ansi"}, "DOS ANSI const X Y \"1.01\""},
      {{"-wncs"}, "DOS  X Y \"1.01\""},
      {{"-d:X=1=2", "-d:Y"}, "DOS const 1=2  \"1.01\""},
      {{"-d:_KC_VERSION=2"}, "DOS const X Y \"1.01\""},  // the predefined macro comes after
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string out = preprocess(dir, probe, c.options);
    // Collapse the blank lines of the skipped groups.
    std::string collapsed;
    size_t i = 0;
    while (i < out.size()) {
      size_t nl = out.find('\n', i);
      // If no line feed is left, nl is npos and the length nl - i is larger than the rest; substr
      // cuts it at the end of the string. The next step then sets i to the size, which ends the
      // loop.
      std::string line = out.substr(i, nl - i);
      if (!line.empty()) collapsed += (collapsed.empty() ? "" : " ") + line;
      i = nl == std::string::npos ? out.size() : nl + 1;
    }
    EXPECT_EQ(collapsed, c.expectedWords) << (c.options.empty() ? "" : c.options[0]);
  }
}

TEST(Options, KeywordList) {
  TempDir dir;
  const std::string all =
      "\n_Bool _Static_assert __cdecl __fastcall __inline __restrict _cdecl _far _fastcall _near _pascal _stdcall "
      "_syscall auto break case char const continue default do double else enum extern far float for goto if inline int long near pascal register "
      "restrict return short signed sizeof static stdcall struct switch syscall typedef union unsigned void "
      "volatile while\n";
  // The source name belongs to no existing file: the list must be printed and the run end with 0
  // before any source is opened.
  testsupport::RunResult r = kcc(dir, {"-?key", "never_opened.c"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, all);
  // With -ansi the words far, near, pascal, stdcall and syscall leave the list, while their
  // spellings with an underscore stay.
  r = kcc(dir, {"-ansi", "-?key", "never_opened.c"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "\n_Bool _Static_assert __cdecl __fastcall __inline __restrict _cdecl _far _fastcall _near _pascal "
            "_stdcall _syscall auto break case char const continue default do double else enum extern float for goto if inline int long register restrict "
            "return short signed sizeof static struct switch typedef union unsigned void volatile while\n");
}

TEST(Options, SlashArgumentThatNamesAFileIsTheSource) {
  TempDir dir;
  dir.write("t.c", "int x;\n");
  // On this platform the full path begins with a slash and so looks like an option. It matches
  // none, and since a file of that name exists it is taken as the source.
  testsupport::RunResult r = kcc(dir, {"-fp:out.i", dir.file("t.c")});
  EXPECT_EQ(r.exitCode, 128) << r.out;
  EXPECT_EQ(dir.read("out.i"), "int x;\r\n");
  // A valid option stays an option even when a file of that name exists.
  r = kcc(dir, {"/al", "t.c"});
  EXPECT_EQ(r.exitCode, 128) << r.out;
}

TEST(Options, PragmaOptionCannotChooseOutputFiles) {
  TempDir dir;
  std::string out = preprocess(dir, "#pragma option -d:A=1 /d:B=2\nA B\n");
  EXPECT_EQ(out, "\n1 2\n");
  dir.write("p.c", "#pragma option -fa:evil.asm\nint x;\n");
  testsupport::RunResult r = kcc(dir, {"p.c"});
  EXPECT_EQ(r.out, message("p.c(1): エラー C.1030: オプションが正しくありません (-fa:evil.asm)\n"));
  EXPECT_EQ(r.exitCode, 2);
  dir.write("q.c", "#pragma option -fp:evil.i\n");
  r = kcc(dir, {"q.c"});
  EXPECT_EQ(r.exitCode, 2);
  // Both names are checked after both runs in the same directory: neither the assembler output
  // asked for by p.c nor the preprocessor output asked for by q.c may have been created.
  EXPECT_FALSE(dir.exists("evil.i"));
  EXPECT_FALSE(dir.exists("evil.asm"));
}
