// Expressions, numbers and the data directives, checked through the bytes
// kasm writes for them, and the errors they raise.
#include <gtest/gtest.h>

#include "tests/kasm/kasm_test_util.h"

using kasmtest::assemble;
using testsupport::hexBytes;
using testsupport::TempDir;

namespace {

// Assembles the lines inside a data segment and returns its bytes.
std::string dataOf(const TempDir& dir, const std::string& lines, const std::string& before = "",
                   testsupport::RunResult* r = nullptr) {
  testsupport::RunResult local;
  std::string obj = assemble(dir, before + "d segment\n" + lines + "d ends\nend\n", {}, r ? r : &local);
  return kasmtest::segmentData(obj)[1];
}

struct DataCase {
  const char* lines;
  const char* bytes;
};

TEST(Expressions, ValuesOfOperatorsAndNumbers) {
  const DataCase cases[] = {
      {"dw 3 + 4 * 2\n", "0B 00"},
      {"dw (3 + 4) * 2\n", "0E 00"},
      {"dw 8 SHR 1 SHR 1\n", "02 00"},
      {"dd -1 EQ 0FFFFFFFFh\n", "FF FF FF FF"},
      {"dd 1 LT 2, 2 LT 1, -1 LT 0, 0FFFFFFFFh GT 0\n", "FF FF FF FF 00 00 00 00 FF FF FF FF FF FF FF FF"},
      {"dw 101b, 17o, 17q, 0Ah, 10d, 0FFh\n", "05 00 0F 00 0F 00 0A 00 0A 00 FF 00"},
      {"dw 'AB'\n", "42 41"},
      {"dd 'ABCD'\n", "44 43 42 41"},
      {"dw -5 / 2, -5 MOD 3, 7 AND 3, 5 OR 8, 6 XOR 3, NOT 0 AND 0FFh\n", "FE FF FE FF 03 00 0D 00 05 00 FF 00"},
      {"dd 80000000h / -1, 80000000h MOD -1\n", "00 00 00 80 00 00 00 00"},
      {"dd 1 SHL 31, -1 SHR 4, 1 SHL 33\n", "00 00 00 80 FF FF FF 0F 02 00 00 00"},
      {"db HIGH 1234h, LOW 1234h\ndw HIGHWORD 12345678h, LOWWORD 12345678h\n", "12 34 34 12 78 56"},
      {"dw TYPE BYTE, TYPE WORD, TYPE DWORD, TYPE QWORD, TYPE TBYTE\n", "01 00 02 00 04 00 08 00 0A 00"},
      {"x dw 10 DUP (1, 2)\ndw LENGTH x, SIZEOF x, TYPE x, LENGTHOF x, SIZE x\n", nullptr},
      {"dw .TYPE 5, .TYPE ax\n", "24 00 30 00"},
      // LENGTHOF of something without a type is 0 (not a division by zero).
      {"dw LENGTHOF 5, SIZEOF 5\n", "00 00 00 00"},
      // Names are found whatever the case of each of their letters.
      {"MixedCase dw 7\ndw mixedcase, MIXEDCASE - mIxEdCaSe\n", "07 00 00 00 00 00"},
  };
  for (const DataCase& c : cases) {
    if (!c.bytes) continue;
    TempDir dir;
    testsupport::RunResult r;
    EXPECT_EQ(hexBytes(dataOf(dir, c.lines, "", &r)), c.bytes) << c.lines << testsupport::fromSjis(r.out);
  }
  TempDir dir;
  std::string d = dataOf(dir, "x dw 10 DUP (1, 2)\ndw LENGTH x, SIZEOF x, TYPE x, LENGTHOF x, SIZE x\n");
  EXPECT_EQ(hexBytes(d.substr(40)), "0A 00 28 00 02 00 14 00 14 00");
}

TEST(Expressions, RadixAndReals) {
  TempDir dir;
  // With .RADIX 16, "10" is 16 and a suffix h still marks hexadecimal.
  EXPECT_EQ(hexBytes(dataOf(dir, ".RADIX 16\ndw 10, 0FFh, 0Ah\n.RADIX 10\ndw 10\n")), "10 00 FF 00 0A 00 0A 00");
  EXPECT_EQ(hexBytes(dataOf(dir, "dd 1.5, -2.0, 1.0E-5\n")), "00 00 C0 3F 00 00 00 C0 AC C5 27 37");
  EXPECT_EQ(hexBytes(dataOf(dir, "dq 1.0, 123456789012345\n")),
            "00 00 00 00 00 00 F0 3F 79 DF 0D 86 48 70 00 00");
  EXPECT_EQ(hexBytes(dataOf(dir, "dt 12345, -12345\n")),
            "45 23 01 00 00 00 00 00 00 00 45 23 01 00 00 00 00 00 00 80");
  EXPECT_EQ(hexBytes(dataOf(dir, "tbyte 12345\n")), "39 30 00 00 00 00 00 00 00 00");
  EXPECT_EQ(hexBytes(dataOf(dir, "real4 2.5\nreal8 -1.0\n")), "00 00 20 40 00 00 00 00 00 00 F0 BF");
}

TEST(Expressions, DataDirectiveForms) {
  TempDir dir;
  EXPECT_EQ(hexBytes(dataOf(dir, "db 'ABC', 0\ndw 'AB'\ndb -1, 255, -256\n")), "41 42 43 00 42 41 FF FF 00");
  // Uninitialised elements in a list with values are zeros; a definition of
  // only "?" writes no data (the next data starts further on).
  EXPECT_EQ(hexBytes(dataOf(dir, "db 1, ?, 2\ndb 3 dup (?)\ndb 7\n")), "01 00 02 00 00 00 07");
  EXPECT_EQ(hexBytes(dataOf(dir, "dw 2 dup (1, 2 dup (3))\n")), "01 00 03 00 03 00 01 00 03 00 03 00");
  // "0 DUP" writes nothing and leaves the data before it alone, and its list
  // is never expanded, however large.
  EXPECT_EQ(hexBytes(dataOf(dir, "db 1\ndb 0 dup (5)\ndb 2\n")), "01 02");
  EXPECT_EQ(hexBytes(dataOf(dir, "dt 0 dup (300 dup (300 dup (300 dup (300 dup (1)))))\ndb 2\n")), "02");
  EXPECT_EQ(hexBytes(dataOf(dir, "dd 0FFFFh, -1\ndf 1\n")), "FF FF 00 00 FF FF FF FF 01 00 00 00 00 00");
  EXPECT_EQ(hexBytes(dataOf(dir, "dd 0FFFFFFFFh, -4294967295\n")), "FF FF FF FF 01 00 00 00");
}

TEST(Expressions, StructuresAndRecords) {
  TempDir dir;
  std::string before =
      "point struc\n px dw 1\n py dw 2\n pname db 'abc'\npoint ends\n"
      "r record a:3, b:5=3\n"
      "big record f:32\n";
  EXPECT_EQ(hexBytes(dataOf(dir, "p1 point <>\np2 point <5,,'xy'>\ndw py, SIZEOF point\n", before)),
            "01 00 02 00 61 62 63 05 00 02 00 78 79 20 02 00 07 00");
  // a in bits 5-7, b in bits 0-4; MASK and WIDTH; a 32-bit record's MASK.
  EXPECT_EQ(hexBytes(dataOf(dir, "r1 r <2>\nr2 r <1, 1>\ndb MASK a, WIDTH r, a, b\ndd MASK big, MASK f\n", before)),
            "43 21 E0 08 05 00 FF FF FF FF FF FF FF FF");
  EXPECT_EQ(hexBytes(dataOf(dir, "p3 point 2 dup (<7>)\n", before)), "07 00 02 00 61 62 63 07 00 02 00 61 62 63");
}

struct ErrorCase {
  const char* lines;  // inside a data segment
  const char* message;
};

TEST(Expressions, NameLengthLimit) {
  TempDir dir;
  testsupport::RunResult r;
  dataOf(dir, std::string(252, 'n') + " db 1\n", "", &r);
  EXPECT_EQ(r.exitCode, 0);
  dataOf(dir, std::string(253, 'n') + " db 1\n", "", &r);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("A.1009"), std::string::npos);
}

