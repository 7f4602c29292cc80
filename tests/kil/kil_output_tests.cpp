// Output writers: exact bytes of EXE (header, relocation table, checksum),
// COM, binary image and Intel HEX files, and the debug information file;
// complete programs also run under the fast runner.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/kil/support/kiltest.h"

namespace {

using namespace kiltest;
using testsupport::sjis;
using testsupport::TempDir;

// Gives the checksum the EXE header must hold. The file is added up as little-endian words, an odd
// last byte counting as a word with a zero high byte, and the one's complement of the low 16 bits
// is returned: a sum of 12345h gives FFFFh - 2345h = DCBAh.
uint16_t sumWords(const std::string& file) {
  uint32_t sum = 0;
  for (size_t i = 0; i < file.size(); i += 2) {
    unsigned lo = static_cast<unsigned char>(file[i]);
    unsigned hi = i + 1 < file.size() ? static_cast<unsigned char>(file[i + 1]) : 0;
    // Bytes 18 and 19 are the checksum field itself. They count as zero, so the finished file can
    // be passed in and compared with its own field.
    if (i == 18) lo = hi = 0;
    sum += lo | hi << 8;
  }
  return static_cast<uint16_t>(0xFFFF - (sum & 0xFFFF));
}

// The load image of exitCodeProgram linked at address 0: 12 bytes of code, 4 bytes of padding up
// to the paragraph boundary, then the 4 bytes of _DATA at 10h. The operand of mov ax is therefore
// 0001h, and byte 16 is the exit code. The explicit length is needed because the literal holds
// zero bytes.
std::string image(int code) {
  std::string s("\xB8\x01\x00\x8E\xD8\xB4\x4C\xA0\x00\x00\xCD\x21\x00\x00\x00\x00\x2A\x00\x00\x00", 20);
  s[16] = static_cast<char>(code);
  return s;
}

TEST(ExeWriter, WritesHeaderRelocationTableChecksumAndImage) {
  TempDir dir;
  dir.write("prog.obj", exitCodeProgram(42));
  auto r = kil(dir, {"prog", "/nologo"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, "");
  std::string exe = dir.read("prog.exe");
  // 512 bytes of header and 20 of image. The stack takes no space in the file, so MINALLOC has to
  // cover it: it ends at 20h + 100h = 120h, 268 bytes past the image, which rounds up to 17
  // paragraphs.
  ASSERT_EQ(exe.size(), 532u);
  // signature, last page, pages, relocations, header paragraphs, MINALLOC,
  // MAXALLOC, SS, SP, checksum, IP, CS, table offset, overlay, 1
  const unsigned fields[] = {0x5A4D, 20, 2, 1, 32, 17, 0xFFFF, 2, 0x100, sumWords(exe), 0, 0, 0x1E, 0, 1};
  for (size_t i = 0; i < 15; ++i) EXPECT_EQ(word(exe, i * 2), fields[i]) << "header word " << i;
  EXPECT_EQ(word(exe, 30), 1u);  // relocation at 0000:0001
  EXPECT_EQ(word(exe, 32), 0u);
  EXPECT_EQ(exe.substr(34, 512 - 34), std::string(512 - 34, '\0'));
  EXPECT_EQ(exe.substr(512), image(42)) << testsupport::hexBytes(exe.substr(512));
  dosrun::RunOutcome o = runFast(dir.file("prog.exe"));
  EXPECT_TRUE(o.completed) << o.error;
  EXPECT_EQ(o.exitCode, 42);
}

// With /h the header is as short as the table allows: 30 bytes of fields and one 4-byte relocation
// make 34, rounded up to 3 paragraphs. 48 + 20 = 68 bytes, all in one page.
TEST(ExeWriter, MinimalHeaderWithSlashH) {
  TempDir dir;
  dir.write("prog.obj", exitCodeProgram(7));
  ASSERT_EQ(kil(dir, {"prog", "/h", "/nologo"}).exitCode, 0);
  std::string exe = dir.read("prog.exe");
  ASSERT_EQ(exe.size(), 68u);
  EXPECT_EQ(word(exe, 2), 68u);
  EXPECT_EQ(word(exe, 4), 1u);
  EXPECT_EQ(word(exe, 8), 3u);
  EXPECT_EQ(word(exe, 18), sumWords(exe));
  EXPECT_EQ(exe.substr(48), image(7));
  EXPECT_EQ(runFast(dir.file("prog.exe")).exitCode, 7);
}

TEST(ExeWriter, AllocationOptionsAndTheirWarnings) {
  TempDir dir;
  dir.write("prog.obj", exitCodeProgram(1));
  // The program needs 17 paragraphs beyond its image, so 5 is too small, and 3 is below that 5.
  // Both values are written all the same and the exit code stays 0.
  auto r = kil(dir, {"prog", "/h", "/nologo", "/amin5", "/amax3"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, sjis("警告   L.3013 : プログラムサイズより小さな値が MINALLOC に指定されました.\n"
                        "警告   L.3014 : MINALLOC より小さな値が MAXALLOC に指定されました.\n"));
  std::string exe = dir.read("prog.exe");
  EXPECT_EQ(word(exe, 10), 5u);
  EXPECT_EQ(word(exe, 12), 3u);
  // /tsd grows the stack: SP follows it.
  ASSERT_EQ(kil(dir, {"prog", "/h", "/nologo", "/tsd100"}).exitCode, 0);
  // The number after /tsd is decimal: 256 + 100 = 356 bytes.
  EXPECT_EQ(word(dir.read("prog.exe"), 16), 0x100u + 100);
}

TEST(ExeWriter, RelocationNearTheTopOfASegmentIsNormalised) {
  // Two private 64 KB segments; a base fixup at 1FFF4h: the table entry is
  // FFE4:1001 (offset lowered by 16, segment raised by 1).
  TempDir dir;
  std::string code("\x00\x00", 2);
  // Listing this record twice gives segments 1 and 2 at 0 and 10000h, so offset FFF4h in the
  // second is address 1FFF4h.
  std::string big64k = record(0x98, Bytes().b(0x62).w(0).index(2).index(3).index(1));  // B set: 65536 bytes
  dir.write("big.obj", module("big", {lnames({"", "BIG", "CODE"}), big64k, big64k, ledata(2, 0xFFF4, code),
                                       fixupp({fixup(true, 2, 0, 0x04, 1, 1)})}));
  auto r = kil(dir, {"big", "/nologo", "/h"});
  ASSERT_EQ(r.exitCode, 0) << testsupport::hexBytes(r.out);
  std::string exe = dir.read("big.exe");
  EXPECT_EQ(word(exe, 6), 1u);
  // The entry still names the same byte: 1001h * 10h + FFE4h = 1FFF4h.
  EXPECT_EQ(word(exe, 30), 0xFFE4u);
  EXPECT_EQ(word(exe, 32), 0x1001u);
}

// A COM program: _TEXT with its code at offset 100h.
std::string comModule(std::string_view low, bool withRelocation) {
  const std::string code("\xB8\x2A\x4C\xCD\x21\x00\x00", 7);  // mov ax,4C2Ah / int 21h / dw seg _TEXT
  std::vector<std::string> recs = {lnames({"", "_TEXT", "CODE"}), segdef(0x28, 0x107, 2, 3), ledata(1, 0x100, code)};
  // A FIXUPP applies to the LEDATA before it, so it must be added before the low data. It patches
  // the word at offset 5, behind the exit call.
  if (withRelocation) recs.push_back(fixupp({fixup(true, 2, 5, 0x04, 1, 1)}));
  if (!low.empty()) recs.push_back(ledata(1, 0, low));
  recs.push_back(modendStart(0x00, 1, 1, 0x100));
  std::string m = record(0x80, Bytes().name("com"));
  for (auto& x : recs) m += x;
  return m;
}

TEST(ImageWriter, ComFileStartsAtOffset100h) {
  TempDir dir;
  dir.write("p.obj", comModule("", false));
  auto r = kil(dir, {"p", "/c"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, sjis("Kestrel Linker 32bit Version 2.13\n\n実行ファイル p.com を作成しました.\n"));
  // The 100h bytes below the entry point are left out, so the file is just the seven bytes of the
  // LEDATA.
  EXPECT_EQ(dir.read("p.com"), std::string("\xB8\x2A\x4C\xCD\x21\x00\x00", 7));
  dosrun::RunOutcome o = runFast(dir.file("p.com"));
  EXPECT_TRUE(o.completed) << o.error;
  EXPECT_EQ(o.exitCode, 42);
}

TEST(ImageWriter, ComWarningsAndTheMissingHeaderArea) {
  TempDir dir;
  // A byte at offset 0 lies in the area a COM file leaves out, and the base fixup depends on the
  // load paragraph. Each brings a warning, and the exit code stays 0.
  dir.write("p.obj", comModule("\x01", true));
  auto r = kil(dir, {"p", "/c", "/nologo"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, sjis("警告   L.3008 : ＣＯＭモデルの先頭１００ｈバイトにデータがあります.\n"
                        "警告   L.3009 : ＣＯＭモデルにリロケーション項目があります.\n"));
  // /c with /b still writes a COM file.
  EXPECT_EQ(kil(dir, {"p", "/c", "/b", "/nologo"}).exitCode, 0);
  EXPECT_TRUE(dir.exists("p.com"));

  TempDir low;
  // This program ends at 10h, short of the 100h bytes that a COM file leaves out.
  low.write("q.obj", module("q", {lnames({"", "_TEXT", "CODE"}), segdef(0x28, 0x10, 2, 3), ledata(1, 0, "\x90")}));
  r = kil(low, {"q", "/c", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("中断エラー L.1018 : ヘッダ領域がないのでＣＯＭモデルは作成できません.\n"));
  EXPECT_FALSE(low.exists("q.com"));
}

TEST(ImageWriter, BinaryImageFromItsBaseAddress) {
  // /b1000: the image starts at 10000h; the segment paragraph stored by the
  // base fixup is absolute (1000h + 1 for DATA at 10010h).
  TempDir dir;
  dir.write("prog.obj", exitCodeProgram(3));
  auto r = kil(dir, {"prog", "/b1000", "/nologo"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // image() holds the operand for a program at address 0. Here it becomes 1001h, stored low byte
  // first.
  std::string expected = image(3);
  expected[1] = 0x01;
  expected[2] = 0x10;
  EXPECT_EQ(dir.read("prog.bin"), expected) << testsupport::hexBytes(dir.read("prog.bin"));

  // A segment fixed below the base by /s: fatal 1028 with both addresses.
  std::remove(dir.file("prog.bin").c_str());
  // Paragraph 0800h is address 8000h, below the base of 10000h.
  r = kil(dir, {"prog", "/b1000", "/s_DATA=0800", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("中断エラー L.1028 : prog.obj : /B の指定アドレスより小さなアドレスにデータがあります(32768h < 65536h).\n"));
  EXPECT_FALSE(dir.exists("prog.bin"));
}

std::string hexModule() {
  std::string a;
  for (int i = 0; i < 20; ++i) a += static_cast<char>(i);
  // The twenty bytes of A start at 0FFCh and so cross offset 1000h, where the HEX writer starts a
  // new data record. The start address is the first of these bytes.
  return module("hex", {lnames({"", "A", "B", "C", "CODE"}), segdef(0x28, 0x1010, 2, 5), segdef(0x28, 2, 3, 5),
                        segdef(0x28, 1, 4, 5), ledata(1, 0x0FFC, a), ledata(2, 0, "\xAA\xBB"), ledata(3, 0, "\xCC"),
                        modendStart(0x00, 1, 1, 0x0FFC)});
}

TEST(HexWriter, RecordsAddressRecordsAndPlacements) {
  TempDir dir;
  dir.write("h.obj", hexModule());
  auto r = kil(dir, {"h", "/hex", "/sA=1234", "/sB=:123450", "/sC=:NO"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, sjis("Kestrel Linker 32bit Version 2.13\n\nHEX ファイル h.hex を作成しました.\n"));
  // A type 02 record sets segment 1234h for A. B at 123450h lies above 1 MB, so it takes a type 04
  // record of 0010h (100000h) and a type 02 record of 2345h (23450h). C, placed with :NO, adds
  // nothing. The type 03 record holds the start address 1234:0FFC.
  EXPECT_EQ(dir.read("h.hex"),
            ":020000021234B6\r\n"
            ":040FFC0000010203EB\r\n"
            ":101000000405060708090A0B0C0D0E0F1011121328\r\n"
            ":020000040010EA\r\n"
            ":02000002234594\r\n"
            ":02000000AABB99\r\n"
            ":0400000312340FFCA8\r\n"
            ":00000001FF\r\n");
  ASSERT_EQ(kil(dir, {"h", "/hex", "/rl", "/sA=1234", "/sB=:123450", "/sC=:NO", "/nologo"}).exitCode, 0);
  // With /rl the type 04 record holds the address from bit 16 up and type 02 the rest: 10000h +
  // 2340h = 12340h for A, 120000h + 3450h = 123450h for B.
  EXPECT_EQ(dir.read("h.hex"),
            ":020000040001F9\r\n"
            ":020000020234C6\r\n"
            ":040FFC0000010203EB\r\n"
            ":101000000405060708090A0B0C0D0E0F1011121328\r\n"
            ":020000040012E8\r\n"
            ":020000020345B4\r\n"
            ":02000000AABB99\r\n"
            ":0400000312340FFCA8\r\n"
            ":00000001FF\r\n");
}

TEST(HexWriter, PlaceAddressThatIsNoParagraphIsFatal) {
  TempDir dir;
  dir.write("h.obj", hexModule());
  // 12345h leaves a remainder of 5, so no segment value can express it.
  auto r = kil(dir, {"h", "/hex", "/sB=:12345", "/nologo"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, sjis("中断エラー L.1024 : 配置アドレスが 10h で割り切れません.\n"));
  EXPECT_FALSE(dir.exists("h.hex"));
}

TEST(HexWriter, OffsetsAbove64KAndDecreasingOffsetsWarnOnce) {
  TempDir dir;
  std::string data(16, 'x');
  // Records 99h and A1h carry 32-bit lengths and offsets. The first block runs from FFF8h to
  // 10007h and passes 64 KB; the next two start at 10h and 8h, each below the one before, yet the
  // decrease is reported once.
  dir.write("w.obj", module("w", {lnames({"", "W", "CODE"}), record(0x99, Bytes().b(0x28).d(0x20010).index(2).index(3).index(1)),
                                   record(0xA1, Bytes().index(1).d(0xFFF8).raw(data)),
                                   record(0xA1, Bytes().index(1).d(0x10).raw(data)),
                                   record(0xA1, Bytes().index(1).d(0x8).raw(data))}));
  auto r = kil(dir, {"w", "/hex", "/32", "/nologo"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, sjis("警告: HEX ファイルに 64KB を超すオフセットがあります\n"
                        "警告   L.3010 : w.obj : 同一セグメント内でオフセットが減少しました.\n"));
}

}  // namespace
