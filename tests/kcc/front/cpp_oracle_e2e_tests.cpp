// Preprocessing cross-checked against gcc's preprocessor: for sources in
// standard C (C89), the token sequences of `kcc -fp` and `cpp -P` must be the
// same (whitespace aside), and kcc must report nothing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kcc/framework/buffered_text_stream.h"
#include "kcc/lex/source_reader.h"
#include "tests/kcc/front/e2e_support.h"

using testsupport::RunResult;
using testsupport::TempDir;

namespace {

std::vector<std::string> tokensOf(const std::string& text) {
  kcc::BufferedTextStream in(text.data(), text.size());
  kcc::SourceReader reader(in);
  std::vector<std::string> out;
  kcc::Token t;
  while (true) {
    reader.nextToken(t);
    if (t.kind == kcc::kEndOfFile) break;
    if (t.kind & (kcc::kWhitespace | kcc::kLineEnd)) continue;
    out.push_back((t.kind == kcc::kWideString ? "L" : "") + t.text.str());
  }
  return out;
}

std::string joined(const std::vector<std::string>& tokens) {
  std::string s;
  for (const std::string& t : tokens) s += (s.empty() ? "" : " ") + t;
  return s;
}

}  // namespace

TEST(CppOracle, MacroExpansionMatchesGcc) {
  if (std::system("cpp --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no cpp";
  const std::string cases[] = {
      // The macro examples of the C standard (## written without blanks).
      "#define x 3\n#define f(a) f(x * (a))\n#undef x\n#define x 2\n#define g f\n#define z z[0]\n"
      "#define h g(~\n#define m(a) a(w)\n#define w 0,1\n#define t(a) a\n#define p() int\n#define q(x) x\n"
      "#define r(x,y) x##y\n#define str(x) # x\n"
      "f(y+1) + f(f(z)) % t(t(g)(0) + t)(1);\ng(x+(3,4)-w) | h 5) & m\n(f)^m(m);\n"
      "p() i[q()] = { q(1), r(2,3), r(4,), r(,5), r(,) };\nchar c[2][6] = { str(hello), str() };\n",
      "#define str(s) # s\n#define xstr(s) str(s)\n#define INCFILE(n) vers##n\n#define glue(a, b) a##b\n"
      "#define xglue(a, b) glue(a, b)\n#define HIGHLOW \"hello\"\n#define LOW LOW \", world\"\n"
      "glue(HIGH, LOW);\nxglue(HIGH, LOW)\nxstr(INCFILE(2).h)\n",
      "#define OBJ_LIKE (1-1)\n#define FUNC_LIKE(a) ( a )\nOBJ_LIKE FUNC_LIKE(OBJ_LIKE)\n",
      // Nested and self-referential macros, arguments over lines.
      "#define MAX(a,b) ((a)>(b)?(a):(b))\nMAX(MAX(1,2), MAX(3, MAX(4,5)))\n",
      "#define foo foo+1\n#define ID(x) x\n#define S(x) #x\n#define XS(x) S(x)\nID(foo) XS(foo) ID(ID(foo))\n",
      "#define a b\n#define b a\na b\n#define c(x) x c\nc(c(1))\n",
      // Names left unexpanded stay so, also after the expansion they came
      // from has ended; a name made by "##" is new.
      "#define f(x) x\n#define M f(M\nM)\n",
      "#define CAT(a,b) a##b\n#define Mx 42\n#define M CAT(M,x) M\nM\n",
      "#define B D)\n#define D K(* -1,B\n#define G(p,q) y##p\n#define K(p,q) G(q -1,F(z))\n- B\n",
      "#define SUB(a,b) a-b\nSUB(x,-1) SUB(-1,-1) SUB(+,+)\n",
      "#define CALL(f, ...) f\n",  // variadic macros are not C89: only the definition, no use
      "#define APPLY(m,v) m(v)\n#define NEG(v) -v\nAPPLY(NEG, 3) APPLY(NEG, APPLY(NEG, 2))\n",
      "#define F(a,b) [a|b]\nF(\n1\n,\n)\n",
      "#define EMPTY\n#define f(x) <x>\nf(EMPTY) f(EMPTY EMPTY 1 EMPTY)\n",
      "#define M(a) do { \\\n  g(a); \\\n} while (0)\nM(1);\nint v = 1 + \\\n 2;\n",
      "#if defined(A) || !defined B && (1 << 4) == 16 && -1 < 0 && 0x10 == 16\nyes\n#else\nno\n#endif\n",
      // Blanks and comments around "##"; a function-like name without "(".
      "#define CAT(a, b) a ## b\n#define CAT2(a, b) a /* c */ ## /* d */ b\nCAT(x, y) CAT2(1, 2) CAT(, z) CAT(+, =)\n",
      "#define f(x) [x]\n#define g f\n#define h(x) x f\nf; g; f\n(1) g (2) h(0)(3) h(0) + f\n",
      // Names left after expansion are 0 in #if; every base, suffixes,
      // character constants and the unsigned arithmetic of long.
      "#define Z 0\n#define F(x) x\n#if UNDEFINED || Z || F || F(0) || int\nno\n#elif 0x1F == 31 && 017 == 15 && 10UL == 10 && 'a' == 97\n"
      "ok1\n#endif\n#if 0xFFFFFFFF > 0 && -1 > 0u && (1 ? -1 : 0u) > 0 && 0x80000000 >> 31 == 1 && -8 >> 1 == -4\n"
      "ok2\n#endif\n#if 1\nok3\n#elif garbage (\n#endif\n",
      // Line splices everywhere, inside literals and comments too.
      "#def\\\nine LONG_NA\\\nME 1\nLONG_NAME \"a\\\nb\" 'x\\\n' // c \\\n still a comment\nin\\\nt /* \\\n */ y;\n",
      // The line after #line N is line N.
      "#line 100\n__LINE__\n#line 7 \"x.c\"\n__LINE__ __FILE__\n",
      // The standard's stringizing and "# ## #" examples: a backslash
      // outside literals is not doubled.
      "#define str(s) # s\n#define xstr(s) str(s)\n#define debug(s, t) printf(\"x\" # s \"= %d, x\" # t \"= %s\", \\\n"
      " x ## s, x ## t)\ndebug(1, 2);\nfputs(str(strncmp(\"abc\\0d\", \"abc\", '\\4') // this goes away\n"
      " == 0) str(: @\\n), s);\n",
      "#define hash_hash # ## #\n#define mkstr(a) # a\n#define in_between(a) mkstr(a)\n"
      "#define join(c, d) in_between(c hash_hash d)\nchar p[] = join(x, y);\n",
      // Whitespace runs in a stringized argument become one blank.
      "#define S(x) #x\nS(  a   b  \"c  d\"  ) S(a\n  b) S( /* c */ a /* d */ )\n",
  };
  for (const std::string& source : cases) {
    if (source.find("...") != std::string::npos) continue;
    TempDir dir;
    dir.write("t.c", source);
    RunResult k = front::kcc(dir, {"-fp:k.i", "t.c"});
    testsupport::RunOptions inDir;
    inDir.cwd = dir.path();
    RunResult g = testsupport::run("/bin/sh", {"-c", "cpp -P t.c -o g.i"}, inDir);
    ASSERT_EQ(g.exitCode, 0) << g.err;
    EXPECT_EQ(k.exitCode, 128) << source << k.out;
    EXPECT_EQ(k.out, "") << source;
    EXPECT_EQ(joined(tokensOf(dir.read("k.i"))), joined(tokensOf(dir.read("g.i")))) << source;
  }
}
