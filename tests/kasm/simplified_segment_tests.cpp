// The simplified segment directives: the segments, groups and code their
// generated text produces, the predefined symbols, and their errors.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/kasm/feature_util.h"

using kasmtest::assembleSource;

namespace {

// The records of the object module as the dumper shows them, without file
// offsets and without the THEADR record.
std::string records(const std::string& src, const std::vector<std::string>& options = {}) {
  kasmtest::Assembly a = assembleSource(src, options);
  EXPECT_EQ(a.exit, 0) << src << a.out;
  EXPECT_EQ(a.out, "") << src;
  std::istringstream in(omf::dump(a.object));
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.find("THEADR") != std::string::npos) continue;
    out += (line.size() > 7 && line[0] != ' ' ? line.substr(7) : line) + "\n";
  }
  return out;
}

TEST(SimplifiedSegments, SmallModelCodeAndExit) {
  EXPECT_EQ(records(".MODEL SMALL\n.CODE\n.EXIT 1\nEND\n"),
            "LNAMES '' '?_DUMMY' '_TEXT' 'CODE' 'DGROUP'\n"
            "SEGDEF A=1 C=0 B=0 P=0 length=0000 name=2 class=1 overlay=1\n"
            "SEGDEF A=2 C=2 B=0 P=0 length=0005 name=3 class=4 overlay=1\n"
            "GRPDEF name=5 seg=1\n"
            "LEDATA seg=2 offset=0000 size=5\n"
            "  B8 01 4C CD 21\n"
            "MODEND type=00\n");
  // .EXIT without a code only sets AH.
  kasmtest::Assembly a = assembleSource(".MODEL SMALL\n.CODE\n.EXIT\nEND\n");
  EXPECT_EQ(testsupport::hexBytes(a.data[2]), "B4 4C CD 21");
}

TEST(SimplifiedSegments, StackDataAndConstantSegments) {
  // .STACK reserves its size without a data record; the default is 1024.
  EXPECT_EQ(records(".MODEL SMALL\n.STACK 200h\nEND\n"),
            "LNAMES '' '?_DUMMY' 'STACK' 'DGROUP'\n"
            "SEGDEF A=1 C=0 B=0 P=0 length=0000 name=2 class=1 overlay=1\n"
            "SEGDEF A=3 C=5 B=0 P=0 length=0200 name=3 class=3 overlay=1\n"
            "GRPDEF name=4 seg=1 seg=2\n"
            "MODEND type=00\n");
  EXPECT_EQ(records(".MODEL SMALL\n.STACK\n.DATA?\nx dw ?\n.CONST\n.DATA\ny db 5\nEND\n"),
            "LNAMES '' '?_DUMMY' 'STACK' '_BSS' 'BSS' 'CONST' '_DATA' 'DATA' 'DGROUP'\n"
            "SEGDEF A=1 C=0 B=0 P=0 length=0000 name=2 class=1 overlay=1\n"
            "SEGDEF A=3 C=5 B=0 P=0 length=0400 name=3 class=3 overlay=1\n"
            "SEGDEF A=2 C=2 B=0 P=0 length=0002 name=4 class=5 overlay=1\n"
            "SEGDEF A=2 C=2 B=0 P=0 length=0000 name=6 class=6 overlay=1\n"
            "SEGDEF A=2 C=2 B=0 P=0 length=0001 name=7 class=8 overlay=1\n"
            "GRPDEF name=9 seg=1 seg=2 seg=3 seg=4 seg=5\n"
            "LEDATA seg=5 offset=0000 size=1\n"
            "  05\n"
            "MODEND type=00\n");
}

