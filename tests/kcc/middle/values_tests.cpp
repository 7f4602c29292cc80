// Sizes, layouts and constant values, read through the duplicate-case
// message, so that they need no back end.
#include <gtest/gtest.h>

#include "tests/kcc/middle/middle_support.h"

namespace {

using middle::valueOf;

// Checks constant expressions of the compiled C language against tables of expected numbers. A row
// holds an expression, the declarations it relies on, the compiler options and the value; the one
// parameterised test hands the first three to valueOf and compares the result with the fourth. The
// rows are grouped by subject into separate instantiations that share this test, so a new case is
// one more row and no new code. The expected numbers assume a 16-bit int, a 32-bit long and
// two-byte structure alignment unless a row's options change it.
struct ValueCase {
  // Source text in the compiled language, so a backslash meant for kcc is doubled here: "'\\xff'"
  // reaches it as '\xff', which is -1 with signed char and 255 under "-j".
  const char* expression;
  // Left as an empty string, not null, when the expression needs no names: PrintTo and the failure
  // message stream this pointer, and streaming a null char pointer is undefined.
  const char* declarations;
  // An empty list tests the defaults. For { char c; int i; } the default puts i at offset 2,
  // giving 4 bytes; "-alignst:1" puts it at offset 1, giving 3. With "-alignst:4", { char c; long
  // l; char d; } has l at 4 and d at 8, padded to 12.
  std::vector<std::string> options;
  // Wide enough for signed and unsigned 16-bit results alike. The value is the one after wrapping
  // to the expression's type: 32767 + 1 gives -32768, 65535u + 1 gives 0, and (unsigned)-7 / 2 is
  // 65529 / 2 = 32764.
  long long expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ValueCase; without it a failing row would be shown as raw bytes. The options are left out, so
// rows that differ in them alone print the same text.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.declarations << " " << c.expression; }

// Holds no state between rows. The first argument of each instantiation becomes the test name's
// prefix and must be unique within this suite.
class Values : public testing::TestWithParam<ValueCase> {};

// Runs once for each row of each instantiation. Rows are numbered by position, as in
// Layout/Values.Evaluate/0, so inserting a row renumbers those after it.
TEST_P(Values, Evaluate) {
  const ValueCase& c = GetParam();
  // The expression goes before the declarations, the reverse of the printed order; both are
  // strings, so swapping them would still compile.
  EXPECT_EQ(valueOf(c.expression, c.declarations, c.options), c.expected) << c.declarations << " / " << c.expression;
}

// Structure and union layout, with and without "alignst".
INSTANTIATE_TEST_SUITE_P(Layout, Values, testing::Values(
    ValueCase{"sizeof(struct S)", "struct S { char c; int i; };", {}, 4},
    ValueCase{"sizeof(struct S)", "struct S { char c; int i; };", {"-alignst:1"}, 3},
    ValueCase{"sizeof(struct S)", "struct S { char c; long l; char d; };", {"-alignst:4"}, 12},
    ValueCase{"sizeof(struct S)", "struct S { char c; };", {}, 2},
    ValueCase{"sizeof(union U)", "union U { char c[3]; int i; };", {}, 3},
    ValueCase{"sizeof(struct B)", "struct B { int a:3; int b:14; };", {}, 4},
    ValueCase{"sizeof(struct B)", "struct B { int a:3; int b:13; };", {}, 2},
    // A wider field never shares a narrower unit: no overlap with c.
    ValueCase{"sizeof(struct B)", "struct B { char a:3; int b:10; char c; };", {"-alignst:1"}, 4},
    // An unnamed field of width 0 closes the unit.
    ValueCase{"sizeof(struct B)", "struct B { int a:3; int :0; int b:3; };", {}, 4},
    ValueCase{"sizeof(struct N)", "struct N { int v; struct N *next; };", {}, 4},
    ValueCase{"sizeof(struct O)", "struct I { char a[3]; }; struct O { char c; struct I i; };", {}, 6}));

// Pointer sizes per memory model.
INSTANTIATE_TEST_SUITE_P(Pointers, Values, testing::Values(
    ValueCase{"sizeof(char *)", "", {}, 2},
    ValueCase{"sizeof(char *)", "", {"-ac"}, 4},
    ValueCase{"sizeof(char *)", "", {"-al"}, 4},
    ValueCase{"sizeof(char *)", "", {"-am"}, 2},
    ValueCase{"sizeof(char far *)", "", {}, 4},
    ValueCase{"sizeof(char near *)", "", {"-al"}, 2},
    ValueCase{"sizeof(int (*)(void))", "", {}, 2},
    ValueCase{"sizeof(int (*)(void))", "", {"-am"}, 4},
    ValueCase{"sizeof(int (*)(void))", "", {"-ac"}, 2}));

// Enumerations and typedefs.
INSTANTIATE_TEST_SUITE_P(Names, Values, testing::Values(
    ValueCase{"C", "enum E { A, B = 5, C };", {}, 6},
    ValueCase{"A", "enum E { A, B = 5, C };", {}, 0},
    ValueCase{"Z + 1", "enum { X = -3, Y, Z };", {}, 0},
    ValueCase{"sizeof(T)", "typedef long T;", {}, 4},
    ValueCase{"sizeof(enum E)", "enum E { A };", {}, 2},
    ValueCase{"sizeof(a)", "int a[] = {1, 2, 3};", {}, 6},
    ValueCase{"sizeof(s)", "char s[] = \"abc\";", {}, 4},
    ValueCase{"sizeof(m)", "int m[3][4];", {}, 24},
    ValueCase{"sizeof(m[1])", "int m[3][4];", {}, 8},
    ValueCase{"sizeof(x)", "typedef int A[]; A x = {1, 2};", {}, 4},
    // Completing the typedef'd array for x leaves the typedef incomplete.
    ValueCase{"sizeof(y)", "typedef int A[]; A x = {1, 2}; A y = {1, 2, 3};", {}, 6}));

// Integer constants take C types; arithmetic follows the usual conversions.
INSTANTIATE_TEST_SUITE_P(Arithmetic, Values, testing::Values(
    ValueCase{"sizeof(40000)", "", {}, 4},
    ValueCase{"sizeof(32767)", "", {}, 2},
    ValueCase{"sizeof(0x8000)", "", {}, 2},
    ValueCase{"0x8000 > 0", "", {}, 1},
    ValueCase{"sizeof(0x80000000)", "", {}, 4},
    ValueCase{"0x80000000 > 0", "", {}, 1},
    ValueCase{"sizeof(65535u)", "", {}, 2},
    ValueCase{"sizeof(65536u)", "", {}, 4},
    ValueCase{"-1 < 1u", "", {}, 0},
    ValueCase{"-1 < 1", "", {}, 1},
    ValueCase{"-1L < 1u", "", {}, 1},
    ValueCase{"(unsigned)-1 > 0", "", {}, 1},
    ValueCase{"(unsigned char)300", "", {}, 44},
    ValueCase{"(signed char)200", "", {}, -56},
    ValueCase{"(int)3.9", "", {}, 3},
    ValueCase{"(int)-3.9", "", {}, -3},
    ValueCase{"65535u + 1", "", {}, 0},
    ValueCase{"32767 + 1", "", {}, -32768},
    ValueCase{"7 / 2 + 7 % 3", "", {}, 4},
    ValueCase{"-7 / 2", "", {}, -3},
    ValueCase{"(unsigned)-7 / 2", "", {}, 32764},
    ValueCase{"1 << 15", "", {}, -32768},
    ValueCase{"-16 >> 2", "", {}, -4},
    ValueCase{"0xFFF0u >> 4", "", {}, 4095},
    ValueCase{"1 ? 2 : 3", "", {}, 2},
    ValueCase{"0 && 1 / 0", "", {}, 0},
    ValueCase{"2 || 0", "", {}, 1},
    ValueCase{"!5 + !0", "", {}, 1},
    ValueCase{"~0u", "", {}, 65535},
    ValueCase{"'a'", "", {}, 97},
    ValueCase{"'\\xff'", "", {}, -1},
    ValueCase{"'\\xff'", "", {"-j"}, 255},
    ValueCase{"sizeof('a')", "", {}, 2},
    ValueCase{"'ab'", "", {}, 0x6162},
    ValueCase{"'あ'", "", {}, -32096},
    ValueCase{"L'a'", "", {}, 97}));

// Operand types after the promotions, by their sizes.
INSTANTIATE_TEST_SUITE_P(Promotions, Values, testing::Values(
    ValueCase{"sizeof(c << 1)", "char c;", {}, 2},
    ValueCase{"sizeof(~uc)", "unsigned char uc;", {}, 2},
    ValueCase{"sizeof(-c)", "char c;", {}, 2},
    ValueCase{"sizeof(c + c)", "char c;", {}, 2},
    ValueCase{"sizeof(i + l)", "int i; long l;", {}, 4},
    ValueCase{"sizeof(k ? 2L : 1.5f)", "", {}, 8},
    ValueCase{"sizeof(k ? 'a' : 1L)", "", {}, 4},
    ValueCase{"sizeof(p - p)", "long *p;", {}, 2},
    ValueCase{"sizeof(*p)", "long *p;", {}, 4},
    ValueCase{"sizeof(p[1])", "struct { char a[5]; } *p;", {}, 6},
    ValueCase{"sizeof(s.a)", "struct { char a[5]; } s;", {}, 5},
    ValueCase{"sizeof(&s.a)", "struct { char a[5]; } s;", {"-al"}, 4}));

}  // namespace
