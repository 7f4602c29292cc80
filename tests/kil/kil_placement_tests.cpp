// Segment placement, combining, communals, groups and the map file sections.
#include <gtest/gtest.h>

#include "tests/kil/support/kiltest.h"

namespace {

using namespace kiltest;
using testsupport::sjis;
using testsupport::TempDir;

// Supplies the first object for the map tests. Name indexes count from 1, so _TEXT is 2 and DGROUP
// is 6; segment indexes follow the SEGDEF order, so the group {2, 3} is _DATA and STACK. Only one
// of the three _DATA bytes gets data, which leaves a gap for section 6 of the map to report.
// ABSVAL has group 0 and segment 0, so it is an absolute value, not a place in a segment.
std::string firstModule() {
  Bytes comdef;
  comdef.name("buf").b(0).b(0x62).b(0x10);
  return module("m1", {lnames({"", "_TEXT", "CODE", "_DATA", "DATA", "DGROUP", "STACK"}), segdef(0x28, 4, 2, 3),
                       segdef(0x48, 3, 4, 5), segdef(0x74, 0x40, 7, 7), grpdef(6, {2, 3}),
                       pubdef(1, 2, {{"count", 1}}), pubdef(0, 0, {{"ABSVAL", 0x40}}), record(0xB0, comdef),
                       ledata(1, 0, "\x90\x90\x90\xC3"), ledata(2, 0, "\x01"), modendStart(0x00, 1, 1, 0)});
}

// Its _TEXT has the same name, class and public combination as the one in firstModule, so the two
// parts join. The 4 bytes of m1 come first, which puts helper, at offset 0 here, at 0000:0004.
std::string secondModule() {
  return module("m2", {lnames({"", "_TEXT", "CODE"}), segdef(0x28, 2, 2, 3), pubdef(0, 1, {{"helper", 0}}),
                       ledata(1, 0, "\xCB\x90")});
}

TEST(MapFile, AllSectionsOfATwoModuleLink) {
  TempDir dir;
  dir.write("m1.obj", firstModule());
  dir.write("m2.obj", secondModule());
  auto r = kil(dir, {"m1", "m2", "/m"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, sjis("Kestrel Linker 32bit Version 2.13\n\n実行ファイル m1.exe を作成しました.\n"
                        "マップファイル m1.map を作成しました.\n"));
  // The addresses follow from the lengths: _TEXT is 4 + 2 = 6 bytes, _DATA is word aligned and
  // starts at 6, and count at offset 1 lands at 7. STACK rounds 9 up to 10h, and its 40h bytes put
  // c_common at 50h, shown as 0005:0000. Section 6 counts from the start of the segment instead:
  // the free bytes of _DATA are 1 to 2, not 7 to 8.
  EXPECT_EQ(dir.read("m1.map"), sjis("Kestrel Linker 32bit Version 2.13     map file of m1.exe\r\n"
                                     "\r\n1. セグメント\r\n"
                                     "    名前               始点       終点      長さ    クラス名\r\n"
                                     "     _TEXT ......... 0000:0000  0000:0005      6h   'CODE'\r\n"
                                     "     _DATA ......... 0000:0006  0000:0008      3h   'DATA'\r\n"
                                     "     STACK ......... 0001:0000  0001:003F     40h   'STACK'\r\n"
                                     "     c_common ...... 0005:0000  0005:000F     10h   'BSS'\r\n"
                                     "\r\n2. グループ\r\n"
                                     "    名前              始点      構成セグメント\r\n"
                                     "     DGROUP ........ 0000:0000  _DATA STACK\r\n"
                                     "\r\n3. グローバル名\r\n"
                                     "    名前               位置      種類\r\n"
                                     "     count ......... 0000:0007  PUBLIC\r\n"
                                     "     ABSVAL ........ 0000:0040  PUBLIC\r\n"
                                     "     buf ........... 0005:0000  NEAR COMMON\r\n"
                                     "     helper ........ 0000:0004  PUBLIC\r\n"
                                     "\r\n5. 行番号とラベルの対応位置 : 情報なし\r\n"
                                     "\r\n6. セグメント内の不使用アドレス範囲\r\n"
                                     "    セグメント         始点       終点      長さ\r\n"
                                     "     _DATA ......... 0000:0001  0000:0002      2h\r\n"
                                     "     STACK ......... 0001:0000  0001:003F     40h\r\n"
                                     "     c_common ...... 0005:0000  0005:000F     10h\r\n"
                                     "\r\n以上\r\n"));
}

// The name after /m is taken as it stands, without a .map extension. Section 4 gives the offset of
// each part inside its combined segment, so _DATA reads 0000:0000 here although section 1 places
// it at 0000:0006, while the _TEXT of m2 reads 4 because the part from m1 precedes it.
TEST(MapFile, NamesTheFileGivenAndListsSegmentsPerObjectWithSlashPs) {
  TempDir dir;
  dir.write("m1.obj", firstModule());
  dir.write("m2.obj", secondModule());
  ASSERT_EQ(kil(dir, {"m1", "m2", "/mlist", "/ps", "/nologo"}).exitCode, 0);
  EXPECT_FALSE(dir.exists("m1.map"));
  std::string map = dir.read("list");
  EXPECT_NE(map.find(sjis("\r\n4. オブジェクトファイル別のセグメント始点\r\n"
                          "   [m1.obj]\r\n"
                          "     _TEXT ......... 0000:0000\r\n"
                          "     _DATA ......... 0000:0000\r\n"
                          "     STACK ......... 0001:0000\r\n"
                          "   [m2.obj]\r\n"
                          "     _TEXT ......... 0000:0004\r\n")),
            std::string::npos)
      << map;
}

// Debug comments: source (E1h), line numbers, labels (E0h) with a segment and
// BP-relative; the map shows them in section 5 and a .dbg file is written.
std::string debugModule() {
  // The expected map and .dbg contents in the next test are derived from these bytes, so a change
  // here must be carried into both.
  Bytes source, labels, locals;
  source.b(0).b(0xE1).w(12).b(3).name("t.c");
  // The class byte works out to E0h, the same as for the locals below. The index 1 ties these
  // labels to _TEXT; each entry is a name, an offset and a type byte, where the map shows 0 as
  // CODE, 1 as BYTE and 2 as WORD.
  labels.b(0).b(0xE1 - 1).index(1).name("_main").w(2).b(0).name("_count").w(4).b(2);
  // A segment index of 0 makes the offsets signed distances from BP: FFFCh is -4 and shows as
  // BP-4, 6 shows as BP+6.
  locals.b(0).b(0xE0).b(0).name("x").w(0xFFFC).b(2).name("y").w(6).b(1);
  return module("dbg", {lnames({"", "_TEXT", "CODE"}), segdef(0x28, 8, 2, 3), record(0x88, source),
                        ledata(1, 0, std::string(8, '\x90')),
                        record(0x94, Bytes().b(0).index(1).w(10).w(0).w(11).w(2)), record(0x88, labels),
                        record(0x88, locals)});
}

TEST(MapFile, LineNumbersAndLabelsWithDebugInformation) {
  TempDir dir;
  dir.write("d.obj", debugModule());
  // With a /s option for _TEXT the map gains a placement column, and :NO fills it with a dash for
  // the segment, its lines and its labels.
  auto r = kil(dir, {"d", "/m", "/s_TEXT=:NO"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find(sjis("デバッグ情報ファイル d.dbg を作成しました.\n")), std::string::npos) << r.out;
  std::string map = dir.read("d.map");
  EXPECT_NE(map.find(sjis("    名前               始点       終点      長さ       配置    クラス名\r\n"
                          "     _TEXT ......... 0000:0000  0000:0007      8h         -    'CODE'\r\n")),
            std::string::npos)
      << map;
  EXPECT_NE(map.find(sjis("\r\n5. 行番号とラベルの対応位置\r\n"
                          "    [t.c]\r\n"
                          "        LINE 10 ............. 0000:0000       - \r\n"
                          "        LINE 11 ............. 0000:0002       - \r\n"
                          "        LABEL _main ......... 0000:0002       -  (CODE)\r\n"
                          "        LABEL _count ........ 0000:0004       -  (WORD)\r\n"
                          "        LABEL x ............. BP-4 (WORD)\r\n"
                          "        LABEL y ............. BP+6 (BYTE)\r\n")),
            std::string::npos)
      << map;
  EXPECT_NE(map.find("\r\n4. "), std::string::npos);  // debug information brings section 4
  // header, source, lines, labels, end record with the EXE checksum
  std::string exe = dir.read("d.exe");
  Bytes dbg;
  dbg.b('K').b('D').b(0).b(3);
  dbg.b(0xF0).w(12).name("t.c");
  dbg.b(0xF2).w(10).d(0x100).b(0xF2).w(11).d(0x102);
  dbg.b(0xF3).name("_main").d(0x102).b(0).b(0xF3).name("_count").d(0x104).b(2);
  dbg.b(0xF3).name("x").d(0x1000FFFC).b(2).b(0xF3).name("y").d(0x10000006).b(1);
  // Offset 18 of the EXE header is its checksum field. Reading it from the file just linked ties
  // the .dbg file to that very program and spares the test a fixed number.
  dbg.b(0xF1).w(word(exe, 18));
  EXPECT_EQ(testsupport::hexBytes(dir.read("d.dbg")), testsupport::hexBytes(dbg.str()));
}

// The same module yields d.dbg when linked to an EXE, so its absence here is due to /hex and not
// to missing debug information.
TEST(MapFile, HexOutputDeletesTheDebugFile) {
  TempDir dir;
  dir.write("d.obj", debugModule());
  auto r = kil(dir, {"d", "/hex", "/nologo"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_FALSE(dir.exists("d.dbg"));
  EXPECT_TRUE(dir.exists("d.hex"));
}

// Segments listed in section 1 of the map, in placement order.
std::vector<std::string> placedSegments(const std::string& map) {
  // Names are kept in map order and repeated names stay in the list. The map must contain section
  // 1, so callers first assert that a link with /m succeeded.
  std::vector<std::string> names;
  // The class name is the last column heading, so its first occurrence ends the heading line of
  // section 1 whatever columns stand before it.
  size_t at = map.find(sjis("クラス名\r\n"));
  // The blank line before section 2 ends the table. After the last row the step past its line end
  // moves p beyond this position, which stops the loop.
  size_t end = map.find("\r\n\r\n", at);
  for (size_t p = map.find("\r\n", at) + 2; p < end; p = map.find("\r\n", p) + 2) {
    // Rows are indented by five spaces, and the name runs to the space before the dots.
    size_t s = p + 5;
    names.push_back(map.substr(s, map.find(' ', s) - s));
  }
  return names;
}

// Defines six segments in an order that differs from the DOS one, so that a reordering shows. The
// group indexes {1, 2, 5, 6} are DATA1, BSS1, BEG and STK; CODE1 and FAR1 stay outside DGROUP.
std::string orderModule(bool dossegComment) {
  std::vector<std::string> recs = {
      lnames({"", "DATA1", "DATA", "BSS1", "BSS", "CODE1", "CODE", "FAR1", "FARDATA", "BEG", "BEGDATA", "STK",
              "STACK", "DGROUP"}),
      segdef(0x48, 2, 2, 3), segdef(0x48, 2, 4, 5), segdef(0x28, 2, 6, 7), segdef(0x68, 2, 8, 9),
      segdef(0x48, 2, 10, 11), segdef(0x74, 2, 12, 13), grpdef(14, {1, 2, 5, 6})};
  // Comment class 9Eh requests the DOS segment order from within the object, the counterpart of
  // /dosseg on the command line.
  if (dossegComment) recs.insert(recs.begin(), coment(0x9E, ""));
  std::string m = record(0x80, Bytes().name("order"));
  for (auto& r : recs) m += r;
  return m + record(0x8A, Bytes{0});
}

TEST(Placement, DefinitionOrderAndDossegOrder) {
  TempDir dir;
  dir.write("o.obj", orderModule(false));
  ASSERT_EQ(kil(dir, {"o", "/m", "/nologo"}).exitCode, 0);
  EXPECT_EQ(placedSegments(dir.read("o.map")), (std::vector<std::string>{"DATA1", "BSS1", "CODE1", "FAR1", "BEG", "STK"}));
  // Class CODE goes first, then segments outside DGROUP, then the group itself: BEGDATA, other
  // data, BSS and the stack last. The order must be the same whether the option or the comment
  // record asks for it.
  const std::vector<std::string> dosseg = {"CODE1", "FAR1", "BEG", "DATA1", "BSS1", "STK"};
  ASSERT_EQ(kil(dir, {"o", "/m", "/nologo", "/dosseg"}).exitCode, 0);
  EXPECT_EQ(placedSegments(dir.read("o.map")), dosseg);
  dir.write("c.obj", orderModule(true));
  ASSERT_EQ(kil(dir, {"c", "/m", "/nologo"}).exitCode, 0);
  EXPECT_EQ(placedSegments(dir.read("c.map")), dosseg);
}

// Module with one segment S of the given combination and alignment.
std::string combineModule(const char* name, int acbp, unsigned length, std::string_view data) {
  // The module name doubles as a public at offset 0, so the address of that name in the map tells
  // where this part of S begins.
  return module(name, {lnames({"", "S", "SCLASS"}), segdef(acbp, length, 2, 3), pubdef(0, 1, {{name, 0}}),
                       ledata(1, 0, data)});
}

TEST(Placement, PublicStackAndCommonCombining) {
  struct Case {
    int acbp1, acbp2;
    const char* seg;    // expected section 1 line
    const char* second; // address of the second part
  };
  // The first part has 3 bytes and the second 5. Public with word alignment gives 4 + 5 = 9, stack
  // gives 3 + 5 = 8, and common gives the larger of the two, 5. The combination is in bits 2 to 4
  // of the attribute byte: 2 is public, 5 stack, 6 common.
  const Case cases[] = {
      // public: each part aligned to its own alignment (word: 3 -> 4)
      {0x28, 0x48, "     S ............. 0000:0000  0000:0008      9h   'SCLASS'", "0000:0004"},
      // stack: parts back to back, the stack size is their sum
      {0x34, 0x34, "     S ............. 0000:0000  0000:0007      8h   'SCLASS'", "0000:0003"},
      // common: parts overlap at the start, the longest counts
      {0x38, 0x38, "     S ............. 0000:0000  0000:0004      5h   'SCLASS'", "0000:0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seg);
    TempDir dir;
    dir.write("a.obj", combineModule("first", c.acbp1, 3, "abc"));
    dir.write("b.obj", combineModule("second", c.acbp2, c.acbp1 == 0x38 ? 5 : (c.acbp2 == 0x34 ? 5 : 5), "vwxyz"));
    auto r = kil(dir, {"a", "b", "/m", "/nologo", "/h"});
    // Exit code 2 marks a fatal error; warnings are of no interest here.
    EXPECT_NE(r.exitCode, 2) << r.out;
    std::string map = dir.read("a.map");
    EXPECT_NE(map.find(c.seg), std::string::npos) << map;
    EXPECT_NE(map.find(std::string("     second ........ ") + c.second), std::string::npos) << map;
  }
}

TEST(Placement, StackSegmentsExtraStackAndTheSecondStackWarning) {
  TempDir dir;
  // Both segments have the stack combination but different names, so they stay separate and draw
  // warning 3002.
  dir.write("a.obj", module("a", {lnames({"", "ST1", "STACK", "ST2"}), segdef(0x74, 0x20, 2, 3), segdef(0x74, 0x30, 4, 3)}));
  auto r = kil(dir, {"a", "/tsd100", "/nologo", "/h"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, sjis("警告   L.3002 : スタックセグメントが２つ以上存在します.\n"
                        "警告   L.3001 : エントリポイントがありません.\n"));
  // Words 14 and 16 of the EXE header are the initial SS and SP. ST1 takes 20h + 64h = 84h bytes,
  // which paragraph alignment rounds up to 90h, hence SS = 9; SP is the length of ST2.
  std::string exe = dir.read("a.exe");
  // The later stack wins: ST2 at 90h (ST1 took 20h + 100 bytes), 30h bytes.
  EXPECT_EQ(word(exe, 14), 9u);
  EXPECT_EQ(word(exe, 16), 0x30u);
  // /r turns the exit code for the same warnings from 0 into 1.
  r = kil(dir, {"a", "/tsd100", "/nologo", "/h", "/r"});
  EXPECT_EQ(r.exitCode, 1);
}

TEST(Placement, FixedAddressesFromSlashS) {
  TempDir dir;
  dir.write("a.obj", module("a", {lnames({"", "A", "B", "CLS"}), segdef(0x28, 0x10, 2, 4), segdef(0x28, 0x10, 3, 4)}));
  // The address is a hexadecimal paragraph. B has no address of its own and follows A directly:
  // 10000h + 10h is 10010h, shown as 1001:0000.
  ASSERT_EQ(kil(dir, {"a", "/sA=1000", "/m", "/nologo"}).exitCode, 0);
  std::string map = dir.read("a.map");
  EXPECT_NE(map.find("     A ............. 1000:0000  1000:000F     10h"), std::string::npos) << map;
  EXPECT_NE(map.find("     B ............. 1001:0000  1001:000F     10h"), std::string::npos) << map;
  // B moved back onto A: the overlap is reported.
  auto r = kil(dir, {"a", "/sB=0", "/nologo"});
  EXPECT_NE(r.out.find(sjis("警告   L.3017 : セグメント B の配置アドレスが他のセグメントと重なります.\n")), std::string::npos)
      << r.out;
}

TEST(Placement, SixtyFourKilobyteLimits) {
  struct Case {
    std::vector<std::string> extra;
    int exitCode;
    const char* out;
  };
  // With the B bit (02h) set in the attribute byte, a length field of 0 means 10000h bytes, which
  // a 16-bit length cannot express. Paragraph alignment lets the segment start at offset 0 of its
  // frame and just fit.
  std::string seg64k = record(0x98, Bytes().b(0x62).w(0).index(2).index(3).index(1));
  std::string pad1 = segdef(0x20, 1, 4, 3);  // one byte first: the 64 KB segment then starts at offset 1
  TempDir ok, shifted;
  ok.write("a.obj", module("a", {lnames({"", "BIG", "CLS"}), seg64k}));
  // The attribute 22h asks for byte alignment only, so BIG follows the single byte of PAD at
  // offset 1, and its last byte would need offset 10000h.
  shifted.write("a.obj", module("a", {lnames({"", "BIG", "CLS", "PAD"}), pad1,
                                      record(0x98, Bytes().b(0x22).w(0).index(2).index(3).index(1))}));
  // Only the absence of error 1015 is checked, since a module without stack and entry point may
  // draw other messages.
  auto r = kil(ok, {"a", "/nologo"});
  EXPECT_EQ(r.out.find("1015"), std::string::npos) << r.out;
  r = kil(shifted, {"a", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find(sjis("中断エラー L.1015 : セグメント BIG の大きさが６４Ｋバイトを超えました.\n")), std::string::npos)
      << r.out;
  EXPECT_EQ(kil(shifted, {"a", "/nologo", "/32"}).out.find("1015"), std::string::npos);
}

TEST(Communals, NearCommunalsOver64KAreFatalWithoutSlash32) {
  TempDir dir;
  Bytes c;
  // The prefix 81h announces a 16-bit length. Each variable fits in 64 KB alone, but 40000 + 30000
  // = 70000 exceeds 65536, so it is the sum that is refused.
  c.name("a").b(0).b(0x62).b(0x81).w(40000).name("b").b(0).b(0x62).b(0x81).w(30000);
  dir.write("c.obj", module("c", {record(0xB0, c)}));
  auto r = kil(dir, {"c", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("中断エラー L.1016 : ＮＥＡＲ共有変数の合計の大きさが６４Ｋバイトを超えました.\n"));
  EXPECT_EQ(kil(dir, {"c", "/nologo", "/32"}).out.find("1016"), std::string::npos);
}

TEST(Communals, KindsSizesPublicsAndFarSegments) {
  TempDir dir;
  Bytes c1, c2;
  // x NEAR 4, y FAR 2 x 0x9000, z FAR 0x8000 (does not fit with y: next FAR_BSS), w public later
  c1.name("x").b(0).b(0x62).b(4).name("y").b(0).b(0x61).b(2).b(0x81).w(0x9000).name("w").b(0).b(0x62).b(2);
  // A FAR entry holds an element count and an element size: x is 1 x 10 bytes and z is 8000h x 1.
  // Declaring x FAR after a.obj made it NEAR provokes warning 3005, which names the later file.
  c2.name("x").b(0).b(0x61).b(1).b(10).name("z").b(0).b(0x61).b(0x81).w(0x8000).b(1);
  dir.write("a.obj", module("a", {record(0xB0, c1)}));
  dir.write("b.obj", module("b", {lnames({"", "D", "DATA"}), segdef(0x28, 2, 2, 3), record(0xB0, c2),
                                  pubdef(0, 1, {{"w", 0}})}));
  auto r = kil(dir, {"a", "b", "/m", "/nologo"});
  EXPECT_EQ(r.out, sjis("警告   L.3005 : b.obj : 共有変数「x」のタイプ（NEAR/FAR）が不一致です.\n"
                        "警告   L.3000 : スタックセグメントがありません.\n"
                        "警告   L.3001 : エントリポイントがありません.\n"));
  std::string map = dir.read("a.map");
  // x keeps NEAR with the larger size 10; w became a public of D; y (72 KB)
  // has a FAR_BSS segment of its own and z the next one.
  EXPECT_NE(map.find("     c_common ...... 0001:0000  0001:0009      Ah   'BSS'"), std::string::npos) << map;
  // y is 2 x 9000h = 12000h bytes from 20h on, so it ends at 12020h and the next segment starts at
  // paragraph 1202h. The Ah bytes of c_common are x alone, because w has moved to segment D.
  EXPECT_NE(map.find("     FAR_BSS ....... 0002:0000  0002:11FFF  12000h   'FAR_BSS'"), std::string::npos) << map;
  EXPECT_NE(map.find("     FAR_BSS ....... 1202:0000  1202:7FFF   8000h   'FAR_BSS'"), std::string::npos) << map;
  EXPECT_NE(map.find("     x ............. 0001:0000  NEAR COMMON"), std::string::npos) << map;
  EXPECT_NE(map.find("     y ............. 0002:0000  FAR COMMON"), std::string::npos) << map;
  EXPECT_NE(map.find("     z ............. 1202:0000  FAR COMMON"), std::string::npos) << map;
  EXPECT_NE(map.find("     w ............. 0000:0000  PUBLIC"), std::string::npos) << map;
}

TEST(Groups, GroupOver64KWarns) {
  TempDir dir;
  std::string seg64k = record(0x98, Bytes().b(0x62).w(0).index(2).index(3).index(1));
  // S1 fills 64 KB by itself and S2 adds 10h, so the group spans 10010h bytes. Unlike an oversized
  // segment this brings a warning, and /32 silences it.
  dir.write("g.obj", module("g", {lnames({"", "S1", "CLS", "G", "S2"}), seg64k, segdef(0x60, 0x10, 5, 3),
                                  grpdef(4, {1, 2})}));
  auto r = kil(dir, {"g", "/nologo"});
  EXPECT_NE(r.out.find(sjis("警告   L.3016 : グループ G の大きさが６４Ｋバイトを超えました.\n")), std::string::npos) << r.out;
  EXPECT_EQ(kil(dir, {"g", "/nologo", "/32"}).out.find("3016"), std::string::npos);
}

}  // namespace

// NEAR communals belong to DGROUP: in the DOS segment order they are placed
// with the group's uninitialised data, after BEGDATA and the initialised
// data, never below the group (where a communal would have offset 0, the
// null pointer).
TEST(Placement, DossegPlacesNearCommunalsWithTheGroupsBss) {
  TempDir dir;
  // The 9Eh comment asks for the DOS order, so the command line needs no /dosseg. COUNTER is the
  // only communal and makes the linker create c_common, which the group record does not list.
  dir.write("m.obj",
            module("m", {coment(0x9E, ""), lnames({"", "BEG", "BEGDATA", "DAT", "DATA", "BSS1", "BSS", "DGROUP"}),
                         segdef(0x48, 4, 2, 3), segdef(0x48, 2, 4, 5), segdef(0x48, 2, 6, 7),
                         grpdef(8, {1, 2, 3}), record(0xB0, Bytes().name("COUNTER").b(0).b(0x62).b(2))}));
  ASSERT_EQ(kil(dir, {"m", "/m", "/nologo", "/ue"}).exitCode, 0);
  EXPECT_EQ(placedSegments(dir.read("m.map")), (std::vector<std::string>{"BEG", "DAT", "BSS1", "c_common"}));
}
