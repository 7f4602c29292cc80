// Macros and repeat blocks, checked through the bytes kasm assembles and
// the messages it gives.
#include <gtest/gtest.h>

#include "tests/kasm/feature_util.h"

using kasmtest::assembleSource;
using kasmtest::occurrences;
using kasmtest::segmentBytes;

namespace {

struct Case {
  const char* source;    // lines inside a code segment
  const char* expected;  // its bytes
};

TEST(Macros, ExpansionsAssembleToTheirBytes) {
  const Case cases[] = {
      // "&" joins a parameter inside a string and inside names.
      {"m2 MACRO x\n DB '&x&'\nENDM\n m2 AB\n", "41 42"},
      {"m MACRO x\n DB \"&x\", 'x&', 'x'\nENDM\n m 1\n", "31 31 78"},
      {"mk MACRO n\nlbl&n: DB n\n DW lbl&n\nENDM\n mk 1\n mk 2\n DB lbl2 - lbl1\n", "01 00 00 02 00 00 03"},
      // A missing argument is empty; IFB sees it.
      {"m1 MACRO a, b\n DB a\n IFB <b>\n DB 0FFh\n ENDIF\nENDM\n m1 1\n m1 2, 3\n", "01 FF 02"},
      // Literals keep commas, "!" quotes the next character.
      {"m MACRO t\n DB t\nENDM\n m <1, 2>\n m <'x>'>\nn MACRO t\n DB '&t'\nENDM\n n <a!,b>\n", "01 02 78 3E 61 2C 62"},
      // "%" passes the value of an expression.
      {"n = 4\nm MACRO v\n DB v\nENDM\n m %n+1\n", "05"},
      // Nested definitions are made when the outer macro expands.
      {"outer MACRO n\ninner&n MACRO v\n DB v, n\nENDM\nENDM\n outer 7\n inner7 3\n", "03 07"},
      // The newest definition wins; PURGE empties a macro.
      {"m MACRO\n DB 1\nENDM\nm MACRO\n DB 2\nENDM\n m\n PURGE m\n m\n", "02"},
      // EXITM skips the rest of the expansion and closes its IF blocks.
      {"m MACRO a\n IF a\n EXITM\n ENDIF\n DB a\nENDM\n m 0\n m 1\n DB 9\n", "00 09"},
      // @LINE in an expansion is the line of the invocation.
      {"m MACRO\n DB @LINE\nENDM\n m\n", "06"},
      // Repeat blocks.
      {"IRPC c, ABC\n DB '&c&'\nENDM\n", "41 42 43"},
      {"FORC c, <x y>\n DB '&c'\nENDM\n", "78 20 79"},
      {"IRP v, <1, 2, 3>\n DW v\nENDM\n", "01 00 02 00 03 00"},
      {"FOR v, <>\n DB 1\nENDM\n REPT 0\n DB 2\nENDM\n REPEAT 3\n DB 3\nENDM\n", "03 03 03"},
      {"REPT 5\n DB 4\n EXITM\nENDM\n", "04"},
      // A count with bit 31 set is negative: NOT 0 and a true comparison
      // (0FFFFFFFFh) expand nothing rather than four billion times.
      {"REPT NOT 0\n DB 1\nENDM\n REPT 2 GT 1\n DB 2\nENDM\n REPT -1\n DB 3\nENDM\n DB 4\n", "04"},
      // A repeat block inside a macro gets the macro's parameters.
      {"m MACRO base\n IRP k, <1, 2>\n DB base+k\n ENDM\nENDM\n m 10h\n", "11 12"},
  };
  for (const Case& c : cases) EXPECT_EQ(segmentBytes(c.source), c.expected) << c.source;
}

TEST(Macros, LocalNamesAreFreshInEveryExpansion) {
  // Two expansions define two labels; with a jump back to each.
  std::string src = "m MACRO\n LOCAL L1\nL1: jmp short L1\nENDM\n m\n m\n";
  EXPECT_EQ(segmentBytes(src), "EB FE EB FE");
  // The generated names show in the listing ("?" counter "m").
  kasmtest::Assembly a = assembleSource("c segment\nassume cs:c\n" + src + "c ends\nend\n", {"/l"});
  EXPECT_NE(a.listing.find("?0m:"), std::string::npos);
  EXPECT_NE(a.listing.find("?1m:"), std::string::npos);
}

TEST(Macros, LocalDirectlyAfterProcStaysAProcedureLocal) {
  // Inside a procedure, LOCAL in a macro names macro locals; the LOCAL
  // right after PROC allocates stack space.
  std::string src =
      "m MACRO\n LOCAL L\nL: nop\nENDM\n"
      "p PROC NEAR\n LOCAL buf[4]:BYTE\n m\n mov al, buf\n ret\np ENDP\n";
  EXPECT_EQ(segmentBytes(src), "55 8B EC 83 C4 FC 90 8A 46 FC 8B E5 5D C3");
}

TEST(Macros, Messages) {
  struct Msg {
    const char* source;
    int exit;
    const char* text;  // expected in the console output
  };
  const Msg cases[] = {
      {"m1 MACRO a, b\nENDM\n m1 1, 2, 3\n", 0, "t.asm(5) : 警告　 A.3038 : (m1)\n\t\tマクロ「m1」のパラメータが多すぎます."},
      {" EXITM\n", 2, "A.2134 : (EXITM)\n\t\tこの命令はマクロ定義外では使用できません."},
      {" ENDM\n", 2, "A.2047 : (ENDM)"},
      {" PURGE nothere\n", 2, "「nothere」のところではマクロ名が必要です."},
      {"m MACRO a b\nENDM\n", 2, "中断エラー A.1031 : (MACRO)\n\t\tマクロパラメータに文字「b」は使用できません."},
      {" FOR 1, <2>\nENDM\n", 2, "A.1031"},
      {" FOR x <2>\nENDM\n", 2, "A.2024"},
      {" FOR x, 2\nENDM\n", 2, "A.2028"},
      {" REPT later\nENDM\nlater = 2\n", 2, "A.2154"},
      {"m MACRO\n m\nENDM\n m\n", 2, "中断エラー A.1021 : (m)\n\t\tマクロの入れ子が 100 段階を超しました."},
      {"m MACRO v\n LOCAL\nENDM\n m 1\n", 2, "A.2005"},
      // An error in an expanded line is reported at the invocation.
      {"bad MACRO\n nop\n mov ax, nowhere\nENDM\n\n bad\n", 2, "t.asm(8) : エラー A.2002 : (mov)"},
  };
  for (const Msg& c : cases) {
    kasmtest::Assembly a = assembleSource("c segment\nassume cs:c\n" + std::string(c.source) + "c ends\nend\n");
    EXPECT_EQ(a.exit, c.exit) << c.source << a.out;
    EXPECT_NE(a.out.find(c.text), std::string::npos) << c.source << a.out;
  }
  // The end of the file inside a definition.
  kasmtest::Assembly eof = assembleSource("m MACRO\n nop\n");
  EXPECT_EQ(eof.exit, 2);
  EXPECT_NE(eof.out.find("A.1011"), std::string::npos) << eof.out;
  // A macro may hide an instruction; the definition warns once.
  kasmtest::Assembly hides = assembleSource("push MACRO r\n DB 0EEh\nENDM\nc segment\n push ax\nc ends\nend\n");
  EXPECT_EQ(occurrences(hides.out, "A.3011"), 1u) << hides.out;
  EXPECT_EQ(testsupport::hexBytes(hides.data[1]), "EE");
}

TEST(Macros, ParameterBlockLimitIsReported) {
  // 200 parameters of 6 bytes overflow the 1024-byte block of names: the
  // definition reports it once and keeps the parameters that fit.
  std::string params;
  for (int i = 0; i < 200; ++i) params += (i ? ", p" : "p") + std::to_string(10000 + i);
  kasmtest::Assembly a = assembleSource("m MACRO " + params + "\n DB p10000\nENDM\nc segment\n m 7\nc ends\nend\n");
  EXPECT_EQ(a.exit, 2);
  EXPECT_EQ(occurrences(a.out, "A.2163"), 1u) << a.out;
}

}  // namespace
