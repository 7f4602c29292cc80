// Reading object modules: record kinds and fields the linker accepts, and the
// rejection of what it cannot handle (1009, 1010 with its tag, index errors).
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/kil/support/kiltest.h"

namespace {

using namespace kiltest;
using testsupport::sjis;
using testsupport::TempDir;

// A module with one segment S (class CODE, length len) and the given records.
std::string oneSegment(unsigned len, std::initializer_list<std::string> records) {
  std::string m = record(0x80, Bytes().name("t")) + lnames({"", "S", "CODE"}) + segdef(0x28, len, 2, 3);
  for (auto& r : records) m += r;
  return m + record(0x8A, Bytes{0});
}

std::string binOf(const TempDir& dir, const std::string& module, std::vector<std::string> extra = {}) {
  dir.write("t.obj", module);
  std::vector<std::string> args = {"t", "/b", "/nologo"};
  args.insert(args.end(), extra.begin(), extra.end());
  auto r = kil(dir, args);
  EXPECT_EQ(r.exitCode, 0) << testsupport::hexBytes(r.out);
  return dir.exists("t.bin") ? dir.read("t.bin") : std::string();
}

std::string rejection(const std::string& tag, size_t position) {
  char pos[32];
  std::snprintf(pos, sizeof pos, "%zX", position);
  return sjis("中断エラー L.1010 : t.obj : このオブジェクトファイルは扱えません.\n\tファイルポジション : ") + pos + "h (" +
         tag + ")\n";
}

TEST(ObjectFormat, IteratedDataExpandsNestedBlocks) {
  TempDir dir;
  // repeat 2 of (repeat 3 of "AB"), then a block repeated 0 times, then "Z"
  Bytes blocks;
  blocks.w(2).w(1).w(3).w(0).b(2).raw("AB");
  blocks.w(0).w(0).b(3).raw("xyz");
  blocks.w(1).w(0).b(1).raw("Z");
  EXPECT_EQ(binOf(dir, oneSegment(13, {record(0xA2, Bytes().index(1).w(0).raw(blocks.str()))})), "ABABABABABABZ");
  // The 32-bit form has dword repeat counts.
  Bytes b32;
  b32.d(4).w(0).b(1).raw("q");
  EXPECT_EQ(binOf(dir, oneSegment(4, {record(0xA3, Bytes().index(1).d(0).raw(b32.str()))})), "qqqq");
}

TEST(ObjectFormat, IteratedDataIsCappedWhileItExpands) {
  TempDir dir;
  Bytes huge;  // 300 x 300 bytes: far over one record's 65535
  huge.w(300).w(1).w(300).w(0).b(1).raw("x");
  std::string m = oneSegment(0xFFFF, {record(0xA2, Bytes().index(1).w(0).raw(huge.str()))});
  dir.write("t.obj", m);
  auto r = kil(dir, {"t", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("(LIDATA)\n"), std::string::npos) << r.out;

  // Empty content repeated without end expands to nothing, at once.
  Bytes empty;
  empty.w(0xFFFF).w(1).w(0xFFFF).w(1).w(0xFFFF).w(0).b(0);
  EXPECT_EQ(binOf(dir, oneSegment(1, {record(0xA2, Bytes().index(1).w(0).raw(empty.str())), ledata(1, 0, "k")})), "k");
}

TEST(ObjectFormat, FixupSubrecordsAndTheirRejections) {
  TempDir dir;
  std::string thread = record(0x9C, Bytes().b(0x00).b(0x00));
  std::string m = oneSegment(4, {ledata(1, 0, "abcd"), thread});
  dir.write("t.obj", m);
  auto r = kil(dir, {"t", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, rejection("THREAD", m.find(thread) + 3));

  struct Case {
    std::string sub;
    const char* tag;
  };
  const Case cases[] = {
      {fixup(true, 1, 0, 0x30, 1, 1), "FIXDAT"},         // frame method 3
      {fixup(true, 1, 0, 0x03, 1, 1), "FIXDAT"},         // target method 3
      {fixup(true, 1, 3, 0x04, 1, 1), "FIXUPP"},         // a word at offset 3 of 4 bytes
      {fixup(true, 1, 0, 0x04, 1, 2), "INDEX"},          // target segment 2 of 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    std::string mod = oneSegment(4, {ledata(1, 0, "abcd"), record(0x9C, Bytes().raw(c.sub))});
    dir.write("t.obj", mod);
    r = kil(dir, {"t", "/nologo"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find(std::string("(") + c.tag + ")\n"), std::string::npos) << testsupport::hexBytes(r.out);
  }
  // F and T set in the fix-data byte are read as clear: frame and target
  // data follow as usual.
  EXPECT_EQ(binOf(dir, oneSegment(4, {ledata(1, 0, std::string(4, '\0')),
                                      record(0x9C, Bytes().raw(fixup(true, 1, 0, 0x8C, 1, 1)))}), {"/b10"}),
            std::string("\x00\x00\x00\x00", 4));
}

TEST(ObjectFormat, IndexOutOfRangePrintsItsLine) {
  TempDir dir;
  std::string bad = segdef(0x28, 4, 9, 3);
  std::string m = record(0x80, Bytes().name("t")) + lnames({"", "S", "CODE"}) + bad + record(0x8A, Bytes{0});
  dir.write("t.obj", m);
  auto r = kil(dir, {"t", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  size_t at = m.find(bad) + 3 + 3;
  EXPECT_EQ(r.out, sjis("オブジェクト内のインデックス値が不正です。9 は 1 ～ 3 の範囲に収まっていません。\n") + rejection("INDEX", at));
}

TEST(ObjectFormat, TwoByteIndexes) {
  // 300 names: the segment name is index 300, written 81h 2Ch.
  TempDir dir;
  Bytes names;
  for (int i = 0; i < 299; ++i) names.name("N" + std::to_string(i));
  names.name("LAST");
  std::string m = record(0x80, Bytes().name("t")) + record(0x96, names) +
                  record(0x98, Bytes().b(0x28).w(1).index(300).index(300).index(1)) + ledata(1, 0, "!") +
                  record(0x8A, Bytes{0});
  dir.write("t.obj", m);
  ASSERT_EQ(kil(dir, {"t", "/m", "/nologo"}).exitCode, 0);
  EXPECT_NE(dir.read("t.map").find("     LAST .......... "), std::string::npos);
}

TEST(ObjectFormat, TruncatedModulesAreNotObjectFiles) {
  std::string whole = oneSegment(4, {ledata(1, 0, "abcd")});
  for (size_t cut : {size_t{0}, size_t{2}, whole.size() - 4, whole.size() - 1}) {
    SCOPED_TRACE(cut);
    TempDir dir;
    dir.write("t.obj", whole.substr(0, cut));
    auto r = kil(dir, {"t", "/nologo"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, sjis("中断エラー L.1009 : t.obj : オブジェクトファイルではありません.\n"));
  }
  // A module whose fields run past their record.
  TempDir dir;
  dir.write("t.obj", record(0x80, Bytes().name("t")) + record(0x96, Bytes().b(5).raw("AB")) + record(0x8A, Bytes{0}));
  auto r = kil(dir, {"t", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("(LENGTH)\n"), std::string::npos);
}

TEST(ObjectFormat, CommunalLengths) {
  struct Case {
    Bytes entry;
    const char* outcome;  // map text, or a rejection tag
  };
  Case cases[] = {
      {Bytes().name("a").b(0).b(0x62).b(0x80), "     c_common ...... 0000:0000  0000:007F     80h"},
      {Bytes().name("a").b(0).b(0x62).b(0x84).w(0x10).b(0), "0000:000F     10h"},
      {Bytes().name("a").b(0).b(0x61).b(2).b(0x84).w(0).b(8), "FAR_BSS ....... 0000:0000  0000:FFFFF  100000h"},
      {Bytes().name("a").b(0).b(0x61).b(3).b(0x84).w(0).b(8), "(COMDEF)"},
      {Bytes().name("a").b(0).b(0x62).b(0x82).w(1), "(V4TYPE)"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    TempDir dir;
    dir.write("t.obj", module("t", {record(0xB0, c.entry)}));
    auto r = kil(dir, {"t", "/m", "/nologo", "/32"});
    if (c.outcome[0] == '(') {
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_NE(r.out.find(c.outcome), std::string::npos) << r.out;
    } else {
      EXPECT_NE(dir.read("t.map").find(c.outcome), std::string::npos) << dir.read("t.map");
    }
  }
}

TEST(ObjectFormat, SegmentLengthsAndDataOutsideTheSegment) {
  TempDir dir;
  // SEGDEF32 with B set keeps its dword length.
  dir.write("t.obj", record(0x80, Bytes().name("t")) + lnames({"", "S", "CODE"}) +
                         record(0x99, Bytes().b(0x2A).d(0x20).index(2).index(3).index(1)) + record(0x8A, Bytes{0}));
  ASSERT_EQ(kil(dir, {"t", "/m", "/nologo"}).exitCode, 0);
  EXPECT_NE(dir.read("t.map").find("     S ............. 0000:0000  0000:001F     20h"), std::string::npos);
  // Data past the segment's end is refused rather than written over the next.
  std::string m = oneSegment(2, {ledata(1, 1, "xy")});
  dir.write("t.obj", m);
  auto r = kil(dir, {"t", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("(LEDATA)\n"), std::string::npos) << r.out;
  // A 32-bit segment far beyond any image does not fill the disk with zeros.
  dir.write("t.obj", record(0x80, Bytes().name("t")) + lnames({"", "S", "CODE"}) +
                         record(0x99, Bytes().b(0x28).d(0xFFFFFFF0).index(2).index(3).index(1)) +
                         record(0xA1, Bytes().index(1).d(0xFFFFFF00).raw("far")) + record(0x8A, Bytes{0}));
  r = kil(dir, {"t", "/nologo", "/32"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("中断エラー L.1026 : t.obj : メモリ不足です (image above 16 MB).\n"));
}

TEST(ObjectFormat, UnknownRecordsAndCommentClassesAreSkipped) {
  TempDir dir;
  EXPECT_EQ(binOf(dir, oneSegment(2, {record(0xC2, Bytes().raw("junk")), coment(0x77, "text"), record(0x88, Bytes{}),
                                      ledata(1, 0, "ok")})),
            "ok");
}

TEST(ObjectFormat, LaterDataWinsAndGapsAreZero) {
  TempDir dir;
  EXPECT_EQ(binOf(dir, oneSegment(6, {ledata(1, 4, "ef"), ledata(1, 0, "ab"), ledata(1, 1, "X")})),
            std::string("aX\0\0ef", 6));
}

TEST(ObjectFormat, PlacementCommentsYieldToTheCommandLine) {
  TempDir dir;
  Bytes e2;
  e2.b(0).b(0xE2).index(1).d(0x20000);
  std::string m = oneSegment(1, {record(0x88, e2), ledata(1, 0, "\x55")});
  dir.write("t.obj", m);
  ASSERT_EQ(kil(dir, {"t", "/hex", "/nologo"}).exitCode, 0);
  EXPECT_EQ(dir.read("t.hex"), ":020000022000DC\r\n:0100000055AA\r\n:00000001FF\r\n");
  ASSERT_EQ(kil(dir, {"t", "/hex", "/nologo", "/sS=:NO"}).exitCode, 0);
  EXPECT_EQ(dir.read("t.hex"), ":00000001FF\r\n");
}

TEST(ObjectFormat, DebugInterruptNumbersMustAgree) {
  TempDir dir;
  auto debugComment = [](int number) { return record(0x88, Bytes().b(0).b(0xE1).w(1).b(number).name("x.c")); };
  dir.write("a.obj", module("a", {debugComment(3)}));
  dir.write("b.obj", module("b", {debugComment(5)}));
  auto r = kil(dir, {"a", "b", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("中断エラー L.1019 : b.obj : デバッグ用割り込み番号が不統一です.\n"));
}

}  // namespace