TEST(SimplifiedSegments, FarModelsNameTheCodeAfterTheSource) {
  // LARGE: far code named after the source, far procedures, RETF; far data
  // segments of their own; PASCAL names in upper case with RET n.
  std::string rec = records(".MODEL LARGE, PASCAL\n.CODE\nf PROC a:WORD\n ret\nf ENDP\n"
                            ".FARDATA\nv DW 1\n.FARDATA? myb\nw DW ?\nPUBLIC f\nEND\n");
  EXPECT_NE(rec.find("LNAMES '' '?_DUMMY' 'T_TEXT' 'CODE' 'FAR_DATA' 'MYB' 'FAR_BSS' 'DGROUP'"), std::string::npos)
      << rec;
  EXPECT_NE(rec.find("SEGDEF A=3 C=0 B=0 P=0 length=0002 name=5 class=5"), std::string::npos) << rec;
  EXPECT_NE(rec.find("PUBDEF group=0 seg=2 'F'=0000"), std::string::npos) << rec;
  EXPECT_NE(rec.find("55 8B EC 5D CA 02 00"), std::string::npos) << rec;
  // The C language keeps the case and adds "_"; MEDIUM code is far too.
  rec = records(".MODEL MEDIUM, C\n.CODE\nf PROC\n ret\nf ENDP\nPUBLIC f\nEND\n");
  EXPECT_NE(rec.find("'T_TEXT'"), std::string::npos) << rec;
  EXPECT_NE(rec.find("'_f'=0000"), std::string::npos) << rec;
  EXPECT_NE(rec.find("  CB\n"), std::string::npos) << rec;
  // With /u the segment keeps the case of the command line.
  EXPECT_NE(records(".MODEL LARGE\n.CODE\nnop\nEND\n", {"/u"}).find("'t_TEXT'"), std::string::npos);
}

TEST(SimplifiedSegments, ModelAssumesAsWritten) {
  // The MEDIUM text assumes SS and CS to DGROUP, the others ES.
  kasmtest::Assembly medium = assembleSource(".MODEL MEDIUM\nEND\n", {"/l"});
  EXPECT_NE(medium.listing.find("\tASSUME\tds:DGROUP, ss:DGROUP, cs:DGROUP\r\n"), std::string::npos) << medium.listing;
  kasmtest::Assembly small = assembleSource(".MODEL SMALL, C\nEND\n", {"/l"});
  EXPECT_NE(small.listing.find("\tASSUME\tds:DGROUP, es:DGROUP\r\n"), std::string::npos) << small.listing;
}

TEST(SimplifiedSegments, TinyModelPutsTheCodeIntoDgroup) {
  kasmtest::Assembly a = assembleSource(".MODEL TINY\n.CODE\norg 100h\nstart: mov ax, OFFSET x\n"
                                        " mov bx, @CODESIZE + @DATASIZE\n.DATA\nx db 1\nEND start\n");
  EXPECT_EQ(a.exit, 0) << a.out;
  std::string dump = omf::dump(a.object);
  EXPECT_NE(dump.find("GRPDEF name=7 seg=1 seg=2 seg=3"), std::string::npos) << dump;
  EXPECT_NE(dump.find("LEDATA seg=2 offset=0100 size=6\n  B8 00 00 BB 00 00"), std::string::npos) << dump;
  // The OFFSET of a label in a simplified segment is measured from its group.
  EXPECT_NE(dump.find("[loc=C4 off=001 fix=14 frame=1 target=3]"), std::string::npos) << dump;
}

TEST(SimplifiedSegments, ModelSizesAndEquates) {
  for (auto [model, sizes] : {std::pair{"SMALL", "00 00"}, {"MEDIUM", "01 00"}, {"COMPACT", "00 01"},
                              {"LARGE", "01 01"}, {"HUGE", "01 02"}}) {
    kasmtest::Assembly a =
        assembleSource(".MODEL " + std::string(model) + "\n.CODE\nDB @CODESIZE, @DATASIZE\nEND\n");
    EXPECT_EQ(testsupport::hexBytes(a.data[2]), sizes) << model;
  }
  // The segment equates: "@CODE" names the code segment, the near data
  // ones the group DGROUP (group 1) that their offsets are measured from.
  kasmtest::Assembly eq = assembleSource(".MODEL SMALL\n.DATA\n.CODE\nmov ax, @DATA\nmov bx, @CODE\nEND\n");
  EXPECT_EQ(eq.exit, 0) << eq.out;
  EXPECT_NE(omf::dump(eq.object).find("[loc=C8 off=001 fix=15 frame=1 target=1] [loc=C8 off=004 fix=04 frame=3 target=3]"),
            std::string::npos)
      << omf::dump(eq.object);
  for (const char* directive : {".DATA", ".CONST", ".DATA?"}) {
    kasmtest::Assembly l = assembleSource(".MODEL LARGE\n" + std::string(directive) + "\nEND\n", {"/l"});
    EXPECT_NE(testsupport::fromSjis(l.listing).find("EQU          「DGROUP」"), std::string::npos) << directive;
  }
}