TEST(Expressions, Errors) {
  const ErrorCase cases[] = {
      {"db 256\n", "A.2051"},
      {"db 10000h\n", "A.2051"},  // the whole value counts, not only bits 8-15
      {"dw 10000h\n", "A.2052"},
      {"dw 1 / 0\n", "A.2146"},
      {"dw 5 dup\n", "A.2025"},
      {"dw 3 +\n", "A.2012"},
      {"dw 12x\n", "A.2049"},
      {"dd 'ABCDE'\n", "A.2004"},
      {"dw 2 * x2\nx2: \n", "A.2082"},
      {"dt 1.5\n", "A.2175"},
      {"dd 1.0E39\n", "A.2057"},
      {"dq 100000000000000000000\n", "A.2055"},
      {"dd 100000000h\n", "A.2053"},  // read with more than 32 bits, not wrapped to 0
      {"dd -100000000h\n", "A.2053"},
      {"dw a1 + a2\na1: \na2: \n", "A.2078"},
      {"db a3\na3: \n", "A.2142"},
      {"dw undefined_name\n", "A.2002"},
      {".RADIX 3\n", "A.2007"},
      {"x3 equ 5\nx3 equ 6\n", "A.2003"},
      {"y3 = 5\ny3 = 6\nalign 17\n", "A.2007"},
      {"r4 record f:33\n", "A.2122"},
      {"r5 record f:20, g:20\n", "A.2123"},
      {"s6 struc\ns6f dw 1\ns6 ends\nv6 s6 <1, 2>\n", "A.2120"},
      {"db @SizeStr(5)\n", "A.2173"},
      {"db 'abc\n", "A.2009"},  // the line ends inside the string
      {"db d\n", "A.2142"},
  };
  for (const ErrorCase& c : cases) {
    TempDir dir;
    testsupport::RunResult r;
    dataOf(dir, c.lines, "", &r);
    EXPECT_EQ(r.exitCode, 2) << c.lines;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.lines << testsupport::fromSjis(r.out);
  }
}

