// The object module kasm writes: exact records for small modules, record
// splitting, numbering and every object checked by the project's validator.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/kasm/kasm_test_util.h"

using kasmtest::assemble;
using kasmtest::bytes;
using testsupport::hexBytes;
using testsupport::TempDir;

namespace {

// A record with its length and checksum from the type and the body bytes.
std::string rec(unsigned type, const std::string& bodyHex) {
  std::string body = bytes(bodyHex);
  std::string r;
  r.push_back(static_cast<char>(type));
  unsigned len = static_cast<unsigned>(body.size() + 1);
  r.push_back(static_cast<char>(len & 0xFF));
  r.push_back(static_cast<char>(len >> 8));
  r += body;
  unsigned sum = 0;
  for (unsigned char c : r) sum += c;
  r.push_back(static_cast<char>((0x100 - (sum & 0xFF)) & 0xFF));
  return r;
}

const std::string kTheadr = rec(0x80, "05 74 2E 61 73 6D");  // "t.asm"

std::string assembleValid(const TempDir& dir, const std::string& src, const std::vector<std::string>& opts = {}) {
  testsupport::RunResult r;
  std::string obj = assemble(dir, src, opts, &r);
  EXPECT_EQ(r.exitCode, 0) << testsupport::fromSjis(r.out);
  EXPECT_FALSE(obj.empty());
  for (const std::string& e : omf::validate(obj)) ADD_FAILURE() << e;
  return obj;
}

std::vector<const omf::Record*> ofType(const std::vector<omf::Record>& recs, unsigned type) {
  std::vector<const omf::Record*> out;
  for (const omf::Record& r : recs)
    if (r.type == type) out.push_back(&r);
  return out;
}

TEST(ObjectFormat, ModuleWithOnlyEnd) {
  TempDir dir;
  std::string obj = assembleValid(dir, "end\n");
  EXPECT_EQ(hexBytes(obj), hexBytes(kTheadr + rec(0x96, "00") + rec(0x8A, "00")));
}

TEST(ObjectFormat, SegmentWithStartAddress) {
  TempDir dir;
  std::string obj = assembleValid(dir, "code segment\nnop\nstart: mov ax,1\ncode ends\nend start\n");
  std::string want = kTheadr + rec(0x96, "00 04 43 4F 44 45") + rec(0x98, "60 04 00 02 01 01") +
                     rec(0xA0, "01 00 00 90 B8 01 00") + rec(0x8A, "C1 00 01 01 01 00");
  EXPECT_EQ(hexBytes(obj), hexBytes(want));
}

TEST(ObjectFormat, CommunalsComeFirstInTheExternalNumbering) {
  TempDir dir;
  std::string obj = assembleValid(dir,
                                  "extrn e1:word\n"
                                  "comm near cn:word:10\n"
                                  "comm far cf:dword:200\n"
                                  "extrn e2:byte\n"
                                  "d segment\n dw e1, e2, cn, cf\nd ends\nend\n");
  auto recs = kasmtest::records(obj);
  auto comdef = ofType(recs, 0xB0);
  ASSERT_EQ(comdef.size(), 1u);
  // NEAR: data type 62h and the total size 20; FAR: 61h, the count 200 as
  // 81h and a word, the element size 4 in one byte.
  EXPECT_EQ(hexBytes(std::string(comdef[0]->body.begin(), comdef[0]->body.end())),
            hexBytes(bytes("02 43 4E 00 62 14 02 43 46 00 61 81 C8 00 04")));
  auto extdef = ofType(recs, 0x8C);
  ASSERT_EQ(extdef.size(), 1u);
  EXPECT_EQ(hexBytes(std::string(extdef[0]->body.begin(), extdef[0]->body.end())),
            hexBytes(bytes("02 45 31 00 02 45 32 00")));
  // The fixups name e1, e2, cn, cf as externals 3, 4, 1, 2.
  auto fix = ofType(recs, 0x9C);
  ASSERT_EQ(fix.size(), 1u);
  std::vector<int> targets;
  const auto& b = fix[0]->body;
  for (size_t i = 0; i + 4 < b.size(); i += 5) targets.push_back(b[i + 4]);
  EXPECT_EQ(targets, (std::vector<int>{3, 4, 1, 2}));
  EXPECT_EQ(ofType(recs, 0x88).size(), 1u);  // the communal comment (class A1h)
}

TEST(ObjectFormat, AliasesNameTheSymbolsOfTheModule) {
  // The compiler's "as" suffix on public, extrn and comm lines; a PROTO'd
  // procedure defined here is no external.
  TempDir dir;
  std::string obj = assembleValid(dir,
                                  "comm near z$:word:2 as _z\n"
                                  "extrn y$:word as _y\n"
                                  "p proto near\n"
                                  "d segment\npublic x$ as _x\nx$ dw y$, z$\np proc near\n ret\np endp\nd ends\nend\n",
                                  {"/u"});
  auto recs = kasmtest::records(obj);
  auto body = [&](int type) {
    auto r = ofType(recs, type);
    return r.size() == 1 ? std::string(r[0]->body.begin(), r[0]->body.end()) : std::string();
  };
  EXPECT_EQ(hexBytes(body(0xB0)), hexBytes(bytes("02 5F 7A 00 62 04")));
  EXPECT_EQ(hexBytes(body(0x8C)), hexBytes(bytes("02 5F 79 00")));
  EXPECT_EQ(hexBytes(body(0x90)), hexBytes(bytes("00 01 02 5F 78 00 00 00")));
}

TEST(ObjectFormat, PublicTextEquateIsAnAbsoluteConstant) {
  TempDir dir;
  std::string obj = assembleValid(dir, "k equ 5\npublic k\nend\n");
  auto recs = kasmtest::records(obj);
  auto pub = ofType(recs, 0x90);
  ASSERT_EQ(pub.size(), 1u);
  EXPECT_EQ(hexBytes(std::string(pub[0]->body.begin(), pub[0]->body.end())), hexBytes(bytes("00 00 00 00 01 4B 05 00 00")));
}

TEST(ObjectFormat, PublicConstantAboveAWordIsReported) {
  TempDir dir;
  testsupport::RunResult r;
  std::string obj = assemble(dir, "k = 12345h\npublic k\nend\n", {}, &r);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(obj.empty());
  EXPECT_NE(r.out.find("A.2129"), std::string::npos);
}

TEST(ObjectFormat, LongChunksAreCutAt1024OrBeforeAFixup) {
  TempDir dir;
  {
    std::string src = "s segment\n";
    std::string line = " db ";
    for (int i = 0; i < 100; ++i) line += std::string(i ? "," : "") + "1";
    for (int i = 0; i < 30; ++i) src += line + "\n";
    src += "s ends\nend\n";
    auto recs = kasmtest::records(assembleValid(dir, src));
    std::vector<size_t> sizes;
    for (const omf::Record* r : ofType(recs, 0xA0)) sizes.push_back(r->body.size() - 3);
    EXPECT_EQ(sizes, (std::vector<size_t>{1024, 1024, 952}));
  }
  {
    // A fixup at offset 1010 ends the first record there.
    std::string src = "s segment\nx label byte\n";
    std::string line = " db ";
    for (int i = 0; i < 101; ++i) line += std::string(i ? "," : "") + "1";
    for (int i = 0; i < 10; ++i) src += line + "\n";
    src += " dw x\n";
    for (int i = 0; i < 19; ++i) src += line + "\n";
    src += "s ends\nend\n";
    auto recs = kasmtest::records(assembleValid(dir, src));
    std::vector<size_t> sizes;
    for (const omf::Record* r : ofType(recs, 0xA0)) sizes.push_back(r->body.size() - 3);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes[0], 1010u);
  }
}

