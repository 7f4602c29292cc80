// Valid C that a literal reading would reject or miscompile: each case shows
// the standard meaning in the program list or the absence of a message.
#include <gtest/gtest.h>

#include "tests/kcc/middle/middle_support.h"

namespace {

// Messages are dropped here, so a warning does not fail a test that uses this helper; tests that
// depend on messages ask for them through the middle functions.
std::string dump(const std::string& source, const std::vector<std::string>& options = {}) {
  return middle::compile(source, options, true).program;
}

// The inner assignment comes first, and a then takes its value from b, not c, since the value of
// an assignment is that of its left operand after conversion.
TEST(Mended, AssignmentIsRightAssociative) {
  EXPECT_EQ(dump("int a, b, c;\nvoid f(void) { a = b = c; }\n"),
            "1,0 DEF a : int : static public (size 2)\n"
            "1,0 DEF b : int : static public (size 2)\n"
            "1,0 DEF c : int : static public (size 2)\n"
            "2,0 FUNC f : void() : static public (size 0) {\n"
            "\t2,0 (int)b = (int)c\n"
            "\t2,0 (int)a = (int)b\n"
            "}\n");
}

// The second call converts its arguments to the types the first one
// recorded, in source order.
TEST(Mended, ImplicitDeclarationRecordsParametersInOrder) {
  middle::Compiled r = middle::compile("void g(void) { h(1, 2L); h(3, 4); }\n", {}, true);
  // Only the first call warns, because by the second one h is already declared.
  EXPECT_EQ(r.messages, "t.c(1): 警告 C.5190: 関数 h が未定義です\n");
  // Pushes run from last argument to first, so the long precedes the int. The plain 4 in the
  // second call has to become a long: both calls then pass 2 + 4 = 6 bytes.
  EXPECT_EQ(r.program,
            "1,0 FUNC g : void() : static public (size 0) {\n"
            "\t1,0 PUSH (long)2\n"
            "\t1,0 PUSH (int)1\n"
            "\t1,0 CALL h : int(int,long) : static extern (size 0) (argsz=6)\n"
            "\t1,0 (int)v1? = (int)AR\n"
            "\t1,0 PUSH (long)4\n"
            "\t1,0 PUSH (int)3\n"
            "\t1,0 CALL h : int(int,long) : static extern (size 0) (argsz=6)\n"
            "\t1,0 (int)v2? = (int)AR\n"
            "}\n"
            "1,0 DEF h : int(int,long) : static extern (size 0)\n");
}

// Reading c gives the constant 5 directly, but &c needs the object itself, so the replacement by
// value must not happen under the address operator.
TEST(Mended, AddressOfConstObject) {
  EXPECT_EQ(dump("const int c = 5;\nconst int *f(void) { return &c; }\nint g(void) { return c; }\n"),
            "1,0 DEF c : int const : static public = (int const)5 (size 2)\n"
            "2,0 FUNC f : int const*() : static public (size 0) {\n"
            "\t2,0 [null] = (int const*)&c return [null]\n"
            "}\n"
            "3,0 FUNC g : int() : static public (size 0) {\n"
            "\t3,0 [null] = (int)5 return [null]\n"
            "}\n");
}

TEST(Mended, DefinitionAfterExternIsPublic) {
  EXPECT_EQ(dump("extern int f(void);\nint f(void) { return 1; }\nstatic int s(void);\nint s(void) { return 2; }\n"),
            "1,0 DEF f : int() : static public (size 0)\n"
            "2,0 FUNC f : int() : static public (size 0) {\n"
            "\t2,0 [null] = (int)1 return [null]\n"
            "}\n"
            "3,0 DEF s : int() : static (size 0)\n"
            "4,0 FUNC s : int() : static (size 0) {\n"
            "\t4,0 [null] = (int)2 return [null]\n"
            "}\n");
}

// Neither arm has a value to store, so only the jumps and calls remain. The names v1 and v2 are
// the functions of the source; temporaries print with a question mark.
TEST(Mended, VoidConditionalMakesNoTemporary) {
  EXPECT_EQ(dump("void v1(void);\nvoid v2(void);\nvoid g(int c) { c ? v1() : v2(); }\n"),
            "1,0 DEF v1 : void() : static public (size 0)\n"
            "2,0 DEF v2 : void() : static public (size 0)\n"
            "3,0 FUNC g : void(int) : static public (size 0) {\n"
            "\t3,0 DEF c : int : arg (size 2)\n"
            "\t3,0 IF NOT (int)c (no-opcd) [null] GOTO els_1 (signF=0)\n"
            "\t3,0 CALL v1 : void() : static public (size 0) (argsz=0)\n"
            "\t3,0 GOTO end_1\n"
            "\t3,0 LABEL els_1\n"
            "\t3,0 CALL v2 : void() : static public (size 0) (argsz=0)\n"
            "\t3,0 LABEL end_1\n"
            "}\n");
}

// With "gf", a literal first met where nothing is generated (sizeof, an
// array size, a case label) is no shared object: the later use has its own.
TEST(Mended, MergedStringsKeepTheirObjects) {
  // Three literals stand in unevaluated places before p, whose own literal is expected as a4?.
  // Both p and q must point to it, and its DEF must be present, or they would name an object that
  // does not exist.
  std::string program =
      dump("int n = sizeof(\"abc\");\nchar a[sizeof \"abc\"];\nvoid g(int k) { switch (k) { case sizeof \"abc\": ; } }\n"
           "char *p = \"abc\";\nchar *q = \"abc\";\n",
           {"-gf"});
  EXPECT_NE(program.find("DEF p : signed char* : static public = (signed char*)&a4? (size 2)\n"), std::string::npos)
      << program;
  EXPECT_NE(program.find("DEF a4? : signed char[4] : static = (signed char[4]) 61 62 63 00 (size 4)\n"),
            std::string::npos)
      << program;
  EXPECT_NE(program.find("DEF q : signed char* : static public = (signed char*)&a4? (size 2)\n"), std::string::npos)
      << program;
}

// The shorter literal is filled up with zeros to 8 bytes. For t there is no room for the
// terminating zero, which C allows to be left out.
TEST(Mended, CharArraysFromLongerAndShorterLiterals) {
  EXPECT_EQ(dump("char b[8] = \"hi\";\nchar t[3] = \"abc\";\n"),
            "1,0 DEF b : signed char[8] : static public = (signed char[8]) 68 69 00 00 00 00 00 00 (size 8)\n"
            "2,0 DEF t : signed char[3] : static public = (signed char[3]) 61 62 63 (size 3)\n");
}

// The pointer is loaded into v1? before the argument is pushed, and the CALL then goes through
// that temporary.
TEST(Mended, CallsThroughAnyFunctionPointer) {
  EXPECT_EQ(dump("struct S { int (*op)(int); } *ps;\nint g(void) { return ps->op(7); }\n"),
            "1,0 DEF ps : struct S* : static public (size 2)\n"
            "2,0 FUNC g : int() : static public (size 0) {\n"
            "\t2,0 (int(int)*)v1? = (int(int)*)*ps\n"
            "\t2,0 PUSH (int)7\n"
            "\t2,0 CALL v1? : int(int)* : tmp (size 2) (argsz=2)\n"
            "\t2,0 (int)v2? = (int)AR\n"
            "\t2,0 [null] = (int)v2? return [null]\n"
            "}\n");
}

// Of the three assignments only u = i changes the type, so exactly one warning is expected.
TEST(Mended, NarrowingByRankLeavesSameTypes) {
  EXPECT_EQ(middle::messagesOf("void g(void) { int i; unsigned u; u = i; i = i; u = u; }\n", {"-wnt"}),
            "t.c(1): 警告 C.5000: int を unsigned int に変換しました\n");
}

TEST(Mended, KeptWarningForVoidPointer) {
  EXPECT_EQ(middle::messagesOf("void g(void) { int *p; void *v; p = v; v = p; }\n"),
            "t.c(1): 警告 C.5000: void* を int* に変換しました\n");
}

TEST(Mended, SubscriptWithIndexFirst) {
  EXPECT_EQ(middle::messagesOf("int a[3];\nint g(void) { return 2[a]; }\n"), "");
}

// Both case labels are compared ahead of the body, although the second sits inside the if. With k
// = 2 control enters at cas_3, past the test of x, and clears x whatever it held; with k = 1 the
// test decides.
TEST(Mended, CaseLabelsInNestedStatements) {
  EXPECT_EQ(dump("void g(int k, int x) { switch (k) { case 1: if (x) { case 2: x = 0; } } }\n"),
            "1,0 FUNC g : void(int,int) : static public (size 0) {\n"
            "\t1,0 DEF k : int : arg (size 2)\n"
            "\t1,0 DEF x : int : arg (size 2)\n"
            "\t1,0 (int)AR = (int)k\n"
            "\t1,0 (int)AR = (int)AR - (int)1\n"
            "\t1,0 IF (int)AR == (int)0 GOTO cas_2 (signF=0)\n"
            "\t1,0 IF (int)AR == (int)1 GOTO cas_3 (signF=0)\n"
            "\t1,0 GOTO end_1\n"
            "\t1,0 {\n"
            "\t\t1,0 LABEL cas_2\n"
            "\t\t1,0 IF NOT (int)x (no-opcd) [null] GOTO els_4 (signF=0)\n"
            "\t\t1,0 {\n"
            "\t\t\t1,0 LABEL cas_3\n"
            "\t\t\t1,0 (int)x = (int)0\n"
            "\t\t}\n"
            "\t\t1,0 LABEL els_4\n"
            "\t}\n"
            "\t1,0 LABEL end_1\n"
            "}\n");
}

// A volatile object named alone is read; the value of an assignment or an
// increment is not read back from its volatile target.
TEST(Mended, VolatileReadOnlyForPlainAccess) {
  // Reads and writes of a volatile object are observable, so their number counts: the store
  // through p has no read after it, g++ makes one read and one write, and the two bare expressions
  // each read into an unused temporary.
  EXPECT_EQ(dump("volatile int g;\nvoid f(volatile int *p) {\n  *p = 1;\n  *p;\n  g++;\n  g;\n}\n"),
            "1,0 DEF g : int volatile : static public (size 2)\n"
            "2,0 FUNC f : void(int volatile*) : static public (size 0) {\n"
            "\t2,0 DEF p : int volatile* : arg (size 2)\n"
            "\t3,0 (int volatile)*p = (int volatile)1\n"
            "\t4,0 (int)v1? = (int volatile)*p\n"
            "\t5,0 (int volatile)g = (int volatile)g + (int)1\n"
            "\t6,0 (int)v2? = (int volatile)g\n"
            "}\n");
}

// An old-style definition gives its function the promoted types of its
// declared parameters: later calls convert their arguments to them.
TEST(Mended, OldStyleDefinitionTypesItsParameters) {
  std::string program = dump("int f(c, x) char c; float x; { return c; }\nint g(void) { return f(1, 2); }\n");
  // The char parameter is promoted to int and the float to double, so the int 2 in g must be
  // pushed as a double to match what f takes.
  EXPECT_NE(program.find("FUNC f : int(int,double) :"), std::string::npos) << program;
  EXPECT_NE(program.find("PUSH (double)2.000000\n"), std::string::npos) << program;
}

// A signed bit-field keeps its own type when it takes part in an unsigned
// operation (it is copied, not retyped), and an unsigned one narrower than
// int promotes to int: s.a - 5 < 0 can be true.
TEST(Mended, BitFieldsKeepTheirSignAndPromote) {
  // With s.a = 3 the subtraction gives -2 and f returns 1; done in unsigned arithmetic it would
  // give 65534 and the test could not succeed. For s.b the field is read as an int and only the
  // copy v3? is unsigned: -1 becomes 65535, and adding u = 1 gives 0.
  EXPECT_EQ(dump("struct B { unsigned a:3; int b:5; } s;\nunsigned u;\n"
                 "int f(void) { if (s.a - 5 < 0) return 1; return s.b + u; }\n"),
            "1,0 DEF s : struct B : static public (size 2)\n"
            "2,0 DEF u : unsigned int : static public (size 2)\n"
            "3,0 FUNC f : int() : static public (size 0) {\n"
            "\t3,0 (int)v1? = (unsigned int)s [BIT s=0,m=7h]\n"
            "\t3,0 (int)v2? = (int)v1? - (int)5\n"
            "\t3,0 IF (int)v2? >= (int)0 GOTO els_1 (signF=0)\n"
            "\t3,0 [null] = (int)1 return [null]\n"
            "\t3,0 LABEL els_1\n"
            "\t3,0 (unsigned int)v3? = (int)s [BIT s=3,m=F8h]\n"
            "\t3,0 (unsigned int)v4? = (unsigned int)v3? + (unsigned int)u\n"
            "\t3,0 [null] = (int)v4? return [null]\n"
            "}\n");
}

}  // namespace
