// Program-list dumps of small functions: the shape of the intermediate code
// for control flow, calls, aggregates, pointers and postfix operators.
#include <gtest/gtest.h>

#include "tests/kcc/middle/middle_support.h"

namespace {

// Every source given here must compile without a single message, warnings included. The check is
// an EXPECT, so after a failure the program list is still returned and compared.
std::string dump(const std::string& source, const std::vector<std::string>& options = {}) {
  middle::Compiled r = middle::compile(source, options, true);
  EXPECT_EQ(r.messages, "") << source;
  return r.program;
}

// The condition is emitted once, below the body, and the first GOTO enters at ent_1, so a zero x
// skips the call altogether. The unused result of y() is still copied out of AR into a temporary.
TEST(Dump, WhileLoopTestsAtTheBottom) {
  EXPECT_EQ(dump("int x;\nint y(void);\nvoid w(void) { while (x) y(); }\n"),
            "1,0 DEF x : int : static public (size 2)\n"
            "2,0 DEF y : int() : static public (size 0)\n"
            "3,0 FUNC w : void() : static public (size 0) {\n"
            "\t3,0 GOTO ent_1\n"
            "\t3,0 LABEL top_1\n"
            "\t3,0 CALL y : int() : static public (size 0) (argsz=0)\n"
            "\t3,0 (int)v1? = (int)AR\n"
            "\t3,0 LABEL ent_1\n"
            "\t3,0 IF (int)x (no-opcd) [null] GOTO top_1 (signF=0)\n"
            "\t3,0 LABEL bot_1\n"
            "}\n");
}

TEST(Dump, ContinueInForRunsTheStep) {
  EXPECT_EQ(dump("int g;\nvoid f(void) {\n  int k;\n  for (k = 0; k < 3; k++) {\n    if (k == 1) continue;\n"
                 "    g = k;\n  }\n}\n"),
            "1,0 DEF g : int : static public (size 2)\n"
            "2,0 FUNC f : void() : static public (size 0) {\n"
            "\t3,0 DEF k : int (size 2)\n"
            "\t4,0 (int)k = (int)0\n"
            "\t4,0 GOTO ent_1\n"
            "\t4,0 LABEL top_1\n"
            "\t4,0 {\n"
            "\t\t5,0 IF (int)k != (int)1 GOTO els_2 (signF=0)\n"
            "\t\t5,0 GOTO stp_1\n"
            "\t\t5,0 LABEL els_2\n"
            "\t\t6,0 (int)g = (int)k\n"
            "\t}\n"
            "\t4,0 LABEL stp_1\n"
            "\t4,0 (int)k = (int)k + (int)1\n"
            "\t4,0 LABEL ent_1\n"
            "\t4,0 IF (int)k < (int)3 GOTO top_1 (signF=0)\n"
            "\t4,0 LABEL bot_1\n"
            "}\n");
}

// Either operand being zero leads straight to els_1, so b is not read when a is zero. Both arms
// store into v2?, which gives the return one operand. With i = 5, the first arm saves 5 in v1?,
// sets i to 4 and returns 5; the second sets i to 6 and returns 6.
TEST(Dump, ShortCircuitAndConditional) {
  EXPECT_EQ(dump("int a = 1, b;\nint e(int i) { return a && b ? i-- : ++i; }\n"),
            "1,0 DEF a : int : static public = (int)1 (size 2)\n"
            "1,0 DEF b : int : static public (size 2)\n"
            "2,0 FUNC e : int(int) : static public (size 0) {\n"
            "\t2,0 DEF i : int : arg (size 2)\n"
            "\t2,0 IF NOT (int)a (no-opcd) [null] GOTO els_1 (signF=0)\n"
            "\t2,0 IF NOT (int)b (no-opcd) [null] GOTO els_1 (signF=0)\n"
            "\t2,0 (int)v1? = (int)i\n"
            "\t2,0 (int)i = (int)i - (int)1\n"
            "\t2,0 (int)v2? = (int)v1?\n"
            "\t2,0 GOTO end_1\n"
            "\t2,0 LABEL els_1\n"
            "\t2,0 (int)i = (int)i + (int)1\n"
            "\t2,0 (int)v2? = (int)i\n"
            "\t2,0 LABEL end_1\n"
            "\t2,0 [null] = (int)v2? return [null]\n"
            "}\n");
}

// A zero a cannot skip the whole if, because !a is still to be tested at if_3, while a nonzero b
// has settled the condition and jumps to the body at if_2. The ! leaves no operation behind: it
// only turns the sense of the branch, so a nonzero a goes to els_1.
TEST(Dump, OrOfAndWithGoto) {
  EXPECT_EQ(dump("int t(int a, int b) { if (a && b || !a) goto done; a = 1; done: return a; }\n"),
            "1,0 FUNC t : int(int,int) : static public (size 0) {\n"
            "\t1,0 DEF a : int : arg (size 2)\n"
            "\t1,0 DEF b : int : arg (size 2)\n"
            "\t1,0 IF NOT (int)a (no-opcd) [null] GOTO if_3 (signF=0)\n"
            "\t1,0 IF (int)b (no-opcd) [null] GOTO if_2 (signF=0)\n"
            "\t1,0 LABEL if_3\n"
            "\t1,0 IF (int)a (no-opcd) [null] GOTO els_1 (signF=0)\n"
            "\t1,0 LABEL if_2\n"
            "\t1,0 GOTO stt done\n"
            "\t1,0 LABEL els_1\n"
            "\t1,0 (int)a = (int)1\n"
            "\t1,0 LABEL done_L4\n"
            "\t1,0 [null] = (int)a return [null]\n"
            "}\n");
}

// Four cases spread over 1 to 5 give a table of five two-byte entries, 10 bytes in all, indexed by
// c - 1. There is no case 3, so its slot holds 0 instead of a label address: c = 3 gives index 2,
// which finds that 0 and has to end up at dft_1. The subtraction comes before the SWITCH because
// the index has to start at zero.
TEST(Dump, SwitchTableForDenseCases) {
  EXPECT_EQ(dump("int t(int c) {\n  switch (c) {\n    case 1: return 10;\n    case 2: return 20;\n"
                 "    case 4: return 40;\n    case 5: return 50;\n    default: return 0;\n  }\n}\n"),
            "1,0 FUNC t : int(int) : static public (size 0) {\n"
            "\t1,0 DEF c : int : arg (size 2)\n"
            "\t2,0 (int)AR = (int)c\n"
            "\t2,0 (int)AR = (int)AR - (int)1\n"
            "\t2,0 DEF a1? : unsigned int[5] const : static = ({...} const) { (unsigned int)&cas_2, (unsigned int)&cas_3, "
            "(unsigned int)0, (unsigned int)&cas_4, (unsigned int)&cas_5 } (size 10)\n"
            "\t2,0 SWITCH crit=[(int)AR], num=1-5, defLabel=7,0 LABEL dft_1, nullOffsetF=1, "
            "array=[(unsigned int[5] const)a1?]\n"
            "\t2,0 {\n"
            "\t\t3,0 LABEL cas_2\n"
            "\t\t3,0 [null] = (int)10 return [null]\n"
            "\t\t4,0 LABEL cas_3\n"
            "\t\t4,0 [null] = (int)20 return [null]\n"
            "\t\t5,0 LABEL cas_4\n"
            "\t\t5,0 [null] = (int)40 return [null]\n"
            "\t\t6,0 LABEL cas_5\n"
            "\t\t6,0 [null] = (int)50 return [null]\n"
            "\t\t7,0 LABEL dft_1\n"
            "\t\t7,0 [null] = (int)0 return [null]\n"
            "\t}\n"
            "\t7,0 LABEL end_1\n"
            "}\n");
}

// Four cases spread over 1 to 300 are compared one by one. The lowest case is subtracted first, so
// the constants become 0, 99, 199 and 299. Widening c to int before this matters: cut to a signed
// char, 200 would be -56 and 300 would be 44, and wrong values of c would match. Without a
// default, a value that matches nothing goes to end_1.
TEST(Dump, SwitchComparesForSparseCasesAndWidensChar) {
  EXPECT_EQ(dump("void t(char c) { switch (c) { case 1: case 100: case 200: case 300: break; } }\n"),
            "1,0 FUNC t : void(int) : static public (size 0) {\n"
            "\t1,0 DEF c : signed char : arg (size 1)\n"
            "\t1,0 (int)v1? = (signed char)c\n"
            "\t1,0 (int)AR = (int)v1?\n"
            "\t1,0 (int)AR = (int)AR - (int)1\n"
            "\t1,0 IF (int)AR == (int)0 GOTO cas_2 (signF=0)\n"
            "\t1,0 IF (int)AR == (int)99 GOTO cas_3 (signF=0)\n"
            "\t1,0 IF (int)AR == (int)199 GOTO cas_4 (signF=0)\n"
            "\t1,0 IF (int)AR == (int)299 GOTO cas_5 (signF=0)\n"
            "\t1,0 GOTO end_1\n"
            "\t1,0 {\n"
            "\t\t1,0 LABEL cas_2\n"
            "\t\t1,0 LABEL cas_3\n"
            "\t\t1,0 LABEL cas_4\n"
            "\t\t1,0 LABEL cas_5\n"
            "\t\t1,0 GOTO end_1\n"
            "\t}\n"
            "\t1,0 LABEL end_1\n"
            "}\n");
}

// The caller passes the address of a temporary as a hidden argument, retv_, and the callee copies
// its result through it, so the return itself carries no value and nothing is fetched from AR.
// Arguments are pushed last to first, which puts retv_ nearest the call; 2 bytes for v and 2 for
// the pointer make argsz=4. Member b lies at +2, behind one two-byte int.
TEST(Dump, StructCopyAndStructReturn) {
  EXPECT_EQ(dump("struct S { int a, b, c; };\nstruct S make(int v) { struct S s; s.b = v; return s; }\n"
                 "void t(void) { struct S x, y; x = y; y = make(3); }\n"),
            "2,0 FUNC make : struct S(int) : static public (size 0) {\n"
            "\t2,0 DEF retv_ : struct S* : arg (size 2)\n"
            "\t2,0 DEF v : int : arg (size 2)\n"
            "\t2,0 DEF s : struct S (size 6)\n"
            "\t2,0 (int)s[+2] = (int)v\n"
            "\t2,0 (struct S)*retv_ = (struct S)s\n"
            "\t2,0 [null] = [null] return [null]\n"
            "}\n"
            "3,0 FUNC t : void() : static public (size 0) {\n"
            "\t3,0 DEF x : struct S (size 6)\n"
            "\t3,0 DEF y : struct S (size 6)\n"
            "\t3,0 (struct S)x = (struct S)y\n"
            "\t3,0 PUSH (int)3\n"
            "\t3,0 PUSH (struct S*)&v1?\n"
            "\t3,0 CALL make : struct S(int) : static public (size 0) (argsz=4)\n"
            "\t3,0 (struct S)y = (struct S)v1?\n"
            "}\n");
}

// An index is multiplied by the element size before it is added: with n = 3, v1? is 2 and v2? is 4
// bytes. A difference goes the other way and is divided by the size: two long pointers 8 bytes
// apart give 2. Temporary numbers run on from one function to the next, so changing what t
// generates also renames v4? in d.
TEST(Dump, PointerArithmeticScalesAndDivides) {
  EXPECT_EQ(dump("int t(int *p, int n) { return p[n - 1]; }\nint d(long *p, long *q) { return q - p; }\n"),
            "1,0 FUNC t : int(int*,int) : static public (size 0) {\n"
            "\t1,0 DEF p : int* : arg (size 2)\n"
            "\t1,0 DEF n : int : arg (size 2)\n"
            "\t1,0 (int)v1? = (int)n - (int)1\n"
            "\t1,0 (int)v2? = (int)v1? * (int)2\n"
            "\t1,0 (int*)v3? = (int*)p + (int)v2?\n"
            "\t1,0 [null] = (int)*v3? return [null]\n"
            "}\n"
            "2,0 FUNC d : int(long*,long*) : static public (size 0) {\n"
            "\t2,0 DEF p : long* : arg (size 2)\n"
            "\t2,0 DEF q : long* : arg (size 2)\n"
            "\t2,0 (int)v4? = (long*)q - (long*)p\n"
            "\t2,0 (int)v4? = (int)v4? / (int)4\n"
            "\t2,0 [null] = (int)v4? return [null]\n"
            "}\n");
}

// Postfix operators take effect in every context: a statement of its own
// stores after it; a return, a branch, a selector and an argument copy the
// old value first.
TEST(Dump, PostfixInEveryContext) {
  // In r2 the increment comes before the comparisons, so it happens whichever way the switch goes.
  // In r3 it comes before the CALL, so f would already see the new g while receiving the old
  // value. In r4 the order is reversed: the store needs the old p, and p moves on afterwards
  // without a temporary. The 120 is the character 'x'.
  EXPECT_EQ(dump("int g, i, j;\nint f(int);\nint r1(void) { return g++; }\n"
                 "void r2(void) { switch (i++) { case 1: break; } }\nvoid r3(void) { f(g++); }\n"
                 "void r4(char *p) { *p++ = 'x'; }\n"),
            "1,0 DEF g : int : static public (size 2)\n"
            "1,0 DEF i : int : static public (size 2)\n"
            "1,0 DEF j : int : static public (size 2)\n"
            "2,0 DEF f : int(int) : static public (size 0)\n"
            "3,0 FUNC r1 : int() : static public (size 0) {\n"
            "\t3,0 (int)v1? = (int)g\n"
            "\t3,0 (int)g = (int)g + (int)1\n"
            "\t3,0 [null] = (int)v1? return [null]\n"
            "}\n"
            "4,0 FUNC r2 : void() : static public (size 0) {\n"
            "\t4,0 (int)v2? = (int)i\n"
            "\t4,0 (int)i = (int)i + (int)1\n"
            "\t4,0 (int)AR = (int)v2?\n"
            "\t4,0 (int)AR = (int)AR - (int)1\n"
            "\t4,0 IF (int)AR == (int)0 GOTO cas_2 (signF=0)\n"
            "\t4,0 GOTO end_1\n"
            "\t4,0 {\n"
            "\t\t4,0 LABEL cas_2\n"
            "\t\t4,0 GOTO end_1\n"
            "\t}\n"
            "\t4,0 LABEL end_1\n"
            "}\n"
            "5,0 FUNC r3 : void() : static public (size 0) {\n"
            "\t5,0 (int)v3? = (int)g\n"
            "\t5,0 (int)g = (int)g + (int)1\n"
            "\t5,0 PUSH (int)v3?\n"
            "\t5,0 CALL f : int(int) : static public (size 0) (argsz=2)\n"
            "\t5,0 (int)v4? = (int)AR\n"
            "}\n"
            "6,0 FUNC r4 : void(signed char*) : static public (size 0) {\n"
            "\t6,0 DEF p : signed char* : arg (size 2)\n"
            "\t6,0 (signed char)*p = (signed char)120\n"
            "\t6,0 (signed char*)p = (signed char*)p + (int)1\n"
            "}\n");
}

// The initial values live in a static array, and one whole-array assignment copies them in each
// time the function runs, so changes made to the local array do not last into the next call. "hi"
// is filled up with zero bytes to the declared 6, and a[] takes its length, 2, from the
// initializer.
TEST(Dump, LocalArraysFromStaticData) {
  EXPECT_EQ(dump("void t(void) { char b[6] = \"hi\"; int a[] = { 1, 2 }; }\n"),
            "1,0 FUNC t : void() : static public (size 0) {\n"
            "\t1,0 DEF b : signed char[6] (size 6)\n"
            "\t1,0 DEF a1? : signed char[6] : static = (signed char[6]) 68 69 00 00 00 00 (size 6)\n"
            "\t1,0 (signed char[6])b = (signed char[6])a1?\n"
            "\t1,0 DEF a : int[2] (size 4)\n"
            "\t1,0 DEF a2? : int[2] : static = ({...} const) { (int)1, (int)2 } (size 4)\n"
            "\t1,0 (int[2])a = (int[2])a2?\n"
            "}\n");
}

// A float parameter arrives as a double on both sides of the call.
TEST(Dump, FloatParameterArrivesAsDouble) {
  // The incoming argument is the 8-byte v1?, and x is a separate 4-byte local filled from it. The
  // caller therefore has to push a double and count argsz=8; pushing 4 bytes would leave the
  // callee reading past its argument.
  EXPECT_EQ(dump("float h(float x) { return x; }\nfloat c(void) { return h(1.5f); }\n"),
            "1,0 FUNC h : float(double) : static public (size 0) {\n"
            "\t1,0 DEF v1? : double : arg (size 8)\n"
            "\t1,0 DEF x : float (size 4)\n"
            "\t1,0 (float)x = (double)v1?\n"
            "\t1,0 [null] = (float)x return [null]\n"
            "}\n"
            "2,0 FUNC c : float() : static public (size 0) {\n"
            "\t2,0 PUSH (double)1.500000\n"
            "\t2,0 CALL h : float(double) : static public (size 0) (argsz=8)\n"
            "\t2,0 (float)v2? = (float)AR\n"
            "\t2,0 [null] = (float)v2? return [null]\n"
            "}\n");
}

}  // namespace
