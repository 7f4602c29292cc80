// Compile mode: the tokens the parser receives (through the kcc_tokens tool):
// decoded and joined strings, keywords, pragma tokens, no whitespace.
#include <gtest/gtest.h>

#include "tests/kcc/front/e2e_support.h"

using front::message;
using front::tokens;
using testsupport::RunResult;
using testsupport::sjis;
using testsupport::TempDir;

namespace {

// "T kind id text" lines as kcc_tokens prints them, without the final EOF.
std::string tokenLines(const std::string& source, const std::vector<std::string>& options = {},
                       int status = 128, const std::string& messages = "") {
  TempDir dir;
  dir.write("t.c", source);
  std::vector<std::string> args = options;
  // The options go before the file name on the command line.
  args.push_back("t.c");
  RunResult r = tokens(dir, args);
  EXPECT_EQ(r.exitCode, status) << source;
  std::string out = r.out;
  const std::string eof = "T 1 0 \n";
  // The end-of-file token has to be the last line of the output. It is checked once here and cut
  // off, so the expected texts in the tests leave it out.
  EXPECT_GE(out.size(), eof.size());
  EXPECT_EQ(out.substr(out.size() - eof.size()), eof);
  out.resize(out.size() - eof.size());
  // Lines starting with "T " are tokens and the rest are messages. The two are compared
  // separately, so how they interleave is not checked.
  std::string shown, printed;
  size_t i = 0;
  while (i < out.size()) {
    size_t nl = out.find('\n', i);
    std::string line = out.substr(i, nl - i + 1);
    (line.rfind("T ", 0) == 0 ? shown : printed) += line;
    i = nl + 1;
  }
  EXPECT_EQ(printed, message(messages)) << source;
  return shown;
}

}  // namespace

TEST(CompileTokens, KeywordsPunctuatorsAndNumbers) {
  EXPECT_EQ(tokenLines("int far *p = sizeof(x) + 1.5;\n"),
            "T 64 15 int\nT 64 26 far\nT 16 40 *\nT 32 0 p\nT 16 59 =\nT 64 42 sizeof\nT 16 31 (\nT 32 0 x\n"
            "T 16 73 )\nT 16 38 +\nT 128 0 1.5\nT 16 4 ;\n");
  // With -ansi the word far is an ordinary name, kind 32, while _far remains a keyword.
  EXPECT_EQ(tokenLines("far _far\n", {"-ansi"}), "T 32 0 far\nT 64 26 _far\n");
  EXPECT_EQ(tokenLines("#define T int\nT x;\n"), "T 64 15 int\nT 32 0 x\nT 16 4 ;\n");
  // Under -wncs const does not reach the parser at all.
  EXPECT_EQ(tokenLines("const int c;\n", {"-wncs"}), "T 64 15 int\nT 32 0 c\nT 16 4 ;\n");
}

TEST(CompileTokens, StringsAreDecodedAndJoined) {
  // The pieces are joined before the terminator is added, so there is a single \x00 at the very
  // end.
  EXPECT_EQ(tokenLines("\"ab\" \"cd\"\n\"\\x41\\n\"\n"), "T 256 0 abcdA\\x0A\\x00\n") << "also over lines";
  EXPECT_EQ(tokenLines("x = \"a\"\n#if 1\n \"b\" /* c */ \"c\";\n#endif\n"),
            "T 32 0 x\nT 16 59 =\nT 256 0 abc\\x00\nT 16 4 ;\n");
  // In a wide string each of these characters takes two bytes, low byte first, and so does the
  // terminator.
  EXPECT_EQ(tokenLines("L\"a\" \"b\"\n", {}, 129, "t.c(1): 警告 C.5130: ワイド文字列に通常の文字列を連結しました\n"),
            "T 512 0 a\\x00b\\x00\\x00\\x00\n");
  // The second byte of this character is 5C, the code of a backslash. It must be taken as half of
  // a character and not as the start of an escape.
  EXPECT_EQ(tokenLines(sjis("\"表\" L\"表\"\n"), {}, 129, "t.c(1): 警告 C.5120: 通常の文字列にワイド文字列を連結しました\n"),
            "T 256 0 \\x95\\x5C\\x95\\x5C\\x00\n")
      << "every piece is decoded as the first one";
  EXPECT_EQ(tokenLines("'a' L'b'\n"), "T 1024 0 'a'\nT 2048 0 L'b'\n") << "character literals keep their form";
  // After a bad escape the backslash is dropped and the character kept, so the parser still gets a
  // usable string. 71h is the code of "q".
  EXPECT_EQ(tokenLines("\"a\\q\"\n", {}, 130,
                       "t.c(1): エラー C.2380: 文字列リテラルが正しくありません : エスケープシーケンスが不正です（71h）\n"),
            "T 256 0 aq\\x00\n");
  EXPECT_EQ(tokenLines("\"\\x\"\n", {}, 130,
                       "t.c(1): エラー C.2380: 文字列リテラルが正しくありません : \\x の次には 16 進文字が必要です\n"),
            "T 256 0 \\x00\n");
  // A backslash before the line end splices the lines, inside a literal too;
  // the line count goes on.
  EXPECT_EQ(tokenLines("\"a\\\nb\" \"\\q\"\nx\n", {}, 130,
                       "t.c(2): エラー C.2380: 文字列リテラルが正しくありません : エスケープシーケンスが不正です（71h）\n"),
            "T 256 0 abq\\x00\nT 32 0 x\n");
}

TEST(CompileTokens, PragmaTokens) {
  // The asm text keeps both of its leading blanks, whereas the segment operands are joined by a
  // comma with the blank removed.
  EXPECT_EQ(tokenLines("#pragma asm  mov ax,1\n#pragma segment code, _TEXT\n#pragma segment data\nx\n"),
            "T 4096 88   mov ax,1\nT 4096 87 code,_TEXT\nT 4096 87 data\nT 32 0 x\n");
  // The surplus operand is reported, yet the token is still delivered with the operand before it.
  EXPECT_EQ(tokenLines("#pragma segment code 1\n", {}, 130, "t.c(1): エラー C.2000: 構文エラーです (1)\n"),
            "T 4096 87 code\n");
}

TEST(CompileTokens, MessagesMatchPreprocessOnly) {
  // The surplus argument is dropped and the call still expands, here to 1, so the tokens after it
  // are unaffected.
  EXPECT_EQ(tokenLines("#define f(a) a\nf(1,2) y\n", {}, 130,
                       "t.c(2): エラー C.2490: マクロ関数 f の引数の数が違います\n"),
            "T 128 0 1\nT 32 0 y\n");
}
