// The register convention seen from outside: which functions take it (by
// keyword or by the -rc default) and the names they get, its diagnostics,
// and the link error for a caller and a definition that disagree. Running
// such programs is the matrix's work (programs/fastcall*.c).
#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

namespace {

// What one kcc run leaves for the tests to judge. compile fills it, directly or through
// compileSource, and holds no expectations itself, so each test states the status it wants. In the
// cases below, 128 goes with no messages, 129 with a warning and 130 with an error.
struct Compiled {
  int exitCode = 0;
  std::string messages;  // UTF-8
  std::string asmText;
};

// Runs kcc inside dir, where name must already have been written; relative names keep messages in
// the short form "t.c(1)". For "t.c" the arguments are t.c, -fa:t.asm, then the options in the
// given order, which matters where a later option overrides an earlier one.
Compiled compile(const testsupport::TempDir& dir, const std::string& name, const std::vector<std::string>& options = {}) {
  std::string stem = name.substr(0, name.rfind('.'));
  std::vector<std::string> args = {name, "-fa:" + stem + ".asm"};
  args.insert(args.end(), options.begin(), options.end());
  testsupport::RunOptions run;
  run.cwd = dir.path();
  testsupport::RunResult r = testsupport::run(testsupport::kccPath(), args, run);
  Compiled c;
  c.exitCode = r.exitCode;
  // Standard output comes first and standard error after it, whatever order they were printed in.
  c.messages = testsupport::fromSjis(r.out + r.err);
  // Without an assembly file asmText stays empty, so a later search in it fails as an ordinary
  // expectation.
  if (dir.exists(stem + ".asm")) c.asmText = dir.read(stem + ".asm");
  return c;
}

// The directory is local to this call, so a caller that needs the files afterwards, as for
// linking, has to use compile with its own directory.
Compiled compileSource(const std::string& source, const std::vector<std::string>& options = {}) {
  testsupport::TempDir dir;
  dir.write("t.c", source);
  return compile(dir, "t.c", options);
}

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

TEST(RegisterConvention, PublicNamesTellTheConvention) {
  struct Case {
    std::string source;
    std::vector<std::string> options;
    std::vector<std::string> names;  // "public\tNAME" lines expected
  };
  const Case cases[] = {
      {"int _fastcall f(int a) { return a; }\nint __cdecl g(int a) { return a; }\n", {}, {"@f@", "_g"}},
      {"int f(int a) { return a; }\n", {"-rc"}, {"@f@"}},
      {"int f(int a) { return a; }\n", {"-rc", "-rc:0"}, {"_f"}},
      // The start-up calls main with the stack convention; variadic and
      // old-style functions and those without a prototype keep it too.
      {"int main(void) { return 0; }\n", {"-rc"}, {"_main"}},
      {"int v(int n, ...) { return n; }\nint o(a) int a; { return a; }\nint e() { return 1; }\n", {"-rc"},
       {"_v", "_o", "_e"}},
      {"int _cdecl c(int a) { return a; }\nint _pascal p(int a) { return a; }\n", {"-rc"}, {"_c", "p"}},
  };
  for (const Case& c : cases) {
    Compiled r = compileSource(c.source, c.options);
    EXPECT_EQ(r.exitCode, 128) << c.source << r.messages;
    // The tab before the name and the newline after it make the match exact: "p" can't be
    // satisfied by "_p", nor "_f" by "_f2".
    for (const std::string& name : c.names)
      EXPECT_TRUE(contains(r.asmText, "\t\tpublic\t" + name + "\n")) << c.source << " wants " << name << "\n" << r.asmText;
  }
}

TEST(RegisterConvention, CallsAndPointersUseTheConventionOfTheirType) {
  // Calls through a pointer to a register-convention function load the
  // registers; a call of a stack-convention function pushes.
  Compiled r = compileSource(
      "int _fastcall f(int a, int b, int c, int d);\nint (_fastcall *p)(int, int, int, int) = f;\n"
      "int _cdecl s(int a);\nint main(void) { return p(1, 2, 3, 4) + f(5, 6, 7, 8) + s(9); }\n");
  EXPECT_EQ(r.exitCode, 128) << r.messages;
  // The pointer's initial value is one word holding the decorated name. f is only declared, which
  // is enough because nothing is linked here.
  EXPECT_TRUE(contains(r.asmText, "\t\tdw\t@f@\n")) << r.asmText;
  EXPECT_TRUE(contains(r.asmText, "\t\tcall\tword ptr [_p]\n")) << r.asmText;
  // Four 2-byte ints would take 8 bytes on the stack; removing only 2 after the call shows that
  // one was pushed and three went in registers.
  EXPECT_TRUE(contains(r.asmText, "\t\tcall\tnear ptr @f@\n\t\tadd\tsp,2\n")) << r.asmText;
  EXPECT_TRUE(contains(r.asmText, "\t\tcall\tnear ptr _s\n\t\tadd\tsp,2\n")) << r.asmText;
}

TEST(RegisterConvention, Diagnostics) {
  struct Case {
    std::string source;
    int status;
    std::string out;
  };
  // A conflict is reported in source order with one underscore, so "__fastcall _cdecl" gives
  // "_fastcall と _cdecl", while the duplicate warning keeps the spelling "__fastcall". The last
  // row must stay silent: its types match, and a variadic _cdecl pointer is legitimate.
  const Case cases[] = {
      {"int _pascal _fastcall f(int x);\n", 130, "t.c(1): エラー C.2965: 呼び出し規約 _pascal と _fastcall は同時に指定できません\n"},
      {"int __fastcall _cdecl f(int x);\n", 130, "t.c(1): エラー C.2965: 呼び出し規約 _fastcall と _cdecl は同時に指定できません\n"},
      {"_stdcall int __cdecl f(int x);\n", 130, "t.c(1): エラー C.2965: 呼び出し規約 _stdcall と _cdecl は同時に指定できません\n"},
      {"int (_syscall _fastcall *p)(int);\n", 130,
       "t.c(1): エラー C.2965: 呼び出し規約 _syscall と _fastcall は同時に指定できません\n"},
      {"int _fastcall __fastcall f(int x);\n", 129, "t.c(1): 警告 C.5160: 型修飾子 __fastcall が二重に指定されています\n"},
      {"int _fastcall f(int x, ...);\n", 129,
       "t.c(1): 警告 C.5500: 可変個引数の関数に _fastcall が指定されていますが、無視します\n"},
      {"int (_fastcall *p)(int, ...);\n", 129,
       "t.c(1): 警告 C.5500: 可変個引数の関数に _fastcall が指定されていますが、無視します\n"},
      {"int _fastcall f(int x);\nint (*p)(int) = f;\n", 129,
       "t.c(2): 警告 C.5000: int(int) _fastcall* を int(int)* に変換しました\n"},
      {"int g(int x);\nint (_fastcall *p)(int);\nvoid s(void) { p = g; }\n", 129,
       "t.c(3): 警告 C.5000: int(int)* を int(int) _fastcall* に変換しました\n"},
      {"int _fastcall h(int x);\nint h(int x) { return x; }\n", 129,
       "t.c(2): 警告 C.5000: int(int) を int(int) _fastcall に変換しました\n"},
      {"int _fastcall f(int x);\nint (_fastcall *p)(int) = f;\nint (_cdecl *q)(const char *, ...);\n", 128, ""},
  };
  for (const Case& c : cases) {
    Compiled r = compileSource(c.source);
    EXPECT_EQ(r.exitCode, c.status) << c.source;
    // Whole-text equality also catches an extra or repeated message.
    EXPECT_EQ(r.messages, c.out) << c.source;
  }
}

TEST(RegisterConvention, DisagreeingCallerAndDefinitionDoNotLink) {
  testsupport::TempDir dir;
  dir.write("def.c", "int twice(int x) { return x * 2; }\n");
  dir.write("use.c", "int _fastcall twice(int x);\nint main(void) { return twice(1); }\n");
  testsupport::RunOptions run;
  run.cwd = dir.path();
  // Keeps kasm and kil independent of values set in the shell that runs the tests.
  run.unsetEnv = {"KILOBJ", "KCLIB", "KESTREL_RUNTIME"};
  for (const char* stem : {"def", "use"}) {
    // Each file must compile without a warning, since neither sees the other's declaration; the
    // mismatch exists only between their objects.
    ASSERT_EQ(compile(dir, std::string(stem) + ".c").exitCode, 128);
    ASSERT_EQ(testsupport::run(testsupport::kasmPath(), {std::string(stem) + ".asm"}, run).exitCode, 0);
  }
  testsupport::RunResult kil = testsupport::run(testsupport::kilPath(), {"use.obj", "def.obj"}, run);
  EXPECT_NE(kil.exitCode, 0);
  // A nonzero status alone could come from another link error; the message ties it to the
  // decorated name that use.obj wants and def.obj, compiled with the default convention, doesn't
  // supply.
  EXPECT_TRUE(contains(testsupport::fromSjis(kil.out), "エラー L.2000 : use.obj : 未解決の外部参照名「@twice@」があります."))
      << testsupport::fromSjis(kil.out);
  EXPECT_FALSE(dir.exists("use.exe"));
}

}  // namespace
