#include <gtest/gtest.h>

#include <string>

#include "sampleTable.h"

using sample::sampleTable;

TEST(SjisGen, ConvertsRowsFieldsAndBlocks) {
  ASSERT_EQ(sample::sampleTable_count, 5u);
  EXPECT_EQ(std::string(sampleTable[0].f[0]), "1060");
  // "～" is 81 60 in CP932; "オ" is 83 49.
  std::string t = sampleTable[0].f[1];
  EXPECT_EQ(t.substr(0, 2), "\x83\x49");
  EXPECT_NE(t.find("%d \x81\x60 %d"), std::string::npos);
  EXPECT_EQ(sampleTable[1].n, 3u);
  EXPECT_EQ(std::string(sampleTable[1].f[1]), "  quoted\tfield\r\n");
  EXPECT_EQ(std::string(sampleTable[1].f[2]), "third");
  EXPECT_EQ(sampleTable[2].n, 2u);
  EXPECT_EQ(std::string(sampleTable[2].f[1]), "");
  EXPECT_EQ(std::string(sampleTable[3].f[1]), "raw \xFF byte");
  EXPECT_EQ(std::string(sampleTable[4].f[0]), "usage");
  // "表" is 95 5C: its trail byte is a backslash, written as an escape in the
  // generated source.
  EXPECT_EQ(std::string(sampleTable[4].f[1]), "\x95\x5C\n line two\n");
}