TEST(ObjectFormat, SegmentLengthsAtTheWordLimit) {
  TempDir dir;
  auto segdef = [&](const std::string& size) {
    auto recs = kasmtest::records(assembleValid(dir, "s segment byte\n org " + size + "\ns ends\nend\n"));
    for (const omf::Record& r : recs)
      if (r.type == 0x98 || r.type == 0x99) return r;
    return omf::Record{};
  };
  omf::Record a = segdef("10000h");
  EXPECT_EQ(a.type, 0x98);
  EXPECT_EQ(a.body[0], 0x22);  // BYTE, PRIVATE, B set
  EXPECT_EQ(a.body[1] | (a.body[2] << 8), 0);
  TempDir dir2;
  // 65537 bytes: the 32-bit SEGDEF with the length as a dword. The segment
  // overflow check applies to the next line, so the last byte is data.
  auto recs = kasmtest::records(assembleValid(dir2, "s segment byte use32\n.386\n org 10000h\n db 0\ns ends\nend\n"));
  bool found = false;
  for (const omf::Record& r : recs)
    if (r.type == 0x99) {
      found = true;
      EXPECT_EQ(r.body[1] | (r.body[2] << 8) | (r.body[3] << 16), 0x10001);
    }
  EXPECT_TRUE(found);
}

