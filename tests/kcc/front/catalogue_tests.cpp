// The message catalogue and the text tables: every enum matches its table
// row, and the catalogue holds every message with its class.
#include <gtest/gtest.h>

#include <string>

#include "kcc/driver/diagnostics.h"
#include "kcc/driver/driver_texts.h"
#include "kcc/framework/framework_texts.h"
#include "kcc/lex/lex_texts.h"
#include "tests/support/testsupport.h"

using namespace kcc;
using testsupport::sjis;

// Fixed expectations are held against the lookup functions of the catalogue and of four text
// tables. The first test samples single messages, counts the whole numbered range and probes the
// borders between message classes. The second walks each enum by index and compares the key found
// with a list written out here, so that list has to follow the enum's order.
TEST(Catalogue, TextsAndClasses) {
  EXPECT_STREQ(MessageCatalog::text(1080), sjis("ファイル名が指定されていません").c_str());
  EXPECT_STREQ(MessageCatalog::text(1060), sjis("オプション %s には %d ～ %d の数値を指定する必要があります").c_str());
  // Looks for the raw bytes, so it would fail even if sjis and the catalogue agreed on some other
  // encoding of this character.
  EXPECT_NE(std::string(MessageCatalog::text(1060)).find("\x81\x60"), std::string::npos) << "～ is 81 60";
  EXPECT_STREQ(MessageCatalog::text(2460), sjis("#include 文に \" \" または < > で囲まれたパラメータがありません").c_str());
  // An unknown number yields a fallback text and not a null pointer.
  EXPECT_STREQ(MessageCatalog::text(4242), "(unknown error)");
  int count = 0;
  // Counts the numbers from 1000 to 9999 that have a message; adding or removing one there means
  // changing the total below.
  for (int n = 1000; n < 10000; ++n) count += MessageCatalog::contains(n) ? 1 : 0;
  EXPECT_EQ(count, 206);
  // Both sides of the fatal/error and error/warning borders are tested, so a limit off by one
  // fails.
  EXPECT_EQ(messageClass(1999), MessageClass::Fatal);
  EXPECT_EQ(messageClass(2000), MessageClass::Error);
  EXPECT_EQ(messageClass(4999), MessageClass::Error);
  EXPECT_EQ(messageClass(5000), MessageClass::Warning);
  EXPECT_EQ(messageClass(8000), MessageClass::Confirmation);
}

// A key list and its enum are tied in two ways: the size check catches a missing or extra entry at
// compile time, and the loop catches two entries in the wrong order.
TEST(Catalogue, EnumsMatchTheirTables) {
  const char* detailKeys[] = {"macroArgumentCount", "includeCycle", "storageClassConflict", "typePair", "conversion",
                              "parameterForm", "assignTarget", "leftNotStruct", "initializersUsed",
                              "membersNotInitialized", "tooFewArguments", "tooManyArguments", "declarePrototype",
                              "typeCombination", "arrayTooSmall", "dataSizeNotMultiple"};
  // Works because Count stands after the real enumerators, which number from 0 without gaps; a new
  // one without a key here stops the build.
  static_assert(std::size(detailKeys) == static_cast<size_t>(Detail::Count));
  for (size_t i = 0; i < std::size(detailKeys); ++i) EXPECT_STREQ(detailKey(static_cast<Detail>(i)), detailKeys[i]);
  // The text is compared with its %d places still unfilled.
  EXPECT_STREQ(detailText(Detail::MacroArgumentCount), sjis("(仮引数 %d 個、実引数 %d 個)").c_str());

  const char* driverKeys[] = {"classError", "classWarning", "classConfirmation", "unknownMessage", "pausePrompt",
                              "quotedText", "usage"};
  static_assert(std::size(driverKeys) == static_cast<size_t>(DriverText::Count));
  for (size_t i = 0; i < std::size(driverKeys); ++i) EXPECT_STREQ(driverTextKey(static_cast<DriverText>(i)), driverKeys[i]);

  const char* lexKeys[] = {"displayEof", "displayLineEnd", "includeLineEnd", "includeEof", "expectedInteger",
                           "expectedString"};
  static_assert(std::size(lexKeys) == static_cast<size_t>(LexText::Count));
  for (size_t i = 0; i < std::size(lexKeys); ++i) EXPECT_STREQ(lexTextKey(static_cast<LexText>(i)), lexKeys[i]);

  const char* frameworkKeys[] = {"warning", "error", "fatal", "systemPrefix", "comPrefix", "cannotOpenFile",
                                 "hexDigitNeeded", "badEscape"};
  static_assert(std::size(frameworkKeys) == static_cast<size_t>(FrameworkText::Count));
  // The index is cast to the enum, so entry 0 must be the key of the enumerator with value 0.
  for (size_t i = 0; i < std::size(frameworkKeys); ++i) {
    EXPECT_STREQ(frameworkTextKey(static_cast<FrameworkText>(i)), frameworkKeys[i]);
  }
}
