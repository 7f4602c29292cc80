// Reading object modules: record kinds and fields the linker accepts, and the
// rejection of what it cannot handle (1009, 1010 with its tag, index errors).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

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
  EXPECT_EQ(linkToBin(dir, oneSegment(13, {record(0xA2, Bytes().index(1).w(0).raw(blocks.str()))})), "ABABABABABABZ");
  // The 32-bit form has dword repeat counts.
  Bytes b32;
  b32.d(4).w(0).b(1).raw("q");
  EXPECT_EQ(linkToBin(dir, oneSegment(4, {record(0xA3, Bytes().index(1).d(0).raw(b32.str()))})), "qqqq");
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
  EXPECT_EQ(linkToBin(dir, oneSegment(1, {record(0xA2, Bytes().index(1).w(0).raw(empty.str())), ledata(1, 0, "k")})), "k");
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
  EXPECT_EQ(linkToBin(dir, oneSegment(4, {ledata(1, 0, std::string(4, '\0')),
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
  // A 32-bit segment far beyond any image is refused when it is placed:
  // its data would fill the disk with zeros, and the addresses after it
  // would wrap around.
  dir.write("t.obj", record(0x80, Bytes().name("t")) + lnames({"", "S", "CODE"}) +
                         record(0x99, Bytes().b(0x28).d(0xFFFFFFF0).index(2).index(3).index(1)) +
                         record(0xA1, Bytes().index(1).d(0xFFFFFF00).raw("far")) + record(0x8A, Bytes{0}));
  r = kil(dir, {"t", "/nologo", "/32"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("中断エラー L.1026 : メモリ不足です (image above 16 MB).\n"));
}

TEST(ObjectFormat, CommentClassesAndInformationRecordsAreSkipped) {
  TempDir dir;
  EXPECT_EQ(linkToBin(dir, oneSegment(2, {coment(0x77, "text"), record(0x88, Bytes{}), record(0x8E, Bytes().raw("type")),
                                          ledata(1, 0, "ok")})),
            "ok");
  // Records with empty bodies, the first one of a module included.
  EXPECT_EQ(linkToBin(dir, record(0x80, Bytes{}) + record(0x88, Bytes{}) + lnames({"", "S", "CODE"}) + segdef(0x28, 1, 2, 3) +
                               ledata(1, 0, "!") + record(0x8A, Bytes{0})),
            "!");
}

// What would be lost if it were passed over (records of unknown kinds,
// fixups before any data) and damaged records refuse the module, with the
// position of the record.
TEST(ObjectFormat, RecordsThatCannotBeHandledRefuseTheModule) {
  std::string damaged = ledata(1, 0, "ok");
  damaged[damaged.size() - 2] ^= 0x20;  // a data byte: the checksum no longer fits
  std::string early = record(0x9C, Bytes().raw(fixup(true, 1, 0, 0x04, 1, 1)));
  struct Case {
    std::string bad;
    const char* tag;
  };
  const Case cases[] = {
      {record(0xC2, Bytes().raw("junk")), "RECORD C2h"},   // COMDAT
      {record(0xB4, Bytes().name("x").b(0)), "RECORD B4h"},  // LEXTDEF
      {damaged, "CHECKSUM"},
      {early, "FIXUPP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    TempDir dir;
    std::string m = oneSegment(2, {c.bad, ledata(1, 0, "ok")});
    dir.write("t.obj", m);
    auto r = kil(dir, {"t", "/nologo"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, rejection(c.tag, m.find(c.bad)));
    EXPECT_FALSE(dir.exists("t.exe"));
  }
  // A checksum byte of 0 was not computed: it is not checked.
  std::string unchecked = ledata(1, 0, "ok");
  unchecked.back() = 0;
  TempDir dir;
  EXPECT_EQ(linkToBin(dir, oneSegment(2, {unchecked})), "ok");
}

TEST(ObjectFormat, LaterDataWinsAndGapsAreZero) {
  TempDir dir;
  EXPECT_EQ(linkToBin(dir, oneSegment(6, {ledata(1, 4, "ef"), ledata(1, 0, "ab"), ledata(1, 1, "X")})),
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


TEST(ObjectFormat, ObjectFilesLargerThanAPoolBlock) {
  // 80 KB of code and data in one object file, read in pass one and kept for
  // pass two.
  TempDir dir;
  nasm(dir, "big.obj",
       "segment code public class=CODE\n..start:\n  mov ax, 4C2Ah\n  int 21h\n  times 40000 db 90h\n"
       "segment data public class=DATA\n  times 40000 db 1\nsegment stack stack class=STACK\n  resb 256\n");
  auto r = kil(dir, {"big", "/nologo"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_GT(dir.read("big.exe").size(), 512u + 80000u);
  EXPECT_EQ(runFast(dir.file("big.exe")).exitCode, 42);
}

TEST(ObjectFormat, TableLimitsPerModuleAndPerLink) {
  // Each limit holds n items and refuses one more.
  auto names = [](int n) {
    Bytes b;
    for (int i = 0; i < n; ++i) b.name("N");
    return record(0x96, b);
  };
  auto segments = [&](int n) {
    std::string m = lnames({"", "S"});
    for (int i = 0; i < n; ++i) m += segdef(0x28, 0, 2, 2);
    return m;
  };
  auto groups = [](int n) {
    Bytes b;
    for (int i = 0; i < n; ++i) b.name("G" + std::to_string(i));
    std::string m = record(0x96, b);
    for (int i = 0; i < n; ++i) m += grpdef(static_cast<unsigned>(i + 1), {});
    return m;
  };
  auto communals = [](int n) {
    std::string m;
    for (int done = 0; done < n;) {
      Bytes b;
      for (int k = 0; k < 1000 && done < n; ++k, ++done) b.name("c" + std::to_string(done)).b(0).b(0x62).b(1);
      m += record(0xB0, b);
    }
    return m;
  };
  struct Case {
    std::function<std::string(int)> records;
    int limit;
    const char* fatal;
  };
  const Case cases[] = {
      {names, 10000, "中断エラー L.1011 : t.obj : セグメント／グループ名が多すぎます.\n"},
      {segments, 10000, "中断エラー L.1012 : t.obj : セグメントが多すぎます.\n"},
      {groups, 1000, "中断エラー L.1013 : t.obj : グループが多すぎます.\n"},
      {communals, 10000, "中断エラー L.1014 : t.obj : 外部参照名が多すぎます.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fatal);
    TempDir dir;
    dir.write("t.obj", module("t", {c.records(c.limit)}));
    auto r = kil(dir, {"t", "/nologo", "/h"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    dir.write("t.obj", module("t", {c.records(c.limit + 1)}));
    r = kil(dir, {"t", "/nologo", "/h"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, sjis(c.fatal));
  }
}

TEST(ObjectFormat, DefaultLibraryCommentsLengthAndNumber) {
  // 29 names, then one with the given length field, then one more: the
  // list holds 30 names, so the last one draws the warning only when the
  // long comment was taken (length field 489; 490 is ignored).
  auto mainWith = [](size_t lengthField) {
    std::string m = record(0x80, Bytes().name("main"));
    for (int i = 0; i < 29; ++i) m += coment(0x9F, "n" + std::to_string(i) + ".klb");
    m += coment(0x9F, std::string(lengthField - 3, 'x'));
    m += coment(0x9F, "last.klb");
    return m + record(0x8A, Bytes{0});
  };
  const std::string warning = sjis("警告 : デフォルト ライブラリ名の数が多すぎます\n");
  TempDir dir;
  dir.write("t.obj", mainWith(489));
  auto r = kil(dir, {"t", "/nologo"});
  EXPECT_EQ(r.out.substr(0, warning.size()), warning) << r.out;
  dir.write("t.obj", mainWith(490));
  r = kil(dir, {"t", "/nologo"});
  EXPECT_EQ(r.out.find(warning), std::string::npos) << r.out;
}

TEST(ObjectFormat, DataInAbsoluteSegments) {
  // An absolute segment at paragraph B800h: its data are ignored with 3007
  // in a program, and put at their address in a HEX file.
  TempDir dir;
  std::string m = module("t", {lnames({"", "SCREEN", ""}), record(0x98, Bytes().b(0x00).w(0xB800).b(0).w(2).index(2).index(3).index(1)),
                               ledata(1, 0, "AB")});
  dir.write("t.obj", m);
  auto r = kil(dir, {"t", "/nologo", "/b"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, sjis("警告   L.3007 : t.obj : 絶対セグメント中のデータは無視します.\n"));
  ASSERT_EQ(kil(dir, {"t", "/hex", "/nologo"}).exitCode, 0);
  EXPECT_EQ(dir.read("t.hex"), ":02000002B80044\r\n:0200000041427B\r\n:00000001FF\r\n");
}

}  // namespace
