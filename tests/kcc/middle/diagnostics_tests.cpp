// Messages of declarations, initializers, expressions, calls and syntax,
// end to end: the exact lines kcc prints and its exit status.
#include <gtest/gtest.h>

#include "tests/kcc/middle/middle_support.h"

namespace {

// Feeds small C sources through the compiler and checks both the full text of its messages and its
// exit status. Each case is one row of a table. The rows are grouped by subject into parameterized
// instantiations that share a single test body, so a new case needs only a new row. GoogleTest
// hands a row to the body, which compiles the source and makes two comparisons, while two small
// helpers turn a row's name into the test name and the printed parameter. No row depends on
// another, so their order within a group does not matter.
struct MessageCase {
  // Becomes the last part of the test name, so GoogleTest requires it to be non-empty, unique
  // within its group and made of ASCII letters, digits and underscores only. A duplicate or a
  // hyphen stops the test program when the tests are registered.
  const char* name;
  // A whole source text. The placing of its \n decides the line numbers in the expected messages:
  // in DuplicateLocal the second "int x;" follows three line breaks, hence t.c(4). Joining or
  // splitting source lines therefore means changing the expected text as well.
  const char* source;
  // The lines are joined in printing order, each ending in \n, and a detail line starts with a
  // tab. An empty string demands that nothing at all is printed. The Japanese text is held in
  // narrow literals, so it matches only if this file is compiled with the same character encoding
  // that the captured messages use.
  const char* expected;  // every line kcc prints (with "-errd": detail lines too)
  // Follows the worst message in the table: 128 when nothing is printed, 129 when there are only
  // warnings (警告), 130 when there is an error (エラー). A row whose text changes from a warning to an
  // error needs its status changed too.
  int exitCode;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. Without it a failing parameter would be shown as the raw bytes of the struct, mostly
// pointer values that say nothing about the case.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

// Adds no state of its own. It exists to bind the row type to GetParam() and to give the
// instantiations below a common suite name, as in Calls/Messages.Printed/Varargs.
class Messages : public testing::TestWithParam<MessageCase> {};

// Runs once for each row of each instantiation. A row is a separate test, so a failure in one does
// not keep the others from running.
TEST_P(Messages, Printed) {
  // A reference is enough, because GoogleTest keeps the parameter alive while the test runs. The
  // strings it points to are literals, which last for the whole program.
  const MessageCase& c = GetParam();
  // Every row is compiled with -errd, including those that expect no detail lines. Dropping the
  // option would break rows such as TooManyItems, whose expected text includes the tabbed second
  // line.
  middle::Compiled r = middle::compile(c.source, {"-errd"});
  // Compares the complete output, so an additional message, a missing one or a different order
  // fails just as a wrong wording does. The source is streamed in because it appears nowhere else
  // in the failure report; it is printed only on a mismatch.
  EXPECT_EQ(r.messages, c.expected) << c.source;
  // Both checks are EXPECT rather than ASSERT, so the status is still compared after a text
  // mismatch. This tells a mere change of wording from a change of severity, such as 129 becoming
  // 130.
  EXPECT_EQ(r.exitCode, c.exitCode) << c.source;
}

// Passed as the last argument of each instantiation. GoogleTest would otherwise name the rows by
// index, and inserting one would rename all that follow it, upsetting any test filter that selects
// them.
std::string caseName(const testing::TestParamInfo<MessageCase>& info) { return info.param.name; }

// The sizes follow from a 2-byte int and a 4-byte long. In ArrayTooLarge a row of 7000 ints takes
// 14000 bytes, so the message shows 10 × 14000, which is 140000 and above the 65535 that
// ArrayAtLimit still accepts. ArrayBytesBeyond32Bits multiplies 0x40000000 by 4, giving 2^32,
// which would wrap to 0 in 32-bit arithmetic and slip under the limit. Redeclarations with another
// signature are only warnings, and the detail line names the new type before the earlier one.
// PrototypeReplaces shows through the later call that f(int) has taken over from f().
INSTANTIATE_TEST_SUITE_P(Declarations, Messages, testing::Values(
    MessageCase{"DuplicateLocal", "void f(void)\n{\n  int x;\n  int x;\n}\n",
                "t.c(4): エラー C.2270: 変数 x の宣言が重複しています\n", 130},
    MessageCase{"NestedLocalHides", "void f(void) { int x; { int x; } }\n", "", 128},
    MessageCase{"TentativeDefinitions", "int x;\nint x;\nextern int y;\nint y;\n", "", 128},
    MessageCase{"TwoInitialisations", "int x = 1;\nint x = 2;\n",
                "t.c(2): エラー C.2270: 変数 x の宣言が重複しています\n", 130},
    MessageCase{"EnumRedefined", "enum E { A = 1 };\nenum E { B };\n",
                "t.c(2): エラー C.2250: 列挙型 E の定義が重複しています\n", 130},
    // Also when the first definition left the next value at 0.
    MessageCase{"EnumRedefinedNegative", "enum E { A = -1 };\nenum E { B };\n",
                "t.c(2): エラー C.2250: 列挙型 E の定義が重複しています\n", 130},
    MessageCase{"EnumeratorNotAName", "enum E { 1 };\n",
                "t.c(1): エラー C.2330: 列挙 E の 1 番目の名前が正しく宣言されていません\n", 130},
    MessageCase{"EnumeratorNotConstant", "int n;\nenum E { X = n };\n",
                "t.c(2): エラー C.2620: 列挙名 X の値を整定数に評価できません\n", 130},
    MessageCase{"EnumeratorTwice", "enum { X, X };\n", "t.c(1): エラー C.2260: 列挙名 X の定義が重複しています\n", 130},
    MessageCase{"StructRedefined", "struct S { int a; };\nstruct S { int b; };\n",
                "t.c(2): エラー C.2240: 構造体/共用体 S の定義が重複しています\n", 130},
    MessageCase{"StructForward", "struct S;\nstruct S *p;\nstruct S { int a; };\n", "", 128},
    MessageCase{"RegisterAtFileLevel", "register int r;\n",
                "t.c(1): エラー C.2810: 関数外で register が使用されました\n", 130},
    MessageCase{"ExternInitializedInBlock", "void f(void) {\n  extern int e = 1;\n}\n",
                "t.c(2): エラー C.2820: { } 内で extern が使用されました\n", 130},
    MessageCase{"ExternInBlock", "void f(void) { extern int e; e = 1; }\nint e;\n", "", 128},
    MessageCase{"TypedefConflict", "typedef int T;\ntypedef long T;\n",
                "t.c(2): エラー C.2280: typedef 名 T の定義が矛盾しています\n", 130},
    MessageCase{"TypedefRepeated", "typedef int T;\ntypedef int T;\nT x;\n", "", 128},
    MessageCase{"BitFieldTooWide", "struct W { int z : 17; };\n",
                "t.c(1): エラー C.3000: ビット フィールドの値が範囲外です\n", 130},
    MessageCase{"BitFieldLong", "struct W { long w : 3; };\n",
                "t.c(1): エラー C.3010: long 型でビット フィールドは使用できません\n", 130},
    MessageCase{"BitFieldNotConstant", "int n;\nstruct W { int w : n; };\n",
                "t.c(2): エラー C.2630: ビット フィールドを整定数に評価できません\n", 130},
    MessageCase{"ArrayTooLarge", "int m[10][7000];\n",
                "t.c(1): エラー C.2870: 配列のサイズが大きすぎます (10 × 14000)\n", 130},
    MessageCase{"ArrayAtLimit", "char c[65535];\n", "", 128},
    // 64 KB cannot be addressed with 16-bit offsets, nor measured by sizeof.
    MessageCase{"ArrayOf64K", "char c[65536];\n", "t.c(1): エラー C.2870: 配列のサイズが大きすぎます (65536 × 1)\n", 130},
    MessageCase{"ArrayBeyond32Bits", "char c[0x100000000];\n",
                "t.c(1): エラー C.2870: 配列のサイズが大きすぎます (4294967296 × 1)\n", 130},
    MessageCase{"ConstantBeyond64Bits", "char c[0x10000000000000000];\n",
                "t.c(1): エラー C.2020: 数値が大きすぎます (0x10000000000000000)\n", 130},
    MessageCase{"ArrayBytesBeyond32Bits", "long a[0x40000000];\n",
                "t.c(1): エラー C.2870: 配列のサイズが大きすぎます (1073741824 × 4)\n", 130},
    MessageCase{"ArrayCountZero", "int a[0];\n",
                "t.c(1): エラー C.2600: 配列のサイズを整数定数に評価できません\n", 130},
    MessageCase{"ArrayCountNegative", "int a[-2];\n",
                "t.c(1): エラー C.2600: 配列のサイズを整数定数に評価できません\n", 130},
    // In a block such an array is a variable-length one.
    MessageCase{"ArraySizeNotConstant", "int n;\nstruct S { int arr[n]; };\n",
                "t.c(2): エラー C.2600: 配列のサイズを整数定数に評価できません\n", 130},
    MessageCase{"NoName", "int;\n", "t.c(1): エラー C.2800: 宣言する名前がありません\n", 130},
    // An untagged enumeration declares its constants: valid C, not 2800.
    MessageCase{"UntaggedEnumConstants", "enum { A, B };\nint x = B;\n", "", 128},
    MessageCase{"UntaggedStructNoName", "struct { int a; };\n",
                "t.c(1): エラー C.2800: 宣言する名前がありません\n", 130},
    MessageCase{"TagOnly", "struct S { int a; };\nenum E { A };\nvoid;\n", "", 128},
    MessageCase{"SecondVoidParameter", "void v(int, void);\n",
                "t.c(1): エラー C.2850: ２番目以降の引数が void と指定されています\n", 130},
    MessageCase{"ParameterAfterEllipsis", "void k(..., int);\n",
                "t.c(1): エラー C.2860: 省略記号 (...) の後に引数があります\n", 130},
    MessageCase{"TypedefInitialized", "typedef int x = 1;\n",
                "t.c(1): エラー C.2510: typedef 宣言に初期化子があります\n", 130},
    MessageCase{"FunctionInitialized", "int g(void) = 3;\n", "t.c(1): エラー C.2830: 関数名は初期化できません\n", 130},
    MessageCase{"ImplicitInt", "static x;\nregister_use(void) { register i; i = x; return i; }\n", "", 128},
    MessageCase{"FunctionDefinedTwice", "int f(void) { return 1; }\nint f(void) { return 2; }\n",
                "t.c(2): エラー C.2310: 関数 f が複数定義されています\n", 130},
    MessageCase{"RedeclaredParameterTypes", "int g(int);\nint g(long);\n",
                "t.c(2): 警告 C.5030: 関数 g の引数の型が一致しません\n\tint(long) 型と int(int) 型\n", 129},
    MessageCase{"RedeclaredReturnType", "int f(int);\nlong f(int);\n",
                "t.c(2): 警告 C.5010: 関数 f の戻り値の型が前の宣言と違います : long(int) と int(int)\n", 129},
    MessageCase{"RedeclaredParameterCount", "int f(int);\nint f(int, int);\n",
                "t.c(2): 警告 C.5020: 関数 f の引数の数が一致しません\n", 129},
    MessageCase{"PrototypeReplaces", "int f();\nint f(int);\nvoid g(void) { f(1, 2); }\n",
                "t.c(3): 警告 C.5070: f への引数が多すぎます\n\t2 個の引数が指定されましたが、1 個しか宣言されていません\n",
                129}),
    caseName);

// "abc" counts as 4 bytes with its closing zero. An array of 3 takes it without that zero and
// without a message, but an array of 2 is an error reporting 4 bytes into 2. Surplus items are
// counted within their own braces: TooManyNested reports 3 against 2 for the inner row, not
// against the 4 elements of the whole array. Too few structure members give only a warning, even
// for { 0 }, which leaves 2 of 3 unset in BraceZero. ConversionNeedsCode rejects a pointer-to-long
// cast in a static initializer, although ScalarCasts accepts one inside a function.
INSTANTIATE_TEST_SUITE_P(Initializers, Messages, testing::Values(
    MessageCase{"StringTooLong", "char u[2] = \"abc\";\n",
                "t.c(1): エラー C.2940: 配列に設定する値が大きすぎます\n"
                "\t2 バイトの配列に 4 バイトのデータを格納しようとしました\n", 130},
    MessageCase{"LocalStringTooLong", "void f(void) {\n  char b[2] = \"abc\";\n}\n",
                "t.c(2): エラー C.2940: 配列に設定する値が大きすぎます\n"
                "\t2 バイトの配列に 4 バイトのデータを格納しようとしました\n", 130},
    MessageCase{"StringWithoutZero", "char t[3] = \"abc\";\n", "", 128},
    MessageCase{"TooManyItems", "int b[2] = {1, 2, 3};\n",
                "t.c(1): エラー C.2780: 初期化子の数が多すぎます\n\t3 個の初期化子のうち 2 個しか使用されませんでした\n",
                130},
    MessageCase{"TooManyNested", "int m[2][2] = {{1, 2, 3}};\n",
                "t.c(1): エラー C.2780: 初期化子の数が多すぎます\n\t3 個の初期化子のうち 2 個しか使用されませんでした\n",
                130},
    MessageCase{"MissingMembers", "struct P { int x, y; } p = { 1 };\n",
                "t.c(1): 警告 C.5100: 初期化子の数が合いません\n\t1 個のメンバを初期化できませんでした\n", 129},
    MessageCase{"BraceZero", "struct P { int x, y, z; } p = { 0 };\n",
                "t.c(1): 警告 C.5100: 初期化子の数が合いません\n\t2 個のメンバを初期化できませんでした\n", 129},
    MessageCase{"UnionFirstMember", "union U { int i; char c; } u = { 5 };\n", "", 128},
    MessageCase{"TrailingComma", "int a[] = { 1, 2, };\nstruct { int x, y; } s = { 1, 2, };\n", "", 128},
    MessageCase{"NotConstant", "int f(void);\nstatic int i = f();\n",
                "t.c(2): エラー C.2580: 初期値を定数に評価できません\n", 130},
    MessageCase{"LocalAddressNotConstant", "void g(void) {\n  int x;\n  static int *p = &x;\n}\n",
                "t.c(3): エラー C.2580: 初期値を定数に評価できません\n", 130},
    MessageCase{"AddressConstants", "static int a[4];\nstatic int *p = &a[1] + 1;\nchar *s = \"x\";\nint (*fp)(void);\n",
                "", 128},
    MessageCase{"ConversionNeedsCode", "double d = 1;\nint *p;\nlong l = (long)&p;\n",
                "t.c(3): エラー C.2990: 静的変数の初期化でこの型変換を行うことはできません\n"
                "\t(int** → long)\n", 130},
    MessageCase{"VoidValue", "void f(void);\nvoid g(void) { int x = f(); }\n",
                "t.c(2): エラー C.2920: void を int に変換することはできません\n", 130}),
    caseName);

INSTANTIATE_TEST_SUITE_P(Expressions, Messages, testing::Values(
    MessageCase{"VoidCasts", "void g(int x) { (void)x; (void)0; (void)g; }\n", "", 128},
    MessageCase{"ScalarCasts", "void g(char *p) { char c = (char)p; long l = (long)p; p = (char *)l; }\n", "", 128},
    MessageCase{"DotOnPointer", "struct S { int m; } *s;\nvoid g(void) { s.m = 1; }\n",
                "t.c(2): エラー C.2172: 「.」ではなく「->」を使用してください\n", 130},
    MessageCase{"ArrowOnStruct", "struct S { int m; } s;\nvoid g(void) { s->m = 1; }\n",
                "t.c(2): エラー C.2171: 「->」ではなく「.」を使用してください\n", 130},
    MessageCase{"NotAStructure", "void g(void) { int *p; p.a = 1; }\n",
                "t.c(1): エラー C.2170: メンバ参照(.)演算子の左引数が正しくありません\n"
                "\t左引数が構造体/共用体ではありません (p)\n", 130},
    MessageCase{"NoSuchMember", "struct S { int a; } s;\nvoid g(void) { s.b = 1; }\n",
                "t.c(2): エラー C.2900: 構造体/共用体 S に「b」というメンバはありません\n", 130},
    MessageCase{"IncompleteStruct", "struct S;\nvoid g(struct S *p) { p->a = 1; }\n",
                "t.c(2): エラー C.2880: 未定義の構造体/共用体 S のメンバが参照されました\n", 130},
    MessageCase{"AssignToConst", "void g(void) { const int c = 1; c = 2; }\n",
                "t.c(1): エラー C.2670: const 値に代入しました\n", 130},
    MessageCase{"AssignToValue", "void g(void) { 1 = 2; }\n",
                "t.c(1): エラー C.2690: 代入先が左辺値ではありません\n"
                "\t式、中間結果、配列名、列挙値などに代入しようとしました\n", 130},
    MessageCase{"NarrowingWarning", "void g(void) { int x; long l; x = l; }\n",
                "t.c(1): 警告 C.5000: long を int に変換しました\n", 129},
    // Unary minus on an unsigned int, unsigned long or unsigned long long
    // (after promotion): 0x8000, 0xEE6B2800 and 1ull are unsigned, 40000 is
    // long, -uc is int.
    MessageCase{"NegatedUnsigned",
                "unsigned u; unsigned char uc; long l; unsigned long long v;\nvoid g(void) {\n  l = -u;\n  l = -0x8000;\n"
                "  l = -0xEE6B2800;\n  l = -40000;\n  l = -uc;\n  l = -1;\n  v = -1ull;\n}\n",
                "t.c(3): 警告 C.5210: 符号なし整数に対してマイナス演算子 (-) が適用されました\n"
                "t.c(4): 警告 C.5210: 符号なし整数に対してマイナス演算子 (-) が適用されました\n"
                "t.c(5): 警告 C.5210: 符号なし整数に対してマイナス演算子 (-) が適用されました\n"
                "t.c(9): 警告 C.5210: 符号なし整数に対してマイナス演算子 (-) が適用されました\n", 129},
    MessageCase{"ByteResultsDoNotWarn",
                "void g(int i) { char c, d; c = c + 1; c += 1; c = 'a'; c = 100; c = c + d + 1; c = i ? c : '0'; }\n",
                "", 128},
    MessageCase{"PointerFromInteger", "void g(void) { int *p; p = 5; }\n",
                "t.c(1): 警告 C.5000: int を int* に変換しました\n", 129},
    MessageCase{"StringToIntSmall", "void g(void) { int x; x = \"abc\"; }\n",
                "t.c(1): 警告 C.5000: signed char* を int に変換しました\n", 129},
    MessageCase{"LongIndexNarrowed", "void g(void) { long l; int *p; p = p + l; }\n",
                "t.c(1): 警告 C.5040: アドレスとの演算に使用する整数を 2 バイトに縮小します\n", 129},
    MessageCase{"VoidPointerArithmetic", "void g(void) { void *v; v = v + 1; }\n",
                "t.c(1): 警告 C.5260: 加減算に使用されたポインタの参照先のサイズが不明です\n", 129},
    MessageCase{"DifferentPointerTypes", "void g(void) { int *p, *q; int d; d = p - q; d = p - (char *)q; }\n",
                "t.c(1): 警告 C.5051: 演算対象の２つのアドレスの型が異なります\n", 129},
    MessageCase{"ConstLost", "void g(void) { const char *s; char *t = s; }\n",
                "t.c(1): 警告 C.5200: ポイント先が const 属性を失いました (signed char const* → signed char*)\n", 129},
    MessageCase{"SizeofName", "void g(void) { int x; x = sizeof(int y); }\n",
                "t.c(1): 警告 C.5090: sizeof 引数内の名前 y を無視します\n", 129},
    MessageCase{"ModuloOfDouble", "void g(void) { double d; int x = d % 2; }\n",
                "t.c(1): エラー C.2150: 剰余(%)演算子の引数が正しくありません\n", 130},
    MessageCase{"AddressOfBitField", "void g(void) { struct { int b : 3; } s; int *p = &s.b; }\n",
                "t.c(1): エラー C.3030: ビット フィールドのアドレスは取得できません\n", 130},
    MessageCase{"AddressOfRegister", "void g(void) { register int r; int *p = &r; }\n",
                "t.c(1): エラー C.3040: レジスタ変数のアドレスを取得しました\n", 130},
    MessageCase{"SizeofBitField", "void g(void) { struct { int b : 3; } s; int n = sizeof s.b; }\n",
                "t.c(1): エラー C.3020: ビット フィールドに sizeof は適用できません\n", 130},
    MessageCase{"AddressOfConst", "const int c = 5;\nconst int *p = &c;\nvoid g(void) { const int l = 2; const int *q = &l; }\n",
                "", 128},
    MessageCase{"ConstantCondition", "void g(void) { if (1) ; while (1) ; }\n",
                "t.c(1): 警告 C.5220: 条件式が定数 1 に評価されました\n", 129},
    MessageCase{"DoWhileZero", "void g(void) { do ; while (0); }\n",
                "t.c(1): 警告 C.5220: 条件式が定数 0 に評価されました\n", 129},
    MessageCase{"ConstantSelector", "void g(void) { switch (2) { case 1: ; } }\n",
                "t.c(1): 警告 C.5230: switch 文の判定式が定数です\n", 129},
    MessageCase{"MissingReturn", "int g(void) { }\nvoid h(void) { return; }\n",
                "t.c(1): 警告 C.5280: 関数 g に return 文がありません\n", 129},
    MessageCase{"ReturnWithoutValue", "int g(void) { return; }\n", "t.c(1): 警告 C.5080: 戻り値がありません\n", 129},
    MessageCase{"BreakOutside", "void g(void) { break; }\n",
                "t.c(1): エラー C.2760: for/while/do/switch の外側に break 文があります\n", 130},
    MessageCase{"ContinueInSwitch", "void g(int c) { switch (c) { case 1: continue; } }\n",
                "t.c(1): エラー C.2770: for/while/do の外側に continue 文があります\n", 130},
    MessageCase{"DuplicateCase", "void g(int c) { switch (c) { case 1: case 1: ; } }\n",
                "t.c(1): エラー C.2290: 値 1 の case ラベルが重複しています\n", 130},
    // Labels may stand in any order: a case after the default is valid C.
    MessageCase{"CaseAfterDefault", "void g(int c) {\n  switch (c) {\n    default: ;\n    case 1: ;\n  }\n}\n",
                "", 128},
    // A long selector with cases 64K or more apart takes the compare form.
    MessageCase{"WideLongSwitch", "void g(long c) { switch (c) { case 0: case 100000L: ; } }\n", "", 128},
    MessageCase{"SecondDefault", "void g(int c) {\n  switch (c) {\n    default: ;\n    default: ;\n  }\n}\n",
                "t.c(4): エラー C.2740: default ラベルの後に別の default ラベルがあります\n", 130},
    MessageCase{"SelectorNotInteger", "void g(double d) { switch (d) { case 1: ; } }\n",
                "t.c(1): エラー C.2750: switch 文の判定式が整数ではありません\n", 130},
    MessageCase{"OneErrorPerLine", "void g(void) { int a; a.x = a.y; }\n",
                "t.c(1): エラー C.2170: メンバ参照(.)演算子の左引数が正しくありません\n"
                "\t左引数が構造体/共用体ではありません (a)\n", 130}),
    caseName);

INSTANTIATE_TEST_SUITE_P(Calls, Messages, testing::Values(
    MessageCase{"TooManyArguments", "int f(int);\nvoid g(void) { f(1, 2); }\n",
                "t.c(2): 警告 C.5070: f への引数が多すぎます\n\t2 個の引数が指定されましたが、1 個しか宣言されていません\n",
                129},
    MessageCase{"TooFewArguments", "int f(int, int);\nvoid g(void) { f(1); }\n",
                "t.c(2): 警告 C.5060: f への引数が少なすぎます\n\t2 個の引数が必要ですが、1 個しか指定されていません\n",
                129},
    MessageCase{"Varargs", "int f(int, ...);\nvoid g(void) { f(1, 2, 3); }\n", "", 128},
    MessageCase{"Undeclared", "void g(void) {\n  h(1);\n  h(2);\n}\n",
                "t.c(2): 警告 C.5190: 関数 h が未定義です\n\tプロトタイプを宣言してください\n", 129},
    MessageCase{"NotAFunction", "void g(void) { int x; x(); }\n", "t.c(1): エラー C.2700: x は関数ではなく int です\n", 130},
    MessageCase{"RedundantStar", "int h(int);\nvoid g(void) { (*h)(1); }\n",
                "t.c(2): 警告 C.5250: ポインタ演算子 * が余計です\n", 129},
    MessageCase{"ThroughPointers", "struct S { int (*op)(int); } s, *ps;\nint (*table[2])(int);\n"
                "void g(void) { s.op(1); ps->op(2); table[1](3); (*ps->op)(4); }\n", "", 128},
    MessageCase{"CalleeNotAFunction", "void g(void) { int a[2]; a[0](1); }\n",
                "t.c(1): エラー C.2705: 関数は func() または (*func)() 形式で呼び出してください\n", 130}),
    caseName);

INSTANTIATE_TEST_SUITE_P(Syntax, Messages, testing::Values(
    MessageCase{"OldStyleDefinition", "int f(a, b) int a; char *b; { return a + *b; }\n", "", 128},
    // An old-style definition agrees with a prototype of the promoted
    // parameter types, before or after it; an undeclared parameter is int.
    MessageCase{"OldStyleWithPrototype",
                "int f(int, char *);\nint f(a, p) int a; char *p; { return a; }\nint g(double);\n"
                "int g(x) float x; { return 1; }\nint h(a) { return a; }\nint h(int);\n", "", 128},
    // Any statement may be the body of a switch; only a missing one is
    // reported.
    MessageCase{"SwitchWithoutBlock", "int g(int x) {\n  switch (x) x++;\n  switch (x) case 1: return 1;\n  return 0;\n}\n",
                "", 128},
    MessageCase{"SwitchWithoutBody", "void g(int x) {\n  switch (x)\n}\n",
                "t.c(3): エラー C.2360: switch 文の本体ブロックがありません\n", 130},
    // A parameter named like a typedef hides it in the whole body; the
    // typedef is visible again after the function.
    MessageCase{"ParameterHidesTypedef",
                "typedef int T;\nint f(T T) { return T; }\nint g(int T) { int x = T; return x; }\nT y;\n"
                "int h(a) T a; { return a; }\n",
                "", 128},
    MessageCase{"ParameterNotATypeInBody", "typedef int T;\nint f(int T) {\n  T x;\n  return 0;\n}\n",
                "t.c(3): エラー C.2000: 構文エラーです (x)\n", 130},
    MessageCase{"TwoStorageClasses", "static extern int x;\n",
                "t.c(1): エラー C.2220: 記憶クラスは 1 つしか指定できません。\n"
                "\tstatic、extern、typedef などが複数指定されています\n", 130},
    MessageCase{"RepeatedTypeWord", "int int x;\n", "t.c(1): 警告 C.5150: 型要素 int が二重に指定されています\n", 129},
    MessageCase{"MissingSemicolon", "int x\nint y;\n", "t.c(2): エラー C.2000: 構文エラーです (int)\n", 130},
    MessageCase{"ElseWithoutIf", "void g(void) {\n  else ;\n}\n",
                "t.c(2): エラー C.2350: else に対応する if がありません\n", 130},
    MessageCase{"UndefinedIdentifier", "void g(void) {\n  x = 1;\n  x = 2;\n}\n",
                "t.c(2): エラー C.2130: 識別子 x が未定義です\n", 130},
    MessageCase{"ControlInStruct", "struct S { int a; if };\n",
                "t.c(1): エラー C.2120: ここに制御文を記述することはできません (if)\n", 130},
    MessageCase{"EndInBlock", "void g(void) {\n  int x;\n",
                "t.c(2): エラー C.2080: { } 内でファイルが終了しました\n", 130},
    MessageCase{"DoWithoutWhile", "void g(void) {\n  do ; ;\n}\n",
                "t.c(2): エラー C.2340: 「;」の代わりに「while」が必要です\n", 130},
    MessageCase{"AcceptedForms",
                "int a, b, c;\n"
                "void g(int x, char *p) {\n"
                "  a = b = c;\n"
                "  x = (int)sizeof x + -sizeof x + (char)!x + sizeof((int)1);\n"
                "  if (x) do x--; while (0); else x = 1;\n"
                "  x = 0 == p;\n"
                "  do x++; while (x < 3)\n"
                "  x = 1;\n"
                "}\n",
                "t.c(4): 警告 C.5210: 符号なし整数に対してマイナス演算子 (-) が適用されました\n"
                "t.c(5): 警告 C.5220: 条件式が定数 0 に評価されました\n", 129}),
    caseName);

}  // namespace
