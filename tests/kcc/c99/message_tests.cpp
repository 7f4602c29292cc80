// Messages of the C99 forms, end to end through kcc: with -ansi (the C89
// dialect) each feature of a later standard is compiled with a warning that
// names it and the default dialect is silent about it; the constraints of
// the new forms are errors in either dialect.
#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

namespace {

// Feeds small C sources to kcc and compares everything it prints, and mostly its exit status too,
// with the expected text. The tests go through compile, which returns both in this structure. Two
// tables drive the parameterized tests: LaterFeature rows are compiled once per choice of dialect,
// Violation rows once and must fail. The single tests between them cover rules that need different
// options or sources for each check. The statuses expected are 128 for a silent run, 129 for
// warnings and 130 for errors.
struct Compiled {
  int exitCode;
  std::string messages;  // UTF-8
};

// Writes the source to a fresh directory and runs kcc there. A source that does not compile is a
// normal result and comes back in the status and the messages, so the caller does the checking.
Compiled compile(const std::string& source, std::vector<std::string> options) {
  testsupport::TempDir dir;
  dir.write("t.c", source);
  // The file arguments go in front of the caller's options. The vector is taken by value, so
  // inserting here leaves the caller's own list unchanged.
  options.insert(options.begin(), {"t.c", "-fa:t.asm"});
  testsupport::RunOptions run;
  // Running inside the directory lets the source be named plain t.c, and so the expected messages
  // can start with "t.c(1)" and not with a path that differs from run to run.
  run.cwd = dir.path();
  testsupport::RunResult r = testsupport::run(testsupport::kccPath(), options, run);
  // kcc prints in Shift-JIS, while the expected strings in the tables are UTF-8; without the
  // conversion no Japanese message would compare equal.
  return {r.exitCode, testsupport::fromSjis(r.out)};
}

// One source that uses a later feature. The name becomes the suffix of the test's name, so it must
// be unique in the table and made of letters and digits, as GoogleTest requires.
struct LaterFeature {
  const char* name;
  const char* source;
  // Compared with the whole output, so a source that warns twice needs both lines here, each with
  // its line feed, as LongLong has.
  const char* warning;  // the line -ansi prints
};

// GoogleTest finds this by overload and shows the name when it prints a parameter; otherwise it
// would dump the bytes of the structure.
void PrintTo(const LaterFeature& c, std::ostream* os) { *os << c.name; }

class LaterFeatures : public testing::TestWithParam<LaterFeature> {};

// Compiles the same source under -ansi, with no option and under -c99:0. Only the middle run must
// be silent, which shows that the warning depends on the dialect and not on the source.
TEST_P(LaterFeatures, WarnInTheC89DialectOnly) {
  const LaterFeature& c = GetParam();
  Compiled c89 = compile(c.source, {"-ansi"});
  EXPECT_EQ(c89.messages, c.warning) << c.source;
  // 129 rather than 130: the feature is reported but still compiled.
  EXPECT_EQ(c89.exitCode, 129);
  Compiled c99 = compile(c.source, {});
  EXPECT_EQ(c99.messages, "") << c.source;
  EXPECT_EQ(c99.exitCode, 128);
  // "-c99:0" chooses the dialect alone.
  EXPECT_EQ(compile(c.source, {"-c99:0"}).messages, c.warning) << c.source;
}

INSTANTIATE_TEST_SUITE_P(
    All, LaterFeatures,
    testing::Values(
        LaterFeature{"VariadicMacro", "#define F(...) __VA_ARGS__\nint x = F(1);\n",
                     "t.c(1): 警告 C.5290: 可変個引数マクロは C99 の機能です\n"},
        LaterFeature{"EmptyArgument", "#define G(a) a + 1\nint y = G();\n",
                     "t.c(2): 警告 C.5300: 空のマクロ引数は C99 の機能です\n"},
        LaterFeature{"PragmaOperator", "_Pragma(\"once\")\nint x;\n",
                     "t.c(1): 警告 C.5310: _Pragma 演算子は C99 の機能です\n"},
        LaterFeature{"FunctionName", "void f(void)\n{\n  const char *p = __func__;\n}\n",
                     "t.c(3): 警告 C.5320: __func__ は C99 の機能です\n"},
        LaterFeature{"AggregateFromVariables", "void f(int a)\n{\n  int v[2] = { a, a };\n}\n",
                     "t.c(3): 警告 C.5330: 定数でない初期化子による配列/構造体/共用体の初期化は C99 の機能です\n"},
        LaterFeature{"Designator", "int v[2] = { [1] = 2 };\n", "t.c(1): 警告 C.5340: 指示付き初期化子は C99 の機能です\n"},
        LaterFeature{"CompoundLiteral", "int *p = (int[]){ 1 };\n",
                     "t.c(1): 警告 C.5350: 複合リテラルは C99 の機能です\n"},
        LaterFeature{"Bool", "_Bool b;\n", "t.c(1): 警告 C.5360: _Bool 型は C99 の機能です\n"},
        LaterFeature{"Inline", "inline int f(void) { return 1; }\n", "t.c(1): 警告 C.5370: inline 関数は C99 の機能です\n"},
        LaterFeature{"Restrict", "int *restrict p;\n", "t.c(1): 警告 C.5380: restrict 修飾子は C99 の機能です\n"},
        LaterFeature{"FlexibleArray", "struct S { int n; int a[]; };\n",
                     "t.c(1): 警告 C.5390: フレキシブル配列メンバは C99 の機能です\n"},
        LaterFeature{"AnonymousMember", "struct S { int k; union { int a; long b; }; };\n",
                     "t.c(1): 警告 C.5400: 無名の構造体/共用体メンバは C11 の機能です\n"},
        LaterFeature{"StaticAssertion", "_Static_assert(1, \"x\");\n",
                     "t.c(1): 警告 C.5410: _Static_assert は C11 の機能です\n"},
        LaterFeature{"UniversalName", "int \\u3042;\n", "t.c(1): 警告 C.5420: 国際文字名は C99 の機能です\n"},
        LaterFeature{"HexadecimalFloat", "double d = 0x1p3;\n",
                     "t.c(1): 警告 C.5430: 16 進浮動小数点定数は C99 の機能です\n"},
        LaterFeature{"ArrayParameterQualifiers", "void f(int a[static 2], int b[const]);\n",
                     "t.c(1): 警告 C.5440: 配列の引数の [ ] 内の型修飾子と static は C99 の機能です\n"},
        LaterFeature{"ForDeclaration", "void f(void)\n{\n  for (int i = 0; i < 2; i++)\n    ;\n}\n",
                     "t.c(3): 警告 C.5450: for 文の初期化部の宣言は C99 の機能です\n"},
        LaterFeature{"DeclarationAfterStatement", "int g(void);\nvoid f(void)\n{\n  int a;\n  g();\n  int b;\n}\n",
                     "t.c(6): 警告 C.5460: 文の後の宣言は C99 の機能です\n"},
        LaterFeature{"LongLong", "long long x;\nunsigned long long int y;\n",
                     "t.c(1): 警告 C.5480: long long 型は C99 の機能です\n"
                     "t.c(2): 警告 C.5480: long long 型は C99 の機能です\n"},
        LaterFeature{"LongLongConstant", "int f(void)\n{\n  return 0x100000000 > 1LL;\n}\n",
                     "t.c(3): 警告 C.5480: long long 型は C99 の機能です\n"},
        LaterFeature{"VariableLengthArray", "void f(int n)\n{\n  int a[n];\n  a[0] = (int)sizeof a;\n}\n",
                     "t.c(3): 警告 C.5490: 可変長配列は C99 の機能です\n"},
        // In C89 the status of main without return is undefined.
        LaterFeature{"MainWithoutReturn", "int main(void)\n{\n}\n",
                     "t.c(1): 警告 C.5280: 関数 main に return 文がありません\n"}),
    [](const testing::TestParamInfo<LaterFeature>& info) { return std::string(info.param.name); });

// With -ansi a // is two slashes (as the C89 dialect has no such comments);
// the C89 dialect alone accepts it with a warning.
TEST(Dialect, LineComments) {
  const char* source = "int x; // a comment\n";
  EXPECT_EQ(compile(source, {}).messages, "");
  EXPECT_EQ(compile(source, {"-c99:0"}).messages, "t.c(1): 警告 C.5470: // コメントは C99 の機能です\n");
  // Only the status is checked: the two slashes after the declaration are no valid C89, so the
  // compilation must end in errors.
  EXPECT_EQ(compile(source, {"-ansi"}).exitCode, 130);
}

// A decimal constant beyond long is a long long in C99 and an unsigned long
// in C89; an octal or hexadecimal one is an unsigned long in both.
TEST(Dialect, DecimalConstantsBeyondLong) {
  // The array size carries the check: a false condition gives char a[-1], which is an error, so
  // empty messages mean that it held. 3000000000 equals 0xB2D05E00; it is above 2147483647, the
  // largest long, but fits 32 unsigned bits. The decimal form therefore takes 8 bytes here and the
  // hexadecimal one 4.
  EXPECT_EQ(compile("char a[sizeof(3000000000) == 8 && sizeof(0xB2D05E00) == 4 ? 1 : -1];\n", {}).messages, "");
  // The same value under -ansi: now both forms must take 4 bytes.
  EXPECT_EQ(compile("char a[sizeof(3000000000) == 4 && sizeof(0xB2D05E00) == 4 ? 1 : -1];\n", {"-ansi"}).messages, "");
}

TEST(Dialect, VersionMacroOnlyInC99) {
  const char* source = "#ifdef __STDC_VERSION__\nlong v = __STDC_VERSION__;\n#else\nlong v = x;\n#endif\n";
  EXPECT_EQ(compile(source, {}).messages, "");
  EXPECT_EQ(compile(source, {"-ansi"}).messages, "t.c(4): エラー C.2130: 識別子 x が未定義です\n");
}

// The return of 0 that ends main is added only where control can get to
// the closing brace, so that it is never unreachable code.
TEST(Dialect, MainEndingInALoopGetsNoReturn) {
  EXPECT_EQ(compile("int x;\nint main(void)\n{\n  for (;;)\n    x++;\n}\n", {}).messages, "");
  EXPECT_EQ(compile("int main(void)\n{\n  while (1) {\n  }\n}\n", {}).messages, "");
  // No loop here, but both arms return, so the closing brace cannot be reached either.
  EXPECT_EQ(compile("int x;\nint main(void)\n{\n  if (x) return 1;\n  else return 2;\n}\n", {"-o"}).messages, "");
}

// A flexible array member takes no initializer, so it is never one left
// out; members that designators leave out are zero without a message.
TEST(Initializers, NoWarningForMembersThatNeedNone) {
  EXPECT_EQ(compile("struct S { int n; int a[]; } s = { 1 };\n", {}).messages, "");
  // Leaves out x and z, yet must stay silent because a designator is used; the next check leaves
  // members out without one and does get the warning.
  EXPECT_EQ(compile("struct P { int x, y, z; } p = { .y = 1 };\n", {}).messages, "");
  // The value goes to x, so y and z are left, which is the 2 in the expected text. That count
  // stands on a second line that starts with a tab.
  EXPECT_EQ(compile("struct P { int x, y, z; } p = { 1 };\n", {"-errd"}).messages,
            "t.c(1): 警告 C.5100: 初期化子の数が合いません\n\t2 個のメンバを初期化できませんでした\n");
}

// One source that kcc must reject. Three tables below share this type and the test, so a name has
// to be unique only within its own table.
struct Violation {
  const char* name;
  const char* source;
  const char* error;  // every line kcc prints
};

void PrintTo(const Violation& c, std::ostream* os) { *os << c.name; }

class Violations : public testing::TestWithParam<Violation> {};

// Compares the full output, so an error that sets off further messages fails the test even if the
// first line is right. Neither -ansi nor -c99:0 is given, so the rows run in the default dialect.
TEST_P(Violations, AreErrors) {
  const Violation& c = GetParam();
  Compiled r = compile(c.source, {"-errd"});
  EXPECT_EQ(r.messages, c.error) << c.source;
  EXPECT_EQ(r.exitCode, 130);
}

// The bounds rows sit right at the edges: int a[2] has the indices 0 and 1, so 2 is the first one
// too high and -1 the first too low. An unknown member gets a different message number when the
// structure has no tag to name. In NestedPastAScalar .x is valid and leads to an int, so the
// message about [0] names int and not struct P.
INSTANTIATE_TEST_SUITE_P(
    Designators, Violations,
    testing::Values(
        Violation{"NoSuchMember", "struct P { int x; } p = { .y = 1 };\n",
                  "t.c(1): エラー C.2900: 構造体/共用体 P に「y」というメンバはありません\n"},
        Violation{"NoSuchMemberUntagged", "struct { int x; } p = { .y = 1 };\n",
                  "t.c(1): エラー C.2890: 「y」というメンバはありません\n"},
        Violation{"IndexPastTheEnd", "int a[2] = { [2] = 1 };\n", "t.c(1): エラー C.3050: 指示子の添字 2 が配列の範囲外です\n"},
        Violation{"NegativeIndex", "int a[2] = { 0, [-1] = 1 };\n",
                  "t.c(1): エラー C.3050: 指示子の添字 -1 が配列の範囲外です\n"},
        Violation{"IndexNotConstant", "void f(int n)\n{\n  int a[2] = { [n] = 1 };\n}\n",
                  "t.c(3): エラー C.3060: 指示子の添字を整数定数に評価できません\n"},
        Violation{"IndexForAStructure", "struct P { int x; } p = { [0] = 1 };\n",
                  "t.c(1): エラー C.3070: 配列でない struct P 型に [ ] 指示子が使用されました\n"},
        Violation{"MemberOfAnArray", "int a[2] = { .x = 1 };\n",
                  "t.c(1): エラー C.3080: 構造体/共用体でない int[2] 型に . 指示子が使用されました\n"},
        Violation{"MemberOfAScalar", "int x = { .a = 1 };\n",
                  "t.c(1): エラー C.3080: 構造体/共用体でない int 型に . 指示子が使用されました\n"},
        Violation{"NestedPastAScalar", "struct P { int x; } p = { .x[0] = 1 };\n",
                  "t.c(1): エラー C.3070: 配列でない int 型に [ ] 指示子が使用されました\n"}),
    [](const testing::TestParamInfo<Violation>& info) { return std::string(info.param.name); });

// The assertions on sizeof(int) fail because int has 2 bytes on the target, so both == 4 and > 2
// are false. Variable arrays fall into two groups: a static one or a typedef inside a function is
// refused as a variable array (C.3210), while one at file level, an inner count as in a[2][n], or
// a structure member is refused because its size is no constant (C.2600).
INSTANTIATE_TEST_SUITE_P(
    Declarations, Violations,
    testing::Values(
        Violation{"FlexibleNotLast", "struct S { int a[]; int n; };\n",
                  "t.c(1): エラー C.3090: フレキシブル配列メンバ a が構造体の最後にありません\n"},
        Violation{"FlexibleAlone", "struct S { int a[]; };\n",
                  "t.c(1): エラー C.3100: フレキシブル配列メンバ a を持てるのは、ほかに名前のあるメンバを持つ構造体だけです\n"},
        Violation{"FlexibleInUnion", "union U { int n; int a[]; };\n",
                  "t.c(1): エラー C.3100: フレキシブル配列メンバ a を持てるのは、ほかに名前のあるメンバを持つ構造体だけです\n"},
        Violation{"FlexibleAsMember", "struct S { int n; int a[]; };\nstruct T { struct S s; };\n",
                  "t.c(2): エラー C.3110: フレキシブル配列メンバを持つ構造体は、配列の要素や構造体のメンバにできません\n"},
        Violation{"FlexibleElements", "struct S { int n; int a[]; };\nstruct S all[2];\n",
                  "t.c(2): エラー C.3110: フレキシブル配列メンバを持つ構造体は、配列の要素や構造体のメンバにできません\n"},
        // A union may hold one, but is then such a structure itself.
        Violation{"UnionOfFlexibleElements", "union U { struct { int n; int a[]; } s; int k; };\nunion U all[2];\n",
                  "t.c(2): エラー C.3110: フレキシブル配列メンバを持つ構造体は、配列の要素や構造体のメンバにできません\n"},
        Violation{"FlexibleInitialized", "struct S { int n; int a[]; } s = { 1, { 2 } };\n",
                  "t.c(1): エラー C.3120: フレキシブル配列メンバは初期化できません\n"},
        Violation{"AnonymousDuplicate", "struct S { int a; union { int a; long b; }; };\n",
                  "t.c(1): エラー C.2300: メンバ a の定義が重複しています\n"},
        Violation{"BoolFieldTooWide", "struct S { _Bool b : 2; };\n", "t.c(1): エラー C.3000: ビット フィールドの値が範囲外です\n"},
        Violation{"BoolWithInt", "_Bool int b;\n",
                  "t.c(1): エラー C.2910: 型指定が正しくありません\n\tint、long、float などの組み合わせが不正です\n"},
        Violation{"AssertionFails", "_Static_assert(sizeof(int) == 4, \"int is 32 bits\");\n",
                  "t.c(1): エラー C.3130: 静的アサーションに失敗しました : int is 32 bits\n"},
        Violation{"AssertionInBlock", "void f(void)\n{\n  _Static_assert(0, \"never\");\n}\n",
                  "t.c(3): エラー C.3130: 静的アサーションに失敗しました : never\n"},
        Violation{"AssertionInStructure", "struct S {\n  int a;\n  _Static_assert(sizeof(int) > 2, \"wide\");\n};\n",
                  "t.c(3): エラー C.3130: 静的アサーションに失敗しました : wide\n"},
        Violation{"AssertionNotConstant", "int n;\n_Static_assert(n, \"x\");\n",
                  "t.c(2): エラー C.3140: _Static_assert の式を整数定数に評価できません\n"},
        Violation{"RestrictOnInteger", "restrict int r;\n",
                  "t.c(1): エラー C.3150: restrict を指定できるのはポインタ型だけです (int)\n"},
        Violation{"InlineObject", "inline int x;\n", "t.c(1): エラー C.3160: inline を指定できるのは関数だけです\n"},
        Violation{"CompoundLiteralOfVoid", "void f(void)\n{\n  (void){ 0 };\n}\n",
                  "t.c(3): エラー C.3200: 複合リテラルの型が正しくありません (void)\n"},
        Violation{"FileCompoundLiteralNotConstant", "int n;\nint *p = (int[]){ n };\n",
                  "t.c(2): エラー C.2580: 初期値を定数に評価できません\n"},
        Violation{"FileVariableArray", "int n;\nint a[n];\n",
                  "t.c(2): エラー C.2600: 配列のサイズを整数定数に評価できません\n"},
        Violation{"StaticVariableArray", "void f(int n)\n{\n  static int a[n];\n}\n",
                  "t.c(3): エラー C.3210: 可変長配列 a はブロックの自動変数にしか宣言できません\n"},
        Violation{"VariableTypedef", "void f(int n)\n{\n  typedef int row[n];\n}\n",
                  "t.c(3): エラー C.3210: 可変長配列 row はブロックの自動変数にしか宣言できません\n"},
        Violation{"VariableArrayInitialized", "void f(int n)\n{\n  int a[n] = { 1 };\n}\n",
                  "t.c(3): エラー C.3220: 可変長配列 a は初期化できません\n"},
        Violation{"VariableInnerCount", "void f(int n)\n{\n  int a[2][n];\n}\n",
                  "t.c(3): エラー C.2600: 配列のサイズを整数定数に評価できません\n"},
        Violation{"VariableMember", "void f(int n)\n{\n  struct S { int k; int a[n]; } s;\n}\n",
                  "t.c(3): エラー C.2600: 配列のサイズを整数定数に評価できません\n"}),
    [](const testing::TestParamInfo<Violation>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Preprocessor, Violations,
    testing::Values(
        Violation{"VaArgsOutsideVariadic", "#define F(a) __VA_ARGS__\n",
                  "t.c(1): エラー C.3170: __VA_ARGS__ は可変個引数マクロの置換リストの中でしか使用できません\n"},
        Violation{"ParameterAfterEllipsis", "#define F(..., a) a\n", "t.c(1): エラー C.2000: 構文エラーです (,)\n"},
        Violation{"TooFewForVariadic", "#define F(a, b, ...) a\nint x = F(1);\n",
                  "t.c(2): エラー C.2490: マクロ関数 F の引数の数が違います\n\t(仮引数 3 個、実引数 1 個)\n"},
        Violation{"PragmaOperatorWithoutString", "_Pragma(once)\n",
                  "t.c(1): エラー C.2340: 「once」の代わりに文字列が必要です\n"},
        Violation{"PushMacroWithoutString", "#pragma push_macro(X)\n",
                  "t.c(1): エラー C.2340: 「X」の代わりに文字列が必要です\n"},
        Violation{"BasicCharacterName", "int \\u0041;\n", "t.c(1): エラー C.3180: 国際文字名 \\u0041 が正しくありません\n"},
        Violation{"SurrogateName", "char *s = \"\\uD800\";\n",
                  "t.c(1): エラー C.3180: 国際文字名 \\uD800 が正しくありません\n"},
        Violation{"NameWithoutShiftJis", "char *s = \"\\u00e9\";\n",
                  "t.c(1): エラー C.3190: 国際文字名 \\u00e9 は Shift-JIS で表せません\n"},
        Violation{"HexadecimalFloatWithoutExponent", "double d = 0x1.8;\n",
                  "t.c(1): エラー C.2010: 数値が正しくありません (0x1.8)\n"}),
    [](const testing::TestParamInfo<Violation>& info) { return std::string(info.param.name); });

}  // namespace
