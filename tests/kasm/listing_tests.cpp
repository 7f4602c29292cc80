// The assembly listing (/l, /sa, /n, /t, /wu, /snml): exact text of small
// sources, and the marks, comments and summary entries of the features.
#include <gtest/gtest.h>

#include "tests/kasm/feature_util.h"

using kasmtest::assembleSource;

namespace {

// Returns the listing of a source that must assemble with exit code 0. A failed check does not
// stop the test, so the comparison that follows still shows the listing. Sources that are meant to
// give errors call assembleSource themselves.
std::string listing(const std::string& src, std::vector<std::string> options = {}) {
  options.push_back("/l");
  kasmtest::Assembly a = assembleSource(src, options);
  EXPECT_EQ(a.exit, 0) << src << a.out;
  return kasmtest::utf8Listing(a);
}

// The date is second 0 of the Unix epoch in UTC, as assembleSource sets it. The version is part of
// the exact text, so a new version number in kasm needs a change here.
const char* const kHeading = "; Kestrel Macro Assembler 32bit Version 2.14G       70/01/01  00:00:00\r\n"
                             "; source file : t.asm\r\n";

TEST(Listing, StatementsBytesAndSummary) {
  std::string src =
      "TITLE sample\n"
      "code segment public 'CODE'\n"
      "assume cs:code, ds:code\n"
      "start:  mov ax, 10\n"
      "        mov bx, [bp+4]\n"
      "        mov cx, es:[bx+si+4]\n"
      "        int 21h\n"
      "msg     db 'Hello, world', 13, 10\n"
      "buf     dw 3 dup (?)\n"
      "a_rather_long_name label byte\n"
      "        jmp start\n"
      "code ends\n"
      "        end start\n";
  // Offsets follow from the byte counts: msg starts at 0Ch and has 12 + 2 = 14 bytes, so buf
  // starts at 1Ah, and its three words end at 1Fh. A line shows at most eight bytes and the rest
  // goes on a continuation line at 0014. Uninitialised data shows its last offset instead of
  // bytes. The jump ends at 23h and start is at 0, so its displacement is -23h, written DD FF.
  EXPECT_EQ(listing(src), std::string(kHeading) +
                              "; title : sample\r\n"
                              "\r\n"
                              "\tTITLE\tsample\r\n"
                              "code\tSEGMENT\tPARA PUBLIC 'CODE'\r\n"
                              "\tASSUME\tcs:code, ds:code\r\n"
                              "start:\tmov\tax, 0Ah\t\t\t; 0000  B8 0A 00\r\n"
                              "\tmov\tbx, [bp+4h]\t\t; 0003  8B 5E 04\r\n"
                              "\tmov\tcx, es:[bx+si+4h]\t; 0006  26:8B 48 04\r\n"
                              "\tint\t21h\t\t\t; 000A  CD 21\r\n"
                              "msg\tDB\t'Hello, world', 0Dh, 0Ah ; 000C  48 65 6C 6C 6F 2C 20 77\r\n"
                              "\t\t\t\t\t; 0014  6F 72 6C 64 0D 0A\r\n"
                              "buf\tDW\t3h DUP(?)\t\t; 001A\r\n"
                              "\t\t\t\t\t; - 001F\r\n"
                              "a_rather_long_name LABEL byte\t\t; 0020\r\n"
                              "\tjmp\tstart\t\t\t; 0020  E9 DD FF\r\n"
                              "code\tENDS\t\t\t\t; 0023\r\n"
                              "\tEND\tstart\r\n"
                              "\r\n"
                              "; アセンブル結果の要約　（ソースプログラム通算 13 行）\r\n"
                              "; 1. セグメント／グループ\r\n"
                              ";       名前            種類     サイズ  アライン  コンバイン  クラス  所属\r\n"
                              ";       code .......... SEGMENT     23h   PARA      PUBLIC     'CODE'\r\n"
                              ";\r\n"
                              "; 2. ラベル\r\n"
                              ";       名前            タイプ  セグメント  オフセット  定義命令  グローバル\r\n"
                              ";       start .........  NEAR    code           0h       :\r\n"
                              ";       msg ...........  BYTE    code           Ch       DB\r\n"
                              ";       buf ...........  WORD    code          1Ah       DW\r\n"
                              ";       a_rather_long_name\r\n"
                              ";               .......  BYTE    code          20h       LABEL\r\n"
                              ";\r\n"
                              "; 3. マクロ : なし\r\n"
                              ";\r\n"
                              "; 以上\r\n");
}

// One source is listed in two ways, and both must end in the same summary. In the location column
// "=" marks lines that come from a macro and "*" marks code made by a high-level directive. The
// .IF turns its condition round: ax == 0 becomes jne past the block, and 75 02 at 0004 leads from
// 0006 to 0008.
TEST(Listing, SourceLinesMacrosAndHighLevelDirectives) {
  std::string src =
      "m MACRO v\n"
      "  DB v    ; a comment\n"
      "ENDM\n"
      "code segment\n"
      "  m 1\n"
      ".IF ax == 0\n"
      "  IRP x, <2, 3>\n"
      "  m x\n"
      "  ENDM\n"
      ".ENDIF\n"
      "code ends\n"
      "end\n";
  // The segment has 1 + 3 + 2 + 1 + 1 = 8 bytes. The line total counts the 12 lines of the source,
  // not the expanded ones, and the generated label ?0s does not appear, so the label section says
  // there are none.
  const char* const summary =
      "\r\n"
      "; アセンブル結果の要約　（ソースプログラム通算 12 行）\r\n"
      "; 1. セグメント／グループ\r\n"
      ";       名前            種類     サイズ  アライン  コンバイン  クラス  所属\r\n"
      ";       code .......... SEGMENT      8h   PARA      PRIVATE\r\n"
      ";\r\n"
      "; 2. ラベル : なし\r\n"
      ";\r\n"
      "; 3. マクロ\r\n"
      ";       名前            種類   行数  「内容」\r\n"
      ";       m ............. MACRO     1\r\n"
      ";\r\n"
      "; 以上\r\n";
  // Without /sa each high-level directive stands as a comment of its name.
  EXPECT_EQ(listing(src), std::string(kHeading) +
                              "\r\n"
                              "code\tSEGMENT\tPARA PRIVATE\r\n"
                              "; macro m\r\n"
                              "\tDB\t1h\t\t\t;=0000  01\r\n"
                              "; end of macro\r\n"
                              ";.IF\r\n"
                              "\tcmp\tax, 0h\t\t\t;*0001  3D 00 00\r\n"
                              "\tjne\t?0s\t\t\t;*0004  75 02\r\n"
                              "; irp\r\n"
                              "; macro m\r\n"
                              "\tDB\t2h\t\t\t;=0006  02\r\n"
                              "; end of macro\r\n"
                              "; macro m\r\n"
                              "\tDB\t3h\t\t\t;=0007  03\r\n"
                              "; end of macro\r\n"
                              "; end of irp/irpc/rept\r\n"
                              ";.ENDIF\r\n"
                              "?0s:\t\t\t\t\t;*0008\r\n"
                              "code\tENDS\t\t\t\t; 0008\r\n"
                              "\tEND\r\n" +
                              summary);
  // With /sa every source line (and every expanded line) comes first.
  EXPECT_EQ(listing(src, {"/sa", "/snml"}), std::string(kHeading) +
                                                "\r\n"
                                                "; m MACRO v\r\n"
                                                ";   DB v    ; a comment\r\n"
                                                "; ENDM\r\n"
                                                "; code segment\r\n"
                                                "code\tSEGMENT\tPARA PRIVATE\r\n"
                                                ";   m 1\r\n"
                                                ";   DB 1    ; a comment\r\n"
                                                "\tDB\t1h\t\t\t;=0000  01\r\n"
                                                "; .IF ax == 0\r\n"
                                                "\tcmp\tax, 0h\t\t\t;*0001  3D 00 00\r\n"
                                                "\tjne\t?0s\t\t\t;*0004  75 02\r\n"
                                                ";   IRP x, <2, 3>\r\n"
                                                ";   m x\r\n"
                                                ";   ENDM\r\n"
                                                ";   m 2\r\n"
                                                ";   DB 2    ; a comment\r\n"
                                                "\tDB\t2h\t\t\t;=0006  02\r\n"
                                                ";   m 3\r\n"
                                                ";   DB 3    ; a comment\r\n"
                                                "\tDB\t3h\t\t\t;=0007  03\r\n"
                                                "; .ENDIF\r\n"
                                                "?0s:\t\t\t\t\t;*0008\r\n"
                                                "; code ends\r\n"
                                                "code\tENDS\t\t\t\t; 0008\r\n"
                                                "; end\r\n"
                                                "\tEND\r\n" +
                                                summary);
}

// The lines of a listing that contain what.
std::string linesWith(const std::string& text, const std::string& what) {
  // Splits at CR LF but ends each kept line with a bare LF, so expected texts for this helper use
  // "\n". A last line without a line end is still examined, and the step past it ends the loop.
  std::string out;
  size_t p = 0;
  while (p < text.size()) {
    size_t e = text.find("\r\n", p);
    if (e == std::string::npos) e = text.size();
    std::string line = text.substr(p, e - p);
    if (line.find(what) != std::string::npos) out += line + "\n";
    p = e + 2;
  }
  return out;
}

TEST(Listing, ProceduresJumpsAndPrefixes) {
  std::string src =
      "c segment\nassume cs:c\n"
      "p proc near a:word\n mov ax, a\n ret\np endp\n"
      " jz dest\n db 200 dup (0)\ndest: rep movsb\n"
      " loop dest2\n db 200 dup (0)\ndest2:\n"
      "c ends\nend\n";
  // The argument a is at bp+4 because the saved BP and the near return address lie below it, two
  // bytes each.
  std::string l = listing(src, {"/ofr"});
  // The prologue and epilogue are lines of their own marked "-", a jump
  // the optimisation resized "+", an argument is named after the bytes.
  EXPECT_NE(l.find("p\tPROC\tnear a:word\t\t; 0000\r\n"
                   "\tpush\tbp\t\t\t;-0000  55\r\n"
                   "\tmov\tbp, sp\t\t\t;-0001  8B EC\r\n"
                   "\tmov\tax, WORD PTR [bp+4h]\t; 0003  8B 46 04 (a)\r\n"
                   "\tpop\tbp\t\t\t;-0006  5D\r\n"
                   "\tret\t\t\t\t; 0007  C3\r\n"),
            std::string::npos)
      << l;
  // The target is out of short range, so jz becomes the opposite jump over a near one. The near
  // jump ends at 000D, and 000D + C8h (200 bytes of data) = 00D5, where dest stands.
  EXPECT_NE(l.find("\tjne\tSHORT $+5\t\t;+0008  75 03\r\n"
                   "\tjmp\tdest\t\t\t;+000A  E9 C8 00\r\n"),
            std::string::npos)
      << l;
  // The prefix is listed as an instruction of its own with its own offset, and the label stays on
  // the prefix line.
  EXPECT_NE(l.find("dest:\trep\t\t\t\t; 00D5  F3\r\n"
                   "\tmovsb\t\t\t\t; 00D6  A4\r\n"),
            std::string::npos)
      << l;
  // LOOP has no opposite form, so it takes three jumps. When the loop continues, E2 02 leads from
  // 00D9 to the near jump at 00DB; when it ends, EB 03 leads from 00DB past that jump to 00DE.
  EXPECT_NE(l.find("\tloop\tSHORT $+4\t\t;+00D7  E2 02\r\n"
                   "\tjmp\tSHORT $+5\t\t;+00D9  EB 03\r\n"
                   "\tjmp\tdest2\t\t\t;+00DB  E9 C8 00\r\n"),
            std::string::npos)
      << l;
}

TEST(Listing, OperandsInNormalForm) {
  // The operands are written in forms the listing must change: decimal numbers become hexadecimal,
  // a plain variable gets its type and segment, and SEG v is shown as the segment d itself.
  std::string src =
      "d segment\nv dw 1\nd ends\n"
      "c segment\nassume cs:c, ds:d\n"
      " mov ax, -1\n mov al, 4\n mov bx, OFFSET v\n mov ax, v+2\n mov ax, es:[bx+di-4]\n"
      " mov dx, SEG v\n mov ax, d\n fld st(1)\n mov al, 'A'\n"
      "c ends\nend\n";
  std::string l = listing(src);
  // Bytes that carry a fixup are joined by "-" and followed by R. For v+2 they stay 00-00, as the
  // 2 is not in the code bytes. Each line includes its offset, so an instruction of the wrong
  // length also fails the lines after it.
  for (const char* line : {"\tmov\tax, -1h\t\t\t; 0000  B8 FF FF\r\n", "\tmov\tal, 4h\t\t\t; 0003  B0 04\r\n",
                           "\tmov\tbx, OFFSET v\t\t; 0005  BB-00-00 R\r\n",
                           "\tmov\tax, WORD PTR ds:[v+2h]\t; 0008  A1-00-00 R\r\n",
                           "\tmov\tax, es:[bx+di-4h]\t; 000B  26:8B 41 FC\r\n",
                           "\tmov\tdx, d\t\t\t; 000F  BA-00-00 R\r\n", "\tmov\tax, d\t\t\t; 0012  B8-00-00 R\r\n",
                           "\tfld\tst(1)\t\t\t; 0015  9B D9 C1\r\n", "\tmov\tal, 'A'\t\t\t; 0018  B0 41\r\n"})
    EXPECT_NE(l.find(line), std::string::npos) << line << l;
}

TEST(Listing, ControlsAndMarks) {
  std::string src = "c segment\n db 1\n.XLIST\n db 2\n.LIST\n db 3\n;-L a remark\n PAGE\n db 4\nc ends\nend\n";
  std::string l = listing(src, {"/n4"});
  // The hidden "db 2" is still assembled, so the next byte stands at 0002. PAGE has no line of its
  // own; its form feed comes at the start of the next statement's line.
  EXPECT_EQ(linesWith(l, "DB"), "\tDB\t1h\t\t\t; 0000  01\n\tDB\t3h\t\t\t; 0002  03\n\f\tDB\t4h\t\t\t; 0003  04\n");
  // The ";-L" remark reaches the listing without its control characters, and the number mark comes
  // before the form feed.
  EXPECT_NE(l.find("; a remark\r\n; Line 8\r\n\f\tDB"), std::string::npos) << l;
  // Line 4 falls between .XLIST and .LIST.
  EXPECT_EQ(linesWith(l, "; Line"), "; Line 8\n");
  // Tabs of 4 columns reach the same columns with more tabs.
  EXPECT_NE(listing(src, {"/t4"}).find("\t\tDB\t\t1h\t\t\t\t\t\t; 0000  01\r\n"), std::string::npos);
  // /snml leaves out the macro marks.
  std::string m = "m MACRO\n db 1\nENDM\nc segment\n m\n REPT 1\n db 2\n ENDM\nc ends\nend\n";
  // The marks are first shown to be there by default, so that their absence below can only come
  // from /snml.
  EXPECT_NE(listing(m).find("; macro m\r\n"), std::string::npos);
  EXPECT_NE(listing(m).find("; rept\r\n"), std::string::npos);
  std::string quiet = listing(m, {"/snml"});
  for (const char* mark : {"; macro", "; end of macro", "; rept", "; end of irp"})
    EXPECT_EQ(quiet.find(mark), std::string::npos) << mark;
}

TEST(Listing, IncludedFilesAndBytes) {
  // The included files must lie beside t.asm, and assembleSource makes a directory of its own with
  // nothing else in it, so this test writes its files and runs kasm directly.
  testsupport::TempDir dir;
  dir.write("part.inc", " db 7\n");
  dir.write("bin.dat", "ABCDEFGHIJ");
  dir.write("t.asm", "c segment\nINCLUDE part.inc\n INCLUDEBIN bin.dat\nc ends\nend\n");
  testsupport::RunOptions o;
  o.env = {{"SOURCE_DATE_EPOCH", "0"}, {"TZ", "UTC"}};
  ASSERT_EQ(kasmtest::runKasm(dir, {"t.asm", "/s", "/l"}, o).exitCode, 0);
  std::string l = dir.read("t.lst");
  // The included "db 7" takes offset 0000, so the ten binary bytes start at 0001. They are listed
  // as DB lines of eight bytes, which puts the last two at 0009. Only the text include has an end
  // mark.
  EXPECT_NE(l.find("\tINCLUDE\tpart.inc\r\n"
                   "\tDB\t7h\t\t\t; 0000  07\r\n"
                   "; end of include file\r\n"
                   "\tINCLUDEBIN bin.dat\t\t; 0001\r\n"
                   "\tDB\t41h, 42h, 43h, 44h, 45h, 46h, 47h, 48h ; 0001  41 42 43 44 45 46 47 48\r\n"
                   "\tDB\t49h, 4Ah\t\t; 0009  49 4A\r\n"),
            std::string::npos)
      << l;
}

TEST(Listing, StructureDefinitionsAndVariables) {
  // Fields have no location; a variable shows its initialisers as written.
  std::string l = listing("pt STRUC\nx DW ?\ny DW 5\npt ENDS\nc segment\nv pt <1, 2>\nc ends\nend\n");
  // A field without a value keeps its "?", while the default 5 is put in normal form as 5h.
  EXPECT_NE(l.find("pt\tSTRUC\r\nx\tDW\t?\r\ny\tDW\t5h\r\npt\tENDS\r\n"), std::string::npos) << l;
  // Both initialisers replace the defaults, each as a word with the low byte first.
  EXPECT_NE(l.find("v\tpt\t<1, 2>\t\t\t; 0000  01 00 02 00\r\n"), std::string::npos) << l;
}

TEST(Listing, AnAbortedRunLeavesNoListing) {
  testsupport::TempDir dir;
  // A listing is put there beforehand, so the test shows that the failed run removes an old t.lst
  // and not just that it writes no new one. Otherwise the old text could pass for the result of
  // this run.
  dir.write("t.lst", "an earlier listing");
  dir.write("t.asm", ".CODE\nend\n");
  EXPECT_EQ(kasmtest::runKasm(dir, {"t.asm", "/s", "/l"}).exitCode, 2);
  EXPECT_FALSE(dir.exists("t.lst"));
}

TEST(Listing, SummaryMarksAndEquates) {
  std::string src =
      "x EQU <1+1>\nunused EQU 5\nm MACRO\nENDM\n"
      "c segment public\nassume cs:c\nextrn e:near\npublic used\nused: jmp used\nnever: nop\n"
      "c ends\ng group c\nend\n";
  std::string l = listing(src, {"/wu"});
  // The dot leaders pick out just the entries, without headings. Each section keeps the order of
  // the source. The segment has a 3-byte jump and a nop, hence never at 3h and a size of 4h. A
  // label used only by its own jump counts as referenced, while e, never, both equates and the
  // macro carry the mark for no reference. The g at the end of the first entry is the group that c
  // belongs to.
  EXPECT_EQ(linesWith(l, ".. "), ";       c ............. SEGMENT      4h   PARA      PUBLIC           g\n"
                                 ";       g ............. GROUP\n"
                                 ";       e .............  NEAR    c                       EXTRN   （参照なし） EXTRN\n"
                                 ";       used ..........  NEAR    c              0h       :         PUBLIC\n"
                                 ";       never .........  NEAR    c              3h       :       （参照なし）\n"
                                 ";       x ............. EQU          「1+1」 （参照なし）\n"
                                 ";       unused ........ EQU          「5」 （参照なし）\n"
                                 ";       m ............. MACRO     0 （参照なし）\n");
  // /zp lists the labels it makes public before END.
  std::string zp = listing("c segment\nstart: nop\nc ends\nend start\n", {"/zp"});
  // The PUBLIC line is not in the source. It has to show up both here and in the summary entry for
  // start, which is checked next.
  EXPECT_NE(zp.find("c\tENDS\t\t\t\t; 0001\r\n\tPUBLIC\tstart\r\n\tEND\tstart\r\n"), std::string::npos) << zp;
  EXPECT_NE(zp.find(";       start .........  NEAR    c              0h       :         PUBLIC\r\n"), std::string::npos)
      << zp;
  // A source without segments, labels or macros.
  std::string empty = listing("end\n");
  // Each empty section keeps its numbered heading and says "none" on the same line, so the
  // numbering does not shift.
  EXPECT_NE(empty.find("; 1. セグメント／グループ : なし\r\n;\r\n; 2. ラベル : なし\r\n;\r\n; 3. マクロ : なし\r\n"),
            std::string::npos)
      << empty;
}

TEST(Listing, OnlyTheLastPassRemainsAndLongLinesAreWhole) {
  // A forward jump settles in a later pass; the listing shows the final
  // bytes once. A source line far longer than 255 characters is kept whole
  // with /sa.
  std::string longText(600, 'x');
  // A short jump reaches at most 127 bytes forward and the string has 600, so the error is certain
  // whatever the passes do.
  std::string src = "c segment\n jmp short fwd\n db '" + longText + "'\nfwd: nop\nc ends\nend\n";
  kasmtest::Assembly a = assembleSource(src, {"/l", "/sa"});
  // The listing is still written after this error, though the exit code is the same 2 as for the
  // aborted run above. The exit code alone therefore does not tell whether a listing exists.
  EXPECT_EQ(a.exit, 2);  // the SHORT jump is out of range
  std::string l = kasmtest::utf8Listing(a);
  // The text with tabs on both sides matches only the listed statement and not the source line
  // that /sa adds. A listing that kept earlier passes would have it more than once.
  EXPECT_EQ(kasmtest::occurrences(l, "\tjmp\t"), 1u) << l;
  EXPECT_NE(l.find(";  db '" + longText + "'\r\n"), std::string::npos);
  // 600 bytes at eight to a line make 75 lines. The first stands with the DB statement itself,
  // which leaves 74.
  EXPECT_EQ(kasmtest::occurrences(l, "\t\t\t\t\t; "), 600u / 8 - 1);  // continuation lines
}

}  // namespace