TEST(SimplifiedSegments, StartupCode) {
  // .STARTUP sets DS and SS to DGROUP and becomes the start address.
  kasmtest::Assembly a = assembleSource(".MODEL SMALL\n.STACK\n.CODE\nnop\n.STARTUP\n.EXIT 0\nEND\n");
  EXPECT_EQ(a.exit, 0) << a.out;
  EXPECT_EQ(testsupport::hexBytes(a.data[3]),
            "90 BA 00 00 8E DA 8C D3 2B DA D1 E3 D1 E3 D1 E3 D1 E3 FA 8E D2 03 E3 FB B8 00 4C CD 21");
  EXPECT_NE(omf::dump(a.object).find("target=3 disp=0001"), std::string::npos)
      << omf::dump(a.object);
  // With the 286 bit one shift; with FARSTACK only DS.
  kasmtest::Assembly p = assembleSource(".MODEL SMALL\n.286\n.CODE\n.STARTUP\nEND\n");
  EXPECT_EQ(testsupport::hexBytes(p.data[2]), "BA 00 00 8E DA 8C D3 2B DA C1 E3 04 8E D2 03 E3");
  kasmtest::Assembly f = assembleSource(".MODEL SMALL, FARSTACK\n.CODE\n.STARTUP\nEND\n");
  EXPECT_EQ(testsupport::hexBytes(f.data[2]), "BA 00 00 8E DA");
  // An END operand is then ignored with warning 3027.
  kasmtest::Assembly w = assembleSource(".MODEL SMALL\n.CODE\nmain:\n.STARTUP\nEND main\n");
  EXPECT_EQ(w.exit, 0);
  EXPECT_NE(w.out.find("警告　 A.3027 : (END)\n\t\t.STARTUP文があるので「main」は無視されます."), std::string::npos) << w.out;
}

TEST(SimplifiedSegments, Errors) {
  struct Msg {
    const char* source;
    const char* text;
  };
  const Msg cases[] = {
      {".CODE\nEND\n", "t.asm(1) : 中断エラー A.1026 : (.CODE)\n\t\t.ＭＯＤＥＬ文が必要です."},
      {".MODEL SMALL\n.MODEL SMALL\nEND\n", "A.2140 : (.MODEL)\n\t\t.ＭＯＤＥＬ文は既に実行されています."},
      {".MODEL SMALL\n.FARDATA\nEND\n", "A.2138 : (.FARDATA)\n\t\t現在のメモリモデルではこの疑似命令は使用できません."},
      {".MODEL SMALLISH\nEND\n", "A.2030 : (.MODEL)\n\t\t「SMALLISH」のところではメモリモデルが必要です."},
      {".MODEL SMALL\n.386\nc SEGMENT USE32\n.EXIT\nc ENDS\nEND\n",
       "A.2162 : (.EXIT)\n\t\tこの命令は３２ビットセグメントでは使用できません."},
  };
  for (const Msg& c : cases) {
    kasmtest::Assembly a = assembleSource(c.source);
    EXPECT_EQ(a.exit, 2) << c.source;
    EXPECT_NE(a.out.find(c.text), std::string::npos) << c.source << a.out;
  }
}

}  // namespace