TEST(ObjectFormat, IteratedDataBlocks) {
  TempDir dir;
  // Nested DUP, a content over 255 bytes, and a DUP list mixed with plain
  // items (written as blocks with repeat count 1).
  std::string big = "'" + std::string(300, 'z') + "'";
  std::string obj = assembleValid(dir, "s segment\n db 2 dup (3 dup ('AB'))\n db 2 dup (" + big +
                                           ")\n db 1, 2, 2 dup (7), 9\ns ends\nend\n");
  auto data = kasmtest::segmentData(obj);
  std::string want = "ABABABABABAB" + std::string(600, 'z') + std::string("\x01\x02\x07\x07\x09", 5);
  EXPECT_EQ(data[1], want);
  EXPECT_EQ(ofType(kasmtest::records(obj), 0xA2).size(), 3u);
}

TEST(ObjectFormat, LongNameListsAreSplitIntoRecords) {
  TempDir dir;
  std::string src;
  for (int i = 0; i < 40; ++i) src += "extrn " + std::string(100, 'e') + std::to_string(i) + ":near\n";
  src += "d segment\n";
  for (int i = 0; i < 40; ++i) src += std::string(100, 'p') + std::to_string(i) + " dw 0\npublic " + std::string(100, 'p') + std::to_string(i) + "\n";
  src += "d ends\nend\n";
  std::string obj = assembleValid(dir, src);
  auto recs = kasmtest::records(obj);
  EXPECT_GE(ofType(recs, 0x8C).size(), 4u);
  EXPECT_GE(ofType(recs, 0x90).size(), 4u);
  for (const omf::Record& r : recs) EXPECT_LE(r.body.size(), 1030u) << omf::recordName(r.type);
}

TEST(ObjectFormat, ModuleHeaderNameIsCutAt255Bytes) {
  TempDir dir;
  // The name as given, with its directories: 6 x 50 characters and more.
  std::string path;
  for (int i = 0; i < 6; ++i) {
    path += std::string(49, static_cast<char>('a' + i)) + "/";
    std::filesystem::create_directory(dir.file(path));
  }
  path += "m.asm";
  dir.write(path, "end\n");
  testsupport::RunResult r = kasmtest::runKasm(dir, {path, "/s"});
  ASSERT_EQ(r.exitCode, 0) << testsupport::fromSjis(r.out);
  std::string obj = dir.read("m.obj");
  EXPECT_EQ(static_cast<unsigned char>(obj[3]), 255u);
  EXPECT_TRUE(omf::validate(obj).empty());
}

