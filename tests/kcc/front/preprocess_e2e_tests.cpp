// Preprocess-only mode (-fp) end to end: the output file's exact bytes, the
// messages and the exit status, for macros, conditionals, includes, #line,
// pragmas, character folding, trigraphs and comments.
#include <gtest/gtest.h>

#include <map>

#include "tests/kcc/front/e2e_support.h"

using front::crlf;
using front::kcc;
using front::message;
using front::preprocess;
using testsupport::RunResult;
using testsupport::sjis;
using testsupport::TempDir;

namespace {

// Runs the compiler with -fp on small sources and compares the bytes of the output file, the
// printed text and the exit status. Most of the tests are tables of PpCase rows passed to check(),
// which builds a fresh directory for each row; the later ones call the compiler themselves because
// they need two runs, raw bytes or a timeout. The status is 128 for a run without messages, 129
// after warnings, 130 after errors, and 2 when the compiler gives up, in which case no output file
// may be left. Throughout, the output keeps the line count of the source, so directives and
// skipped text appear as empty lines.
struct PpCase {
  const char* name;
  std::string source;              // t.c (UTF-8 here; written as Shift-JIS when sjisSource)
  std::string expected;            // the output with LF line ends
  std::vector<std::string> options = {};
  // A name that ends in a slash is created as a directory. The map hands out its names in sorted
  // order, so "inc/" comes before "inc/b.h" and the directory exists when the file is written.
  std::map<std::string, std::string> files = {};  // further files
  int status = 128;
  std::string messages = "";       // UTF-8
  // Converts both the source and the expected output. It must be set for rows with Japanese text,
  // because otherwise their UTF-8 bytes would be written to t.c as they stand.
  bool sjisSource = false;
};

// Carries out one row: writes the files, runs the compiler with -fp:t.i, the row's options and
// t.c, and compares the results. Checks report the row's name, which tells rows of a table apart.
void check(const PpCase& c) {
  TempDir dir;
  for (auto& [name, text] : c.files) {
    if (name.back() == '/') {
      testsupport::run("/bin/mkdir", {"-p", dir.file(name)});
    } else {
      dir.write(name, text);
    }
  }
  std::string source = c.sjisSource ? sjis(c.source) : c.source;
  dir.write("t.c", source);
  std::vector<std::string> args = {"-fp:t.i"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  args.push_back("t.c");
  RunResult r = kcc(dir, args);
  EXPECT_EQ(r.exitCode, c.status) << c.name;
  EXPECT_EQ(r.out, message(c.messages)) << c.name;
  // After giving up there must be no t.i at all, not even a partial one, so there is nothing more
  // to compare.
  if (c.status == 2) {
    EXPECT_FALSE(dir.exists("t.i")) << c.name;
    return;
  }
  // A failed ASSERT returns from check() alone; the remaining rows of the table still run.
  ASSERT_TRUE(dir.exists("t.i")) << c.name;
  std::string expected = c.sjisSource ? sjis(c.expected) : c.expected;
  // The expected text is written with LF for readability, while the compiler ends its output lines
  // with CR LF.
  EXPECT_EQ(dir.read("t.i"), crlf(expected)) << c.name;
}

}  // namespace

TEST(Preprocess, Macros) {
  const PpCase cases[] = {
      {"object and function-like", "#define N 10\n#define SQ(x) ((x)*(x))\nN SQ(N+1) SQ( a )\n",
       "\n\n10 ((10+1)*(10+1)) ((a)*(a))\n"},
      {"stringize", "#define S(x) #x\nS(  a  \"b\\n\" 'c'  ) S() S(\\)\n", "\n\"a \\\"b\\\\n\\\" 'c'\" \"\" \"\\\\\"\n"},
      // Backslashes are escaped inside literals only: \n outside stays an
      // escape of the new literal.
      {"stringize outside literals", "#define S(x) #x\nS(: @\\n) S('\\\\' \\n\"\\\\\")\n",
       "\n\": @\\n\" \"'\\\\\\\\' \\n\\\"\\\\\\\\\\\"\"\n"},
      {"paste", "#define C(a,b) a##b\n#define C2(a,b) a ## b\nC(x,1) C2(x,1) C(,y) C(x,) C(C,(1,2))\n",
       "\n\nx1 x1 y x C(1,2)\n"},
      {"paste with blanks and comments around ##", "#define C(a,b) a /* c */ ##  b\n#define V x ## 1\nC(p,q) V C(,) C(-,=)\n",
       "\n\npq x1  -=\n"},
      {"recursion is blocked", "#define foo foo+1\n#define a b\n#define b a\nfoo a b\n", "\n\n\nfoo+1 a b\n"},
      {"empty parameter list", "#define f() 1\n#define g 2\nf() f () g()\n", "\n\n1 1 2()\n"},
      {"arguments are expanded first", "#define MAX(a,b) ((a)>(b)?(a):(b))\nMAX(x, MAX(y,z))\n",
       "\n((x)>(((y)>(z)?(y):(z)))?(x):(((y)>(z)?(y):(z))))\n"},
      {"substitution keeps tokens apart", "#define SUB(a,b) a-b\n#define ID(x) x\n#define E\nSUB(x,-1) -ID(-1) -E-\n",
       "\n\n\nx- -1 - -1 - -\n"},
      {"arguments over lines", "#define ADD(a,b) a+b\nADD(int\nx, 2\n)\nend\n", "\nint x+2\n\n\nend\n"},
      {"apply a macro name", "#define APPLY(m,v) m(v)\n#define NEG(v) -v\nAPPLY(NEG, 3)\n", "\n\n-3\n"},
      {"self-applied", "#define ID(x) x\nID(ID)(3) ID(ID(4))\n", "\nID(3) 4\n"},
      {"names blocked in an argument stay blocked", "#define foo foo+1\n#define ID(x) x\nID(foo) ID(ID(foo))\n",
       "\n\nfoo+1 foo+1\n"},
      {"continued lines", "#define M(a) do { \\\n  f(a); \\\n} while (0)\nM(1);\nint x = 1 + \\\n  2;\n",
       "\n\n\ndo { f(1); } while (0);\nint x = 1 +   2;\n\n"},
      // "# ## #" pastes the two '#' into one "##".
      {"hash in object-like macro", "#define HASH #\n#define HH # ## #\nHASH HH\n", "\n\n# ##\n"},
      {"redefinition and undef", "#define X 1\n#define X 2\n#undef X\n#undef X\nX\n", "\n\n\n\nX\n", {}, {}, 129,
       "t.c(2): 警告 C.5140: マクロ X が異なる値に再定義されました\n"},
      {"argument count", "#define f(a,b) a\nf(1) f\n", "\n1 f\n", {}, {}, 130,
       "t.c(2): エラー C.2490: マクロ関数 f の引数の数が違います\n"},
      {"a name without arguments is no call", "#define f(a) [a]\n#define g f\nf; g\n(1) f /* c */\n(2) f\n",
       "\n\nf; [1] [2] f\n\n\n"},
      {"stringize needs a parameter", "#define f(a) #b a\nf(1)\n", "\n#b 1\n", {}, {}, 130,
       "t.c(1): エラー C.2400: 文字列化演算子 # の後にマクロ仮引数がありません\n"},
      {"bad definitions", "#define 1x\n#define f(a,1) a\n#undef 2\nx\n", "\n\n\nx\n", {}, {}, 130,
       "t.c(1): エラー C.2000: 構文エラーです (1x)\nt.c(2): エラー C.2000: 構文エラーです (1)\n"
       "t.c(3): エラー C.2000: 構文エラーです (2)\n"},
      {"end of file inside arguments", "#define f(a) a\nf(1,\nx\n", "\nf\n\n", {}, {}, 130,
       "t.c(3): エラー C.2000: 構文エラーです ((EOF))\n"},
  };
  for (const PpCase& c : cases) check(c);
}

TEST(Preprocess, C99Forms) {
  const PpCase cases[] = {
      // A left-out variable argument is empty, like an empty one; commas
      // inside it stay.
      {"variadic macros", "#define F(a, ...) a [__VA_ARGS__] #__VA_ARGS__\nF(1) F(1,) F(1, 2, (3, 4))\n",
       "\n1 [] \"\" 1 [] \"\" 1 [2, (3, 4)] \"2, (3, 4)\"\n"},
      {"comma before an empty variable argument and a named one",
       "#define G(f, ...) f(x , ## __VA_ARGS__)\n#define N(a...) {a}\nG(g) G(g, y) N() N(1,2)\n",
       "\n\ng(x ) g(x ,y) {} {1,2}\n"},
      {"empty arguments", "#define T(a, b) [a|b]\n#define C(a, b) a##b\nT(,) T(1,) C(, x) C(,)|\n", "\n\n[|] [1|] x |\n"},
      // "p+" and "e+" belong to the number: the p after them is no name.
      {"binary exponents in numbers", "#define p 9\n#define ID(x) x\nID(0x1p+p) 1e+p 0x1P-p\n", "\n\n0x1p+p 1e+p 0x1P-p\n"},
      {"version macro", "__STDC_VERSION__\n", "199901L\n"},
      {"no version macro in C89", "__STDC_VERSION__\n", "__STDC_VERSION__\n", {"-ansi"}},
      // Pragmas for the parser are written as operators; the others are
      // carried out. The line count stays.
      {"pragma operator passes pragmas through",
       "#define DO(x) _Pragma(#x) [x]\n_Pragma(\"asm nop\") a DO(asm mov)\n_Pragma(\n\"segment s,c\"\n) x\n",
       "\n_Pragma(\"asm nop\") a _Pragma(\"asm mov\") [asm mov]\n_Pragma(\"segment s,c\") x\n\n\n"},
      {"pragma operator with an open string", "#define P _Pragma(\"once\nP\nx\n", "\nx\n\n", {}, {}, 130,
       "t.c(1): エラー C.2030: 文字列内に改行があります\nt.c(3): エラー C.2000: 構文エラーです (x)\n"},
      {"pragma once", "#include \"o.h\"\n#include \"sub/../o.h\"\n#include \"p.h\"\n#include \"p.h\"\nend\n",
       "\n\nO\n\n\n P\n\nend\n", {}, {{"o.h", "#pragma once\nO\n"}, {"sub/", ""}, {"p.h", "_Pragma(\"once\") P\n"}}},
      {"push and pop macros",
       "#define X 1\n#pragma push_macro(\"X\")\n#undef X\nX\n#pragma push_macro(\"X\")\n#define X 2\nX\n"
       "#pragma pop_macro(\"X\")\nX\n#pragma pop_macro(\"X\")\nX\n#pragma pop_macro(\"X\")\nX\n",
       "\n\n\nX\n\n\n2\n\nX\n\n1\n\n1\n"},
      // A character written as a universal name is the Shift-JIS one.
      {"universal names in identifiers", "#define あ 1\n\\u3042 \\u30a2x \"\\u3042\"\n", "\n1 アx \"\\u3042\"\n", {}, {}, 128, "", true},
  };
  for (const PpCase& c : cases) check(c);
}

TEST(Preprocess, BuiltinMacros) {
  const PpCase cases[] = {
      {"line and file", "__LINE__ __FILE__\n\n__LINE__\n", "1 \"t.c\"\n\n3\n"},
      {"date and time", "__DATE__ __TIME__ _KC_VERSION\n", "\"Jan  1 2026\" \"00:00:00\" \"1.01\"\n"},
      {"line directive", "#line 100\n__LINE__\n#line 7 \"a\\\\b.c\"\n__LINE__ __FILE__\n",
       "\n100\n\n7 \"a\\\\b.c\"\n"},
      {"file name with a trail byte 5C", "#line 1 \"表\\\\x.c\"\n__FILE__\n", "\n\"表\\\\x.c\"\n", {}, {}, 128, "", true},
      {"line survives include return", "#line 50 \"n.c\"\n#include \"h.h\"\n__LINE__ __FILE__\n",
       "\n\n1 \"h.h\"\n51 \"n.c\"\n", {}, {{"h.h", "__LINE__ __FILE__\n"}}},
      {"error and warning counts", "#define X 1\n#define X 2\n__ERROR_NUMBER__ __WARNING_NUMBER__\n", "\n\n0 1\n",
       {}, {}, 129, "t.c(2): 警告 C.5140: マクロ X が異なる値に再定義されました\n"},
      // Lines beyond the largest number wrap around instead of overflowing.
      {"line numbers wrap", "#line 2147483647\n__LINE__\n__LINE__\n", "\n2147483647\n-2147483648\n"},
      {"line directive from macros", "#define N 50\n#define F \"f.c\"\n#line N F\n__LINE__ __FILE__\n", "\n\n\n50 \"f.c\"\n"},
      {"undef a built-in", "#undef __LINE__\n__LINE__\n", "\n__LINE__\n"},
      {"bad line directives", "#line x\n#line 5 6\nend\n", "\n\nend\n", {}, {}, 130,
       "t.c(1): エラー C.2340: 「x」の代わりに整数が必要です\nt.c(2): エラー C.2340: 「6」の代わりに文字列が必要です\n"},
  };
  for (const PpCase& c : cases) check(c);
}

TEST(Preprocess, Conditionals) {
  const PpCase cases[] = {
      {"groups and nesting",
       "#if 0\nskip 'unterminated\n#if 1\nnested\n#else\n#endif\n#elif 1\nsecond\n#else\nthird\n#endif\n"
       "#ifndef UNDEF\nok\n#endif\n#ifdef UNDEF\nno\n#elif defined(UNDEF) || 2 > 1\nyes\n#endif\n",
       "\n\n\n\n\n\n\nsecond\n\n\n\n\nok\n\n\n\n\nyes\n\n"},
      {"true expressions", "#if (1)\na\n#endif\n#if 16\nb\n#endif\n#if 'A' == 65 && -1 < 0\nc\n#endif\n",
       "\na\n\n\nb\n\n\nc\n\n"},
      // Each line is true; a false one would leave out its letter.
      {"constants, names and unsigned arithmetic",
       "#define F(x) x\n#define E\n"
       "#if 0x10 == 16 && 010 == 8 && 0XfFl == 255 && 7u == 7UL && '\\n' == 10 && L'a' == 97\na\n#endif\n"
       "#if UNDEFINED == 0 && !F && !int && (E 1) && !defined F2 && defined F\nb\n#endif\n"
       "#if 0xFFFFFFFF > 0 && -1 > 0u && 4294967295 != -1 && (0 ? 1u : -1) > 0 && -1 >> 63 == -1\nc\n#endif\n"
       "#if 0x8000000000000000 >> 63 == 1 && 9223372036854775807 + 1 < 0 && 2147483647 + 1 > 0\nd\n#endif\n",
       "\n\n\na\n\n\nb\n\n\nc\n\n\nd\n\n"},
      // The C89 dialect computes in long and unsigned long.
      {"32-bit arithmetic of the C89 dialect",
       "#if 0xFFFFFFFF > 0 && -1 > 0u && 4294967295 == -1 && (0 ? 1u : -1) > 0 && -1 >> 31 == -1\nc\n#endif\n"
       "#if 0x80000000 >> 31 == 1 && 2147483647 + 1 < 0 && 0x7FFFFFFF + 1 > 0 == 0\nd\n#endif\n",
       "\nc\n\n\nd\n\n", {"-ansi"}},
      {"an elif after a taken group is not evaluated", "#if 1\na\n#elif 1 +\nb\n#elif F(x)\n#else\n#endif\n",
       "\na\n\n\n\n\n\n"},
      {"errors in conditions", "#if 0x\n#endif\n#if 09\n#endif\n#if (1\n#endif\n#if 1 2\n#endif\n"
       "#if 99999999999999999999\n#endif\n#if 1.5\n#endif\n#if \"s\"\n#endif\n#if UNDEFINED(1)\n#endif\n",
       "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n", {}, {}, 130,
       "t.c(1): エラー C.2010: 数値が正しくありません (0x)\nt.c(3): エラー C.2010: 数値が正しくありません (09)\n"
       "t.c(5): エラー C.2340: 「(改行文字)」の代わりに「)」が必要です\nt.c(7): エラー C.2000: 構文エラーです (2)\n"
       "t.c(9): エラー C.2020: 数値が大きすぎます (99999999999999999999)\nt.c(11): エラー C.2010: 数値が正しくありません (1.5)\n"
       "t.c(13): エラー C.2000: 構文エラーです (\"s\")\nt.c(15): エラー C.2000: 構文エラーです (()\n"},
      {"stray directives", "#elif 1\n#endif\n#else\n#else\n#endif\n#endif\n#if 1\n#else\n#elif 1\n#endif\n",
       "\n\n\n\n\n\n\n\n\n\n", {}, {}, 130,
       "t.c(1): エラー C.2410: #elif に対応する #if/#ifdef/#ifndef がありません\n"
       "t.c(3): エラー C.2420: #else に対応する #if/#ifdef/#ifndef がありません\n"
       "t.c(4): エラー C.2450: #else が重複しています\n"
       "t.c(6): エラー C.2430: #endif に対応する #if/#ifdef/#ifndef がありません\n"
       "t.c(9): エラー C.2440: #else の後に #elif があります\n"},
      {"extra tokens", "#ifdef X junk\n#endif junk more\n", "\n\n", {}, {}, 130,
       "t.c(1): エラー C.2000: 構文エラーです (junk)\nt.c(2): エラー C.2000: 構文エラーです (junk)\n"},
      {"unterminated", "#ifdef X\n#if 1\nin\n", "\n\n\n", {}, {}, 130,
       "t.c(3): エラー C.2470: t.c(1) から始まる #ifdef ブロックの中でファイルが終了しました\n"},
      {"unterminated taken group", "#if 1\nin\n", "\nin\n", {}, {}, 130,
       "t.c(2): エラー C.2470: t.c(1) から始まる #if ブロックの中でファイルが終了しました\n"},
      {"division by zero where the value counts",
       "#if 1/0\n#endif\n#if 5 % (2-2)\n#endif\n#if 0 && 1/0\n#endif\n#if 1 || 1%0\n#endif\n"
       "#if 1 ? 2 : 1/0\n#endif\n#if 0 ? 1/0 : 3\n#endif\n#if 0 ? 1 : 1/0\n#endif\n",
       "\n\n\n\n\n\n\n\n\n\n\n\n\n\n", {}, {}, 129,
       "t.c(1): 警告 C.5270: 0 で除算しました\nt.c(3): 警告 C.5270: 0 で除算しました\n"
       "t.c(13): 警告 C.5270: 0 で除算しました\n"},
      {"unknown directive", "#foo bar\n#\n# 12\nx\n", "\n\n\nx\n", {}, {}, 130,
       "t.c(1): エラー C.2000: 構文エラーです (foo)\nt.c(3): エラー C.2000: 構文エラーです (12)\n"},
  };
  for (const PpCase& c : cases) check(c);
}

TEST(Preprocess, Includes) {
  // The line end of an #include is written before the text of the file, so the file starts on a
  // line of its own. In "relative to the including file" sub/x.h must get the y.h beside it, and
  // the other y.h contains "wrong" to give a mistake away. In "include guard" each #include gives
  // its own line end plus the four of g.h, so ten empty lines stand before the 1, although the
  // second pass skips the body.
  const PpCase cases[] = {
      {"quoted and angle", "#include \"a.h\"\n#include <b.h>\nmain\n", "\nA\n\nB\nmain\n", {"-pi:inc/"},
       {{"a.h", "A\n"}, {"inc/", ""}, {"inc/b.h", "B\n"}}},
      {"quoted falls back to the include path", "#include \"b.h\"\n", "\nB\n", {"-pi:none/", "-pi:inc/"},
       {{"inc/", ""}, {"inc/b.h", "B\n"}}},
      {"relative to the including file", "#include \"sub/x.h\"\n", "\n\nY\n", {},
       {{"sub/", ""}, {"sub/x.h", "#include \"y.h\"\n"}, {"sub/y.h", "Y\n"}, {"y.h", "wrong\n"}}},
      {"angle names are not looked up beside the file", "#include <a.h>\n", "", {}, {{"a.h", "A\n"}}, 2,
       "t.c(1): エラー C.1130: インクルード ファイル a.h が見つかりません\n"},
      {"file without a final line end", "#include \"a.h\"\n#define Z 1\nZ\n", "\nA\n1\n", {}, {{"a.h", "A"}}},
      // The including file goes on on a new line: a pragma passed through
      // must begin its line.
      {"pragma or code after a file without a final line end", "#include \"a.h\"\n#pragma asm nop\n#include \"a.h\"\nx\n",
       "\nA\n#pragma asm nop\n\nA\nx\n", {}, {{"a.h", "A"}}},
      {"a directory cannot be opened", "#include \"d.h\"\n", "", {}, {{"d.h/", ""}}, 2,
       "t.c(1): エラー C.1140: インクルード ファイル d.h を開けません\n"},
      {"bad forms", "#include x.h\n#include \"a.h\nok\n", "\n\nok\n", {}, {}, 130,
       "t.c(1): エラー C.2460: #include 文に \" \" または < > で囲まれたパラメータがありません\n"
       "t.c(2): エラー C.2000: 構文エラーです ((改行記号))\n"},
      {"nesting limit", "#include \"self.h\"\n", "", {"-errd"}, {{"self.h", "#include \"self.h\"\n"}}, 2,
       "self.h(1): エラー C.1150: #include の入れ子が 200 段階を超えました\n\t#include が循環している可能性があります\n"},
      {"names from macros", "#define H \"a.h\"\n#define AB <b.h>\n#include H\n#include AB\n#define E\n#include E\n",
       "\n\n\nA\n\nB\n\n\n", {"-pi:inc/"}, {{"a.h", "A\n"}, {"inc/", ""}, {"inc/b.h", "B\n"}}, 130,
       "t.c(6): エラー C.2460: #include 文に \" \" または < > で囲まれたパラメータがありません\n"},
      {"include guard", "#include \"g.h\"\n#include \"g.h\"\nG\n", "\n\n\n\n\n\n\n\n\n\n1\n", {},
       {{"g.h", "#ifndef G_H\n#define G_H\n#define G 1\n#endif\n"}}},
  };
  for (const PpCase& c : cases) check(c);
}

TEST(Preprocess, CharactersCommentsAndLiterals) {
  const PpCase cases[] = {
      {"trigraphs", "?\?=define X 1\nX ?\?( ?\?) ?\?! \"?\?=\"\n", "\n1 [ ] | \"?\?=\"\n"},
      {"full-width folding", "ｉｎｔ　ｘ＝１；\n\"ａ\" 'Ｂ'\n", "int x=1;\n\"ａ\" 'Ｂ'\n", {}, {}, 128, "", true},
      {"half-width kana", "ｶﾞｲｺｸ \"ｶﾞ\"\n", "ガイコク \"ｶﾞ\"\n", {}, {}, 128, "", true},
      {"trail byte 5C in literals", "#define S(x) #x\n\"表\" S(\"表\")\n", "\n\"表\" \"\\\"表\\\"\"\n", {}, {}, 128, "",
       true},
      {"comments dropped", "a/**/b // c\n/* multi\nline */x\n", "a b  \n x\n\n"},
      {"comments kept", "a/**/b // c\n/* multi\nline */x\n", "a/**/b // c\n/* multi\nline */x\n", {"-kcp"}},
      // Two '/' written together would read back as a comment.
      {"line comments off", "a//b\n", "a/ /b\n", {"-ansicom"}},
      {"nested comments", "/* a /* b */ c */x\n", " x\n", {"-cn"}},
      // Spliced lines come out joined; their line ends follow the next line
      // end, so that the output keeps the source's line count.
      {"line splices", "char *s = \"a\\\nb\"; /* x \\\n y */ int\\\nz = __LINE__;\n__LINE__\n",
       "char *s = \"ab\";   intz = 4;\n\n\n\n5\n"},
      {"line splices with comments kept", "char *s = \"a\\\r\nb\"; /* x \\\n y */ // z \\\n z\nw\n",
       "char *s = \"ab\"; /* x  y */ // z  z\n\n\n\nw\n", {"-kcp"}},
      {"literals keep their form", "s = \"a\\n\" \"b\" L\"w\" 'c' L'd';\n", "s = \"a\\n\" \"b\" L\"w\" 'c' L'd';\n"},
      // A backslash that is no splice must not become one in the output.
      {"stray backslashes", "a \\\r\r\nb\n\\\n\\", "a \\ \nb\n\\ \n"},
      {"backslash ending a kept comment", "// x \\\r\r\ny\n", "// x \\\r \ny\n", {"-kcp"}},
      // A carriage return alone is whitespace that writes nothing.
      {"lone carriage returns", "a\rb +\r+ c\r\r\n", "a b + + c\n"},
      {"pasted neighbours get a blank", "#define P +\n#define E\n+P -E- a E b x/**/y\n", "\n\n+ + - - a  b x y\n"},
      {"pragmas", "#pragma asm  mov ax, 1 ; c\n#pragma segment code , _TEXT\n#pragma pack(1)\n#pragma echo x %d\nend\n",
       "#pragma asm  mov ax, 1 ; c\n#pragma segment code , _TEXT\n\n\nend\n", {}, {}, 128, "x %d\n"},
      {"pragma with a comment open to the end of the file", "#pragma asm /*\n", "#pragma asm /*\n", {}, {}, 130,
       "t.c(2): エラー C.2070: コメント /* ... */ の途中でファイルが終了しました\n"},
      {"spliced pragma with a comment open to the end of the file", "#pragma segme\\\nnt/*\n", "#pragma segment/*\n\n",
       {}, {}, 130, "t.c(3): エラー C.2070: コメント /* ... */ の途中でファイルが終了しました\n"},
      {"pragma line with a comment over lines", "#pragma asm mov /* a\nb */ ax\nx\n", "#pragma asm mov /* a\nb */ ax\nx\n"},
  };
  for (const PpCase& c : cases) check(c);
}

TEST(Preprocess, CrLfAndLfGiveTheSameOutput) {
  const std::string lf =
      "#define A(x) x  /* c */\n#if 1\nA(1) \"s\" // c\n#else\nno\n#endif\n/* a\nb */ end\n";
  std::string crlfSource = crlf(lf);
  // Separate directories, so that both t.i files still exist when their bytes are compared.
  TempDir one, two;
  std::string a = preprocess(one, lf);
  std::string b = preprocess(two, crlfSource);
  EXPECT_EQ(a, b);
  EXPECT_EQ(one.read("t.i"), two.read("t.i"));
  EXPECT_EQ(a, "\n\n1 \"s\"  \n\n\n\n  end\n\n");
}

// UTF-8 text: "い" is E3 81 84 and "あ" E3 81 82; their last bytes read as
// Shift-JIS lead bytes that take the next byte (a quote, a backslash, the
// end of a comment) with them.
TEST(Preprocess, Utf8SourcesWithTheOptionAndAPointerWithout) {
  TempDir dir;
  const std::string source =
      "char *s = \"\xE3\x81\x84\";\nchar *t = \"\xE3\x81\x82\\n\"; /* \xE3\x81\x82*/\nint x;\n";
  dir.write("t.c", source);
  RunResult r = kcc(dir, {"-utf8", "-fa:t.asm", "t.c"});
  EXPECT_EQ(r.exitCode, 128) << testsupport::fromSjis(r.out);
  // With the option the bytes of the literals pass through unchanged, and the comment ends where
  // it should and becomes one blank.
  EXPECT_EQ(preprocess(dir, source, {"-utf8"}), "char *s = \"\xE3\x81\x84\";\nchar *t = \"\xE3\x81\x82\\n\";  \nint x;\n");
  // Read as Shift-JIS, E3 takes 81 along and then 84 takes the closing quote, so the literal runs
  // to the end of its line. The hint about -utf8 has to come before the error that this causes.
  r = kcc(dir, {"-fa:t.asm", "t.c"});
  EXPECT_EQ(r.exitCode, 130);
  EXPECT_EQ(r.out.substr(0, r.out.find("t.c(2)")),
            message("t.c(1): 確認 C.8060: バイト 84h をシフト JIS の 1 バイト目として読んだので、その次の \" は文字を閉じて"
                    "いません (UTF-8 のソースには -utf8)\nt.c(1): エラー C.2030: 文字列内に改行があります\n"));
}

TEST(Preprocess, PragmaEchoWritesToStandardOutput) {
  TempDir dir;
  dir.write("t.c", "#define W world\n#pragma echo  hello %d W /* c */\n#pragma echo\n");
  RunResult r = kcc(dir, {"-fp:t.i", "t.c"});
  EXPECT_EQ(r.exitCode, 128);
  // Macros are expanded in the echoed text, but %d is printed as it stands and not used as a
  // format. The blanks before the text are dropped, the comment is kept, and an echo without text
  // prints an empty line.
  EXPECT_EQ(r.out, "hello %d world /* c */\n\n");
  r = kcc(dir, {"t.c"});
  EXPECT_EQ(r.out, "hello %d world /* c */\n\n") << "also in compile mode";
}

TEST(Preprocess, LineFeedTakenByALeadByteIsWrittenAsItIs) {
  // A lead byte takes the next byte along, a line feed too; writing a CR
  // before that line feed would make the CR the trail byte and let the line
  // feed end the literal.
  TempDir dir;
  // EC and 95 are Shift-JIS lead bytes, each followed directly by a line feed inside a literal.
  dir.write("t.c", "\"\xEC\n\" '\x95\n' x\n");
  RunResult r = kcc(dir, {"-fp:t.i", "t.c"});
  EXPECT_EQ(r.exitCode, 128) << r.out;
  // Just the line feed after x is a real line end and gets a CR; the two inside the literals stay
  // bare.
  EXPECT_EQ(dir.read("t.i"), "\"\xEC\n\" '\x95\n' x\r\n");
}

TEST(Preprocess, OutputFileCannotBeIncluded) {
  // Including the -fp output must never read what is being written (it would
  // grow without end once the output has been flushed; the text before the
  // #include is larger than the output buffer): the output is written under
  // a temporary name, so t.i does not exist yet.
  TempDir dir;
  dir.write("t.c", std::string(100000, 'x') + "\n#include \"t.i\"\n");
  testsupport::RunOptions options;
  // If the compiler did read its own output, the run might never end; the limit turns that into a
  // failed check instead of a hanging test.
  options.timeoutSeconds = 5;
  RunResult r = kcc(dir, {"-fp:t.i", "t.c"}, options);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, message("t.c(2): エラー C.1130: インクルード ファイル t.i が見つかりません\n"));
  // The listing also proves that the temporary file is removed when the run is given up, not just
  // that t.i was never created.
  EXPECT_EQ(dir.list(), std::vector<std::string>{"t.c"}) << "no partial output is left";
}
