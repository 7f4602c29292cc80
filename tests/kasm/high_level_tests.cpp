// The high-level control directives: the compares and jumps they generate,
// checked against the same code written out for NASM, and their errors.
#include <gtest/gtest.h>

#include "tests/kasm/feature_util.h"

using kasmtest::assembleSource;
using kasmtest::nasmBytes;
using kasmtest::segmentBytes;

namespace {

struct Case {
  const char* kasm;  // lines inside a code segment
  const char* nasm;  // the same code for NASM ("strict word" where kasm
                     // uses the accumulator form with a word immediate)
};

// "cmp ax, bx" as kasm encodes it (the register-to-register form 3Bh).
#define CMP_AX_BX "db 3Bh, 0C3h\n"
#define CMP_CX_DX "db 3Bh, 0CAh\n"

TEST(HighLevel, IssueExamples) {
  EXPECT_EQ(segmentBytes(".IF ax == 0\nmov bx,1\n.ENDIF\n"), "3D 00 00 75 03 BB 01 00");
  EXPECT_EQ(segmentBytes(".IF ax == 1\ninc bx\n.ELSE\ndec bx\n.ENDIF\n"), "3D 01 00 75 03 43 EB 01 4B");
  EXPECT_EQ(segmentBytes(".WHILE cx != 0\ndec cx\n.ENDW\n"), "EB 01 49 83 F9 00 75 FA");
  EXPECT_EQ(segmentBytes(".REPEAT\ndec cx\n.UNTIL cx == 0\n"), "49 83 F9 00 75 FA");
}

TEST(HighLevel, GeneratedCodeMatchesHandWrittenCode) {
  const Case cases[] = {
      {".IF ax && bx\n nop\n.ENDIF\n", "cmp ax, strict word 0\nje F\ncmp bx, 0\nje F\nnop\nF:\n"},
      {".IF ax || bx\n nop\n.ENDIF\n", "cmp ax, strict word 0\njne B\ncmp bx, 0\nje F\nB: nop\nF:\n"},
      // Unsigned by default, signed when an operand has a signed type.
      {".IF word ptr [bx] < 5\n nop\n.ENDIF\n", "cmp word [bx], 5\njae F\nnop\nF:\n"},
      {".IF sword ptr [bx] < 5\n nop\n.ENDIF\n", "cmp word [bx], 5\njge F\nnop\nF:\n"},
      {".IF sword ptr [bx] >= 5\n nop\n.ENDIF\n", "cmp word [bx], 5\njl F\nnop\nF:\n"},
      {".IF ax > 1 || (bx <= 2 && !(cx == dx))\n nop\n.ENDIF\n",
       "cmp ax, strict word 1\nja B\ncmp bx, 2\nja F\n" CMP_CX_DX "je F\nB: nop\nF:\n"},
      {".IF ZERO? || !CARRY?\n nop\n.ENDIF\n", "je B\njc F\nB: nop\nF:\n"},
      {".IF !(OVERFLOW? && SIGN?) && PARITY?\n nop\n.ENDIF\n", "jno T\njs F\nT: jnp F\nnop\nF:\n"},
      {".IF byte ptr [bx] & 80h\n nop\n.ENDIF\n", "test byte [bx], 80h\nje F\nnop\nF:\n"},
      // Constants: true jumps unconditionally, false generates nothing.
      {".IF 0\n nop\n.ENDIF\n", "jmp F\nnop\nF:\n"},
      {".IF 1\n nop\n.ENDIF\n", "nop\n"},
      {".IF al\n nop\n.ELSEIF bl == 3\n inc ax\n.ELSEIF cl\n dec ax\n.ENDIF\n",
       "cmp al, 0\nje N1\nnop\njmp E\nN1: cmp bl, 3\njne N2\ninc ax\njmp E\nN2: cmp cl, 0\nje E\ndec ax\nE:\n"},
      // Loops.
      {".WHILE 1\n .BREAK .IF ax == 3\n.ENDW\n", "T: cmp ax, strict word 3\nje X\njmp T\nX:\n"},
      {".WHILE ax\n .CONTINUE .IF bx\n nop\n.ENDW\n",
       "jmp C\nT: cmp bx, 0\njne C\nnop\nC: cmp ax, strict word 0\njne T\n"},
      {".REPEAT\n .CONTINUE\n .BREAK\n.FOREVER\n", "T: jmp C\njmp X\nC: jmp T\nX:\n"},
      {".REPEAT\n nop\n.UNTILCXZ\n", "T: nop\nloop T\n"},
      {".REPEAT\n nop\n.UNTILCXZ ax == bx\n", "T: nop\n" CMP_AX_BX "loopnz T\n"},
      {".REPEAT\n nop\n.UNTILCXZ !ZERO?\n", "T: nop\nloopz T\n"},
      // Cases fall through; the dispatch follows them in source order.
      {".SWITCH ax\n.CASE 1\n nop\n .BREAK\n.CASE 2\n inc ax\n.DEFAULT\n dec ax\n.ENDSW\n",
       "jmp D\nC1: nop\njmp X\nC2: inc ax\nDF: dec ax\njmp X\nD: cmp ax, strict word 1\nje C1\ncmp ax, strict word 2\nje C2\n"
       "jmp DF\nX:\n"},
      // A body too long for a SHORT jump: the inverted condition jumps over
      // a NEAR JMP on the 8086, a NEAR Jcc with .386.
      {".IF ax == 0\n db 200 dup (90h)\n.ENDIF\n", "cmp ax, strict word 0\nje S\njmp near F\nS: times 200 db 90h\nF:\n"},
      {".WHILE ax\n db 200 dup (90h)\n.ENDW\n",
       "jmp C\nT: times 200 db 90h\nC: cmp ax, strict word 0\nje S\njmp near T\nS:\n"},
      {".REPEAT\n db 200 dup (90h)\n.UNTILCXZ\n", "T: times 200 db 90h\nloop L\njmp short S\nL: jmp near T\nS:\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(segmentBytes(c.kasm), nasmBytes(c.nasm)) << c.kasm;
  EXPECT_EQ(segmentBytes(".IF ax == 0\n db 200 dup (90h)\n.ENDIF\n", {}, ".386\n"),
            nasmBytes("cmp ax, strict word 0\njne near F\ntimes 200 db 90h\nF:\n"));
}

TEST(HighLevel, GeneratedJumpsIgnoreTheOptimisationOptions) {
  std::string src = ".WHILE cx\n db 100 dup (90h)\n .BREAK .IF ax\n db 100 dup (90h)\n.ENDW\n";
  std::string plain = segmentBytes(src);
  for (const char* opt : {"/o", "/on", "/of", "/or", "/o2"}) EXPECT_EQ(segmentBytes(src, {opt}), plain) << opt;
}

TEST(HighLevel, BlocksWithoutAllocatedLabelsDefineNone) {
  // A plain .IF allocates no end label, ".WHILE 1" no test label: several
  // such blocks must not define one name twice.
  std::string src = ".IF ax\n nop\n.ENDIF\n.IF bx\n nop\n.ENDIF\n.WHILE 1\n nop\n.ENDW\n.WHILE 1\n nop\n.ENDW\n"
                    ".REPEAT\n.FOREVER\n.REPEAT\n.FOREVER\n";
  EXPECT_EQ(segmentBytes(src), nasmBytes("cmp ax, strict word 0\nje A\nnop\nA: cmp bx, 0\nje B\nnop\nB:\n"
                                         "C: nop\njmp C\nD: nop\njmp D\nE: jmp E\nF: jmp F\n"));
}

TEST(HighLevel, Errors) {
  struct Msg {
    const char* source;
    const char* text;
  };
  std::string deep;
  for (int i = 0; i < 21; ++i) deep += ".IF ax\n";
  // A chain of 60000 terms once overflowed the stack of the code generator.
  std::string chain = ".WHILE ax";
  for (int i = 1; i < 60000; ++i) chain += " && ax";
  chain += "\n.ENDW\n";
  const Msg cases[] = {
      {".REPEAT\n.UNTILCXZ bx > 1\n", "A.2160 : (.UNTILCXZ)\n\t\tこの条件式は.UNTILCXZには使用できません."},
      {".ELSE\n", "中断エラー A.1030 : (.ELSE)\n\t\t対応する条件判断ディレクティブがありません."},
      {".IF ax\n.ELSE\n.ELSE\n", "A.1030"},
      {".WHILE ax\n.UNTIL ax\n", "A.1030"},
      {".BREAK\n", "A.1030"},
      {".SWITCH ax\n.CONTINUE\n", "A.1030"},
      {".IF ax\n", "中断エラー A.1029 : (ends)\n\t\t条件判断の最中です."},
      {deep.c_str(), "t.asm(23) : 中断エラー A.1028 : (.IF)\n\t\t条件判断の入れ子が 20 段階を超しました."},
      {".IF (ax == 1\n.ENDIF\n", "A.2026"},
      {".IF ax == \n.ENDIF\n", "A.2012"},
      // A .WHILE condition is read again at .ENDW; its syntax errors belong
      // to the .WHILE line, once.
      {".WHILE (ax\n nop\n.ENDW\n", "t.asm(3) : エラー A.2026 : (.WHILE)"},
      {chain.c_str(), "t.asm(3) : 中断エラー A.1023 : (.WHILE)\n\t\t式が複雑すぎます."},
  };
  for (const Msg& c : cases) {
    kasmtest::Assembly a = assembleSource("c segment\nassume cs:c\n" + std::string(c.source) + "c ends\nend\n");
    EXPECT_EQ(a.exit, 2) << c.source;
    EXPECT_NE(a.out.find(c.text), std::string::npos) << c.source << a.out;
    EXPECT_EQ(kasmtest::occurrences(a.out, "A.2026"), a.out.find("A.2026") == std::string::npos ? 0u : 1u) << a.out;
  }
}

}  // namespace