TEST(Expressions, PredefinedSymbols) {
  TempDir dir;
  testsupport::RunResult r;
  // @FileName is the base name as a string, @Line the current line; inside
  // quotes nothing is replaced.
  std::string d = dataOf(dir,
                         "dw @WordSize, @KasmVersion, @Line\n db @FileName\n db '@CurSeg'\n"
                         " dw @SizeStr('abcd'), @SizeStr(<xy>)\n db @CatStr('ab', <cd>, \"e\")\n",
                         "", &r);
  EXPECT_EQ(r.exitCode, 0) << testsupport::fromSjis(r.out);
  EXPECT_EQ(hexBytes(d), "02 00 DF 53 02 00 74 40 43 75 72 53 65 67 04 00 02 00 61 62 63 64 65");
  // @Date and @Time: the start of the run as strings.
  dir.write("t.asm", "d segment\n db @Date, @Time\nd ends\nend\n");
  testsupport::RunOptions at;
  at.env = {{"SOURCE_DATE_EPOCH", "1700000000"}, {"TZ", "UTC"}};
  EXPECT_EQ(kasmtest::runKasm(dir, {"t.asm", "/s"}, at).exitCode, 0);
  EXPECT_EQ(kasmtest::segmentData(dir.read("t.obj"))[1], "23/11/1422:13:20");
}

TEST(Expressions, LabelDifferencesAndSegments) {
  TempDir dir;
  testsupport::RunResult r;
  EXPECT_EQ(hexBytes(dataOf(dir, "l1 db 1, 2, 3\nl2 db 0\ndw l2 - l1, l1 - l2\n", "", &r)), "01 02 03 00 03 00 FD FF");
  // A label difference across segments is an error.
  dataOf(dir, "dw z - y\nd ends\ne segment\nz db 0\ne ends\nd segment\ny db 0\n", "", &r);
  EXPECT_NE(r.out.find("A.2079"), std::string::npos) << testsupport::fromSjis(r.out);
}

TEST(Expressions, AnonymousLabels) {
  TempDir dir;
  testsupport::RunResult r;
  std::string obj = assemble(dir, "c segment\n@@: jmp short @f\n nop\n@@: jmp short @b\n jmp short @b2\nc ends\nend\n", {}, &r);
  EXPECT_EQ(r.exitCode, 0) << testsupport::fromSjis(r.out);
  EXPECT_EQ(hexBytes(kasmtest::segmentData(obj)[1]), "EB 01 90 EB FE EB F9");
  assemble(dir, "c segment\n jmp short @b\nc ends\nend\n", {}, &r);
  EXPECT_EQ(r.exitCode, 2);
  assemble(dir, "c segment\n@@: jmp short @f\nc ends\nend\n", {}, &r);
  EXPECT_EQ(r.exitCode, 2);
}

}  // namespace
