// Pass two: fixup values, frames, relocations, unresolved externals and the
// overflow report.
#include <gtest/gtest.h>

#include "tests/kil/support/kiltest.h"

namespace {

using namespace kiltest;
using testsupport::sjis;
using testsupport::TempDir;

std::string linkBin(const TempDir& dir, std::initializer_list<std::string> records, std::vector<std::string> extra = {}) {
  return linkToBin(dir, module("t", records), extra);
}

TEST(Fixups, SelfRelativeWordAndByte) {
  // A word at L = 100h referring to offset 50h: 50h - 102h = -0B2h = FF4Eh.
  TempDir dir;
  std::string data(0x103, '\0');
  std::string bin = linkBin(dir, {lnames({"", "S", "CODE"}), segdef(0x28, 0x103, 2, 3), ledata(1, 0, data),
                                  fixupp({fixup(false, 1, 0x100, 0x00, 1, 1, 0x50), fixup(false, 0, 0x102, 0x00, 1, 1, 0x100)})});
  ASSERT_EQ(bin.size(), 0x103u);
  EXPECT_EQ(word(bin, 0x100), 0xFF4Eu);
  EXPECT_EQ(static_cast<unsigned char>(bin[0x102]), 0xFDu);  // 100h - 103h
}

TEST(Fixups, StoredValuesAreAddendsAndThirtyTwoBitSelfRelativeUsesLPlus4) {
  TempDir dir;
  // offset 2 of S holds 5 already: the fixup value (S:0010h) is added to it.
  std::string data("\x00\x00\x05\x00\x00\x00\x00\x00", 8);
  std::string sub32;
  {
    Bytes b;  // FIXUPP32: self-relative 32-bit offset at 4 to S:0000h + 20h
    b.b(0x80 | 1 << 2).b(4).b(0x00).index(1).index(1).d(0x20);
    sub32 = b.str();
  }
  std::string bin = linkBin(dir, {lnames({"", "S", "CODE"}), segdef(0x28, 0x30, 2, 3), ledata(1, 0, data),
                                  fixupp({fixup(true, 1, 2, 0x00, 1, 1, 0x10)}), record(0x9D, Bytes().raw(sub32))});
  EXPECT_EQ(word(bin, 2), 0x15u);
  EXPECT_EQ(word(bin, 4) | word(bin, 6) << 16, 0x20u - 8u);
}

TEST(Fixups, FrameMethodsFourAndFiveCarryNoFrameDatum) {
  TempDir dir;
  // G = {A, B}; a word in B refers to B:0002h with frame "target" (5) through
  // the group (target method 1 is the group base: 0) and with frame
  // "location" (4) to target segment B.
  std::string bin = linkBin(dir, {lnames({"", "A", "B", "CODE", "G"}), segdef(0x68, 0x10, 2, 4), segdef(0x68, 4, 3, 4),
                                  grpdef(5, {1, 2}), ledata(2, 0, std::string(4, '\0')),
                                  fixupp({fixup(true, 1, 0, 0x51, -1, 1, 0x12), fixup(true, 1, 2, 0x40, -1, 2, 2)})});
  ASSERT_EQ(bin.size(), 0x14u);
  EXPECT_EQ(word(bin, 0x10), 0x12u);  // group base 0 to 12h
  EXPECT_EQ(word(bin, 0x12), 2u);     // B's own frame
}

TEST(Fixups, RelocationsFollowTheStoredFrame) {
  struct Case {
    const char* what;
    std::string fix;
    size_t relocations;
  };
  // ABS is an absolute segment at paragraph 1234h; G groups S; E is a public
  // in ABS.
  const Case cases[] = {
      {"base of a relocatable segment", fixup(true, 2, 0, 0x04, 1, 1), 1},
      {"base of the absolute segment", fixup(true, 2, 0, 0x04, 2, 2), 0},
      {"base through a group", fixup(true, 2, 0, 0x14, 1, 1), 1},
      {"frame of an absolute public", fixup(true, 2, 0, 0x26, 1, 1), 0},
      {"frame absolute, target relocatable", fixup(true, 2, 0, 0x04, 2, 1), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("t.obj", module("t", {lnames({"", "S", "CODE", "ABS", "G"}), segdef(0x28, 2, 2, 3),
                                    record(0x98, Bytes().b(0x00).w(0x1234).b(0).w(2).index(4).index(3).index(1)),
                                    grpdef(5, {1}), pubdef(0, 2, {{"E", 0}}), extdef({"E"}), ledata(1, 0, std::string(2, '\0')),
                                    fixupp({c.fix}), modendStart(0x00, 1, 1, 0)}));
    auto r = kil(dir, {"t", "/nologo", "/h"});
    EXPECT_LE(r.exitCode, 1) << r.out;
    EXPECT_EQ(word(dir.read("t.exe"), 6), c.relocations);
  }
}

std::string callerModule() {
  return module("caller", {lnames({"", "S", "CODE"}), segdef(0x28, 4, 2, 3), extdef({"missing", "other"}),
                           ledata(1, 0, "\x11\x11\x22\x22"),
                           fixupp({fixup(true, 1, 0, 0x06, 1, 1), fixup(true, 2, 2, 0x26, 1, 1)})});
}

TEST(Fixups, UnresolvedExternalsAreErrorsOncePerModule) {
  TempDir dir;
  dir.write("a.obj", callerModule());
  dir.write("b.obj", module("b", {extdef({"missing"})}));
  auto r = kil(dir, {"a", "b", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("エラー L.2000 : a.obj : 未解決の外部参照名「missing」があります.\n"
                        "エラー L.2000 : a.obj : 未解決の外部参照名「other」があります.\n"));
  EXPECT_FALSE(dir.exists("a.exe"));

  // With /ue the program is kept, with zero stored for the unresolved
  // offset and base; the exit code stays 2.
  r = kil(dir, {"a", "b", "/nologo", "/ue", "/h"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find(sjis("b.obj : 未解決の外部参照名「missing」")), std::string::npos);
  std::string exe = dir.read("a.exe");
  EXPECT_EQ(exe.substr(word(exe, 8) * 16), std::string(4, '\0'));
  EXPECT_EQ(word(exe, 6), 0u);
}

TEST(Fixups, CaseOfSymbolNamesAndSlashU) {
  TempDir dir;
  dir.write("a.obj", module("a", {extdef({"abc"})}));
  dir.write("b.obj", module("b", {lnames({"", "S", "CODE"}), segdef(0x28, 1, 2, 3), pubdef(0, 1, {{"ABC", 0}})}));
  EXPECT_EQ(kil(dir, {"a", "b", "/nologo"}).out.find("2000"), std::string::npos);
  auto r = kil(dir, {"a", "b", "/nologo", "/u"});
  EXPECT_NE(r.out.find(sjis("未解決の外部参照名「abc」")), std::string::npos) << r.out;
}

TEST(Fixups, DuplicatePublicsKeepTheFirst) {
  TempDir dir;
  auto definer = [](const char* name, const char* data) {
    return module(name, {lnames({"", "S", "CODE"}), segdef(0x28, 1, 2, 3), pubdef(0, 1, {{"twice", 0}}), ledata(1, 0, data)});
  };
  dir.write("one.obj", definer("one", "1"));
  dir.write("two.obj", definer("two", "2"));
  dir.write("use.obj", module("use", {lnames({"", "S", "CODE"}), segdef(0x28, 2, 2, 3), extdef({"twice"}),
                                      ledata(1, 0, std::string(2, '\0')), fixupp({fixup(true, 1, 0, 0x06, 1, 1)})}));
  auto r = kil(dir, {"use", "one", "two", "/b", "/nologo"});
  EXPECT_EQ(r.out, sjis("警告   L.3004 : two.obj : パブリック名「twice」は既にオブジェクトファイル「one.obj」で定義されています.\n"));
  EXPECT_EQ(word(dir.read("use.bin"), 0), 2u);  // one's S follows use's S at 2
}

TEST(Fixups, OverflowReport) {
  TempDir dir;
  // A byte holding S:0080h (segment-relative 128) overflows.
  dir.write("t.obj", module("t", {lnames({"", "S", "CODE"}), segdef(0x28, 0x90, 2, 3), ledata(1, 0x10, std::string(1, '\0')),
                                  fixupp({fixup(true, 0, 0, 0x00, 1, 1, 0x80)})}));
  auto r = kil(dir, {"t", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("エラー L.2001 : t.obj : フィックスアップオーバーフローです.\n"
                        "\tタイプ = 自己相対下位バイト\n"
                        "\t位置 = S:10h(16)\n"
                        "\tターゲット = S:80h(128)  フレーム = S\n"
                        "\tフィックスアップ値 = 80h(128)\n"
                        "警告   L.3000 : スタックセグメントがありません.\n"
                        "警告   L.3001 : エントリポイントがありません.\n"));
  EXPECT_FALSE(dir.exists("t.exe"));
}

TEST(Fixups, StartAddressAndTheSecondEntryPoint) {
  TempDir dir;
  auto withStart = [](const char* name, unsigned ip) {
    return module(name, {lnames({"", "S", "CODE"}), segdef(0x60, 0x20, 2, 3), modendStart(0x00, 1, 1, ip)});
  };
  dir.write("a.obj", withStart("a", 4));
  dir.write("b.obj", withStart("b", 6));
  auto r = kil(dir, {"a", "b", "/nologo", "/h"});
  EXPECT_NE(r.out.find(sjis("警告   L.3003 : b.obj : エントリポイントが２つ以上存在します.\n")), std::string::npos) << r.out;
  std::string exe = dir.read("a.exe");
  EXPECT_EQ(word(exe, 20), 6u);  // the later one: b's S (frame 20h) + 6
  EXPECT_EQ(word(exe, 22), 2u);
}


TEST(Fixups, DisplacementsAreSigned) {
  // E is a public at 10h of D, which lies 20h into group G. A word holding
  // E - 2 through G is 2Eh; read unsigned, the displacement FFFEh would put
  // the value 64 KB up and report an overflow.
  TempDir dir;
  std::string bin = linkBin(dir, {lnames({"", "S", "CODE", "D", "G"}), segdef(0x28, 0x20, 2, 3), segdef(0x28, 0x12, 4, 3),
                                  grpdef(5, {1, 2}), pubdef(0, 2, {{"E", 0x10}}), extdef({"E"}),
                                  ledata(1, 0, std::string(2, '\0')), fixupp({fixup(true, 1, 0, 0x12, 1, 1, 0xFFFE)})});
  ASSERT_EQ(bin.size(), 2u);
  EXPECT_EQ(word(bin, 0), 0x2Eu);

  // A negative displacement shows with its sign in the overflow report.
  dir.write("t.obj", module("t", {lnames({"", "S", "CODE"}), segdef(0x28, 4, 2, 3), ledata(1, 0, std::string(1, '\0')),
                                  fixupp({fixup(true, 0, 0, 0x00, 1, 1, 0xFF38)})}));
  auto r = kil(dir, {"t", "/b", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("エラー L.2001 : t.obj : フィックスアップオーバーフローです.\n"
                        "\tタイプ = 自己相対下位バイト\n"
                        "\t位置 = S:0h(0)\n"
                        "\tターゲット = S:-C8h(-200)  フレーム = S\n"
                        "\tフィックスアップ値 = -C8h(-200)\n"));
}

TEST(Fixups, AGroupIsAddressedAtItsParagraph) {
  // G holds only B, which starts at 13h after the 13h bytes of A: G's base
  // is 13h, and as a target it is the paragraph 10h, like its frame.
  TempDir dir;
  std::string bin = linkBin(dir, {lnames({"", "A", "B", "CODE", "G"}), segdef(0x28, 0x13, 2, 4), segdef(0x28, 6, 3, 4),
                                  grpdef(5, {2}), ledata(2, 0, std::string(6, '\0')),
                                  fixupp({fixup(true, 1, 0, 0x15, 1, 1), fixup(true, 1, 2, 0x10, 1, 2),
                                          fixup(false, 1, 4, 0x00, 1, 1, 0x40)})});
  ASSERT_EQ(bin.size(), 0x19u);
  EXPECT_EQ(word(bin, 0x13), 0u);  // G relative to G
  EXPECT_EQ(word(bin, 0x15), 3u);  // B relative to G: 13h - 10h
  EXPECT_EQ(word(bin, 0x17), 0x40u - 0x19);  // self-relative to A + 40h from 19h
}

}  // namespace
