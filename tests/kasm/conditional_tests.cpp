// Conditional assembly: the IF family with ELSEIF and ELSE, the .ERR family,
// and their errors.
#include <gtest/gtest.h>

#include "tests/kasm/feature_util.h"

using kasmtest::assembleSource;
using kasmtest::occurrences;
using kasmtest::segmentBytes;

namespace {

TEST(Conditionals, TestsSelectTheAssembledLines) {
  struct Case {
    const char* test;  // the IF line; its block assembles DB 1, the ELSE part DB 2
    bool taken;
  };
  const Case cases[] = {
      {"IF 1", true},
      {"IF 0", false},
      {"IFE 0", true},
      {"IF 3 GT 2", true},
      {"IFB <>", true},
      {"IFB < >", true},
      {"IFB <x>", false},
      {"IFNB <x>", true},
      {"IFDEF defined", true},
      {"IFDEF undefinedname", false},
      {"IFNDEF undefinedname", true},
      {"IFDEF ax", true},
      {"IFIDN <Ab>, <Ab>", true},
      {"IFIDN <Ab>, <ab>", false},
      {"IFIDNI <Ab>, <ab>", true},
      {"IFDIF <Ab>, <ab>", true},
      {"IFDIFI <Ab>, <ab>", false},
  };
  for (const Case& c : cases) {
    std::string src = "defined = 1\n" + std::string(c.test) + "\n DB 1\nELSE\n DB 2\nENDIF\n";
    EXPECT_EQ(segmentBytes(src), c.taken ? "01" : "02") << c.test;
  }
}

TEST(Conditionals, ElseIfChainsAndNesting) {
  std::string chain = "IF v EQ 1\n DB 1\nELSEIF v EQ 2\n DB 2\nELSEIFDEF w\n DB 3\nELSE\n DB 4\nENDIF\n";
  EXPECT_EQ(segmentBytes("v = 1\n" + chain), "01");
  EXPECT_EQ(segmentBytes("v = 2\n" + chain), "02");
  EXPECT_EQ(segmentBytes("v = 3\nw = 0\n" + chain), "03");
  EXPECT_EQ(segmentBytes("v = 3\n" + chain), "04");
  // Blocks nested inside a skipped block are skipped whole, their ELSE too.
  EXPECT_EQ(segmentBytes("IF 0\n IF 1\n DB 1\n ELSE\n DB 2\n ENDIF\nELSE\n DB 3\nENDIF\n"), "03");
  // IF1 blocks belong to the first pass only, IF2 blocks to the later ones.
  EXPECT_EQ(segmentBytes("IF1\n DB 1\nENDIF\nIF2\n DB 2\nENDIF\n"), "02");
}

TEST(Conditionals, Errors) {
  struct Case {
    const char* source;
    const char* text;
    size_t times;  // how often the message appears
  };
  const Case cases[] = {
      {"IF 1\nELSE\nELSE\nENDIF\n", "A.2139 : (ELSE)\n\t\tＥＬＳＥ文が２重に使用されています.", 1},
      {"IF 0\nELSE\nELSEIF 1\nENDIF\n", "A.2139", 1},
      {"ELSE\n", "A.2047 : (ELSE)", 1},
      {"ENDIF\n", "A.2047 : (ENDIF)", 1},
      {"IF later\nENDIF\nlater = 1\n", "A.2154", 1},
      {"IF 1\n", "中断エラー A.1012", 1},
      // The .ERR family reports error 2001 in every pass.
      {".ERR\n", "A.2001 : (.ERR)\n\t\t強制エラーです.", 2},
      {".ERRNZ 1\n.ERRNZ 0\n", "A.2001", 2},
      {".ERRB <>\n.ERRNB <>\n", "A.2001", 2},
      {".ERRIDNI <a>, <A>\n", "A.2001", 2},
  };
  for (const Case& c : cases) {
    kasmtest::Assembly a = assembleSource("c segment\n" + std::string(c.source) + "c ends\nend\n");
    EXPECT_EQ(a.exit, 2) << c.source;
    EXPECT_EQ(occurrences(a.out, c.text), c.times) << c.source << a.out;
  }
  // A file that ends inside a skipped block.
  kasmtest::Assembly open = assembleSource("IF 0\nc segment\n");
  EXPECT_NE(open.out.find("A.1012"), std::string::npos) << open.out;
}

}  // namespace