TEST(ObjectFormat, NamesSegmentsGroupsAndAttributes) {
  TempDir dir;
  std::string obj = assembleValid(dir,
                                  "dg group d1, d2\n"
                                  "d1 segment word public 'DATA'\nx dw 1\nd1 ends\n"
                                  "d2 segment byte common 'DATA'\ny db 2\nd2 ends\n"
                                  "st segment para stack 'STACK'\n db 10 dup (?)\nst ends\n"
                                  "ab segment at 0B800h\nab ends\n"
                                  "code segment page public 'CODE'\n"
                                  "assume cs:code, ds:dg\n"
                                  "c proc\n mov ax, x\n mov al, y\n ret\nc endp\n"
                                  "public c, x\n"
                                  "code ends\nend\n");
  auto recs = kasmtest::records(obj);
  auto lnames = ofType(recs, 0x96);
  ASSERT_EQ(lnames.size(), 1u);
  std::string ln(lnames[0]->body.begin(), lnames[0]->body.end());
  // Each name once: "" D1 DATA D2 ST STACK AB CODE DG.
  EXPECT_EQ(ln, bytes("00 02 44 31 04 44 41 54 41 02 44 32 02 53 54 05 53 54 41 43 4B 02 41 42 04 43 4F 44 45 02 44 "
                      "47"));
  auto segdefs = ofType(recs, 0x98);
  ASSERT_EQ(segdefs.size(), 5u);
  EXPECT_EQ(segdefs[0]->body[0], 0x48);  // WORD PUBLIC
  EXPECT_EQ(segdefs[1]->body[0], 0x38);  // BYTE COMMON
  EXPECT_EQ(segdefs[2]->body[0], 0x74);  // PARA STACK
  EXPECT_EQ(hexBytes(std::string(segdefs[3]->body.begin(), segdefs[3]->body.end())),
            hexBytes(bytes("00 00 B8 00 00 00 07 01 01")));  // AT 0B800h
  EXPECT_EQ(segdefs[4]->body[0], 0x88);  // PAGE PUBLIC
  auto grp = ofType(recs, 0x9A);
  ASSERT_EQ(grp.size(), 1u);
  EXPECT_EQ(hexBytes(std::string(grp[0]->body.begin(), grp[0]->body.end())), hexBytes(bytes("09 FF 01 FF 02")));
  // Publics: c in CODE (no group), x in D1 with its group.
  auto pub = ofType(recs, 0x90);
  ASSERT_EQ(pub.size(), 2u);
  EXPECT_EQ(hexBytes(std::string(pub[0]->body.begin(), pub[0]->body.end())), hexBytes(bytes("00 05 01 43 00 00 00")));
  EXPECT_EQ(hexBytes(std::string(pub[1]->body.begin(), pub[1]->body.end())), hexBytes(bytes("01 01 01 58 00 00 00")));
}

TEST(ObjectFormat, PublicBaseGroupFollowsTheAssumedFrame) {
  // A code label in a grouped segment has the group as its base only when
  // CS is assumed to the group.
  for (const char* cs : {"c", "g"}) {
    TempDir dir;
    std::string obj = assembleValid(dir, std::string("g group c\nc segment\nassume cs:") + cs +
                                             "\npublic f\nf: ret\nc ends\nend\n");
    auto recs = kasmtest::records(obj);
    auto pub = ofType(recs, 0x90);
    ASSERT_EQ(pub.size(), 1u);
    EXPECT_EQ(pub[0]->body[0], std::string(cs) == "g" ? 1 : 0) << cs;
  }
}

TEST(ObjectFormat, DebugInformationRecords) {
  TempDir dir;
  std::string obj = assembleValid(dir,
                                  "code segment\nassume cs:code\n"
                                  "f proc near\n"
                                  ";-N7\n"
                                  " mov ax,1\n"
                                  ";-B-2:2:cnt\n"
                                  " ret\n"
                                  "f endp\n"
                                  "v dw 3\n"
                                  "w dw $\n"
                                  "code ends\nend\n",
                                  {"/zi41"});
  auto recs = kasmtest::records(obj);
  std::vector<std::string> comments;
  for (const omf::Record* r : ofType(recs, 0x88)) comments.push_back(hexBytes(std::string(r->body.begin(), r->body.end())));
  ASSERT_EQ(comments.size(), 3u);
  // E1: the last line (12), interrupt 41h, the source name.
  EXPECT_EQ(comments[0], hexBytes(bytes("00 E1 0C 00 41 05 74 2E 61 73 6D")));
  // E0: labels of segment 1 in the order of definition: F (code, type 0),
  // V and W (word, type 2) and the label the assembler made for "$".
  EXPECT_EQ(comments[1], hexBytes(bytes("00 E0 01 01 46 00 00 00 01 56 04 00 02 01 57 06 00 02 03 3F 30 24 06 00 00")));
  // E0 with segment 0: the BP-relative local from ";-B".
  EXPECT_EQ(comments[2], hexBytes(bytes("00 E0 00 03 63 6E 74 FE FF 02")));
  auto lin = ofType(recs, 0x94);
  ASSERT_EQ(lin.size(), 1u);
  EXPECT_EQ(hexBytes(std::string(lin[0]->body.begin(), lin[0]->body.end())),
            hexBytes(bytes("00 01 05 00 00 00 07 00 03 00")));
}

}  // namespace
