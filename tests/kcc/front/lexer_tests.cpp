// The tokenizer, the literal conversions and the #if evaluator, on texts in
// memory.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kcc/driver/diagnostics.h"
#include "kcc/driver/options.h"
#include "kcc/framework/buffered_text_stream.h"
#include "kcc/lex/if_expression.h"
#include "kcc/lex/literals.h"
#include "kcc/lex/source_reader.h"
#include "kcc/lex/word_tables.h"
#include "tests/support/testsupport.h"

using namespace kcc;
using testsupport::sjis;

namespace {

// Runs texts held in memory through the tokenizer, the literal parsers and the #if evaluator, and
// compares kinds, texts, values and message counts with tables of cases. Token tests go through
// lex(), which drives a SourceReader over a BufferedTextStream up to the end of the text. The #if
// tests go through expectIfValues, which feeds evaluateIfExpression from a TextTokens source. The
// options, the keyword table and the diagnostics counters outlive a single test, so SetUp resets
// part of them and errorsDuring works with the difference of the counters, not their absolute
// values.
class LexerTest : public ::testing::Test {
 protected:
  // Runs before each test. The high error limit keeps the many deliberate errors from reaching it,
  // and buildKeywordTable(false) undoes the table that PunctuatorAndKeywordIds leaves behind. The
  // options c99 and plainCharType are not reset here, so a test that changes them has to put them
  // back itself, as IfExpressions does.
  void SetUp() override {
    options().maxErrors = 1000000;
    options().ansiComments = 0;
    options().nestedComments = 0;
    buildKeywordTable(false);
    newReportLine();
  }
  // The text is the expression alone, without the #if. The value is 64 bits wide for both
  // dialects; a 32-bit result arrives sign-extended, so 4294967295 in the C89 table is expected as
  // -1.
  struct IfCase {
    std::string text;
    int64_t value;
    int messages;
  };
  // Each #if expression gives its value with its number of messages.
  void expectIfValues(const std::vector<IfCase>& cases);
  // Messages reported while running f, by number (printed ones only).
  template <typename F>
  int errorsDuring(F f) {
    // Messages are limited to one per source line, as the "one per line" check in
    // DecodeStringAndDisplayTexts shows. Without a fresh line here, an error from an earlier case
    // could swallow the one that f causes, and the count would be 0.
    newReportLine();
    // Errors and warnings are added together, so a table states how many messages came but not of
    // which sort.
    int before = diagnostics().errorCount + diagnostics().warningCount;
    f();
    return diagnostics().errorCount + diagnostics().warningCount - before;
  }
};

// A token reduced to what the tables compare. Punctuator and keyword ids are left out;
// PunctuatorAndKeywordIds checks them separately.
struct Lexed {
  uint32_t kind;
  std::string text;
  bool operator==(const Lexed&) const = default;
};

// GoogleTest finds this operator through the namespace of Lexed when a comparison fails. The text
// is shown as hex bytes because it may be Shift-JIS, which a UTF-8 terminal would garble.
std::ostream& operator<<(std::ostream& os, const Lexed& l) {
  return os << "{" << l.kind << ", \"" << testsupport::hexBytes(l.text) << "\"}";
}

// The tokens of input; `lines` (if given) receives the line feeds read.
std::vector<Lexed> lex(const std::string& input, int* lines = nullptr) {
  BufferedTextStream in(input.data(), input.size());
  SourceReader reader(in);
  std::vector<Lexed> out;
  Token t;
  // The end-of-file token stops the loop before it is stored, so expected lists end with the last
  // real token and an empty input would give an empty list.
  while (true) {
    reader.nextToken(t);
    if (t.kind == kEndOfFile) break;
    out.push_back({t.kind, t.text.str()});
  }
  // Read after the loop, when the whole input has been consumed, so the count also covers line
  // feeds that left no token of their own.
  if (lines) *lines = reader.lines();
  return out;
}

}  // namespace

TEST_F(LexerTest, TokenKindsAndTexts) {
  struct Case {
    std::string input;
    std::vector<Lexed> expected;
  };
  // Some results are easy to misread. L"ab" loses its L in the token text while L'a' keeps it,
  // since the kind already says that the string is wide. A carriage return vanishes from a run of
  // whitespace, but 0x1A stays. The five half-width characters of ｶﾞｲｺｸ become the four of ガイコク,
  // because the voicing mark joins its letter; inside quotes they are untouched. The \? in the
  // inputs keeps the compiler of this test from replacing the trigraph itself.
  const Case cases[] = {
      {"a+-b", {{kIdentifier, "a"}, {kPunctuator, "+"}, {kPunctuator, "-"}, {kIdentifier, "b"}}},
      {"x<<=y>>=z->w", {{kIdentifier, "x"}, {kPunctuator, "<<="}, {kIdentifier, "y"}, {kPunctuator, ">>="},
                        {kIdentifier, "z"}, {kPunctuator, "->"}, {kIdentifier, "w"}}},
      {" \t\r\v\f\x1A\n", {{kWhitespace, " \t\v\f\x1A"}, {kLineEnd, "\n"}}},
      {"a\r\nb", {{kIdentifier, "a"}, {kLineEnd, "\n"}, {kIdentifier, "b"}}},
      {"1.5e+3f .5 0x1e+2 12ul", {{kNumber, "1.5e+3f"}, {kWhitespace, " "}, {kNumber, ".5"}, {kWhitespace, " "},
                                  {kNumber, "0x1e+2"}, {kWhitespace, " "}, {kNumber, "12ul"}}},
      {"L\"ab\" L'a' Lx", {{kWideString, "\"ab\""}, {kWhitespace, " "}, {kWideCharacter, "L'a'"}, {kWhitespace, " "},
                           {kIdentifier, "Lx"}}},
      {"\"a\\\"b\" 'x'", {{kString, "\"a\\\"b\""}, {kWhitespace, " "}, {kCharacter, "'x'"}}},
      {"/* c\n */x// d\r\ny", {{kComment, "/* c\n */"}, {kIdentifier, "x"}, {kComment, "// d"}, {kLineEnd, "\n"},
                               {kIdentifier, "y"}}},
      {"?\?=define ?\?(?\?)", {{kPunctuator, "#"}, {kIdentifier, "define"}, {kWhitespace, " "}, {kPunctuator, "["},
                            {kPunctuator, "]"}}},
      {"\"?\?=\"", {{kString, "\"?\?=\""}}},
      {"$ @ \\", {{kPunctuator, "$"}, {kWhitespace, " "}, {kPunctuator, "@"}, {kWhitespace, " "}, {kPunctuator, "\\"}}},
      {sjis("ｉｎｔ　ｘ＝１；"), {{kIdentifier, "int"}, {kWhitespace, " "}, {kIdentifier, "x"}, {kPunctuator, "="},
                                 {kNumber, "1"}, {kPunctuator, ";"}}},
      {sjis("\"ａ\" 変数"), {{kString, sjis("\"ａ\"")}, {kWhitespace, " "}, {kIdentifier, sjis("変数")}}},
      {sjis("ｶﾞｲｺｸ \"ｶﾞ\""), {{kIdentifier, sjis("ガイコク")}, {kWhitespace, " "}, {kString, sjis("\"ｶﾞ\"")}}},
      {sjis("\"表\""), {{kString, sjis("\"表\"")}}},
      // A binary exponent's sign belongs to the number, as a decimal one's.
      {"0x1.8p-3 0X1P+f 2p+1", {{kNumber, "0x1.8p-3"}, {kWhitespace, " "}, {kNumber, "0X1P+f"}, {kWhitespace, " "},
                                {kNumber, "2p+1"}}},
      // Universal names in identifiers are the Shift-JIS characters;
      // literals keep them for the decoder.
      {"\\u3042x y\\U000030A2 \"\\u3042\"", {{kIdentifier, sjis("あx")}, {kWhitespace, " "}, {kIdentifier, sjis("yア")},
                                              {kWhitespace, " "}, {kString, "\"\\u3042\""}}},
      {"\\uFF71", {{kIdentifier, sjis("ア")}}},  // half-width katakana become full-width
      {"\\u12 \\", {{kPunctuator, "\\"}, {kIdentifier, "u12"}, {kWhitespace, " "}, {kPunctuator, "\\"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(lex(c.input), c.expected) << testsupport::hexBytes(c.input);
}

TEST_F(LexerTest, PunctuatorAndKeywordIds) {
  BufferedTextStream in("->", 2);
  SourceReader r(in);
  Token t;
  r.nextToken(t);
  EXPECT_EQ(t.id, kIdArrow);
  EXPECT_EQ(punctuatorTable().idOf("..."), kIdEllipsis);
  EXPECT_EQ(punctuatorTable().textOf(kIdShiftLeftAssign), "<<=");
  // The tokenizer does return $ as a kPunctuator token, but the table has no entry for it, and 0
  // is the id for "not found".
  EXPECT_EQ(punctuatorTable().idOf("$"), 0);
  EXPECT_EQ(keywordTable().idOf("far"), kIdFar);
  EXPECT_EQ(keywordTable().idOf("_pascal"), kIdPascal);
  // Rebuilding with true removes the plain spelling far and keeps _far under the same id. The
  // changed table stays in place when the test ends; the next SetUp rebuilds it.
  buildKeywordTable(true);
  EXPECT_EQ(keywordTable().idOf("far"), 0);
  EXPECT_EQ(keywordTable().idOf("_far"), kIdFar);
}

TEST_F(LexerTest, LexicalErrors) {
  struct Case {
    std::string input;
    int messages;
    std::vector<Lexed> expected;
  };
  // An open literal is closed by the tokenizer: "ab before a line feed comes back with its closing
  // quote, and the line feed is still a token of its own, so the next line is read normally. An
  // open comment keeps its text as it is. Two dots are completed to "..." with a message, and the
  // bad trigraph becomes one blank. The last row has no message because comments do not nest by
  // default.
  const Case cases[] = {
      {"\"ab\ncd", 1, {{kString, "\"ab\""}, {kLineEnd, "\n"}, {kIdentifier, "cd"}}},
      {"'a", 1, {{kCharacter, "'a'"}}},
      {"/* x", 1, {{kComment, "/* x"}}},
      {"?\?*", 1, {{kWhitespace, " "}}},
      {"..x", 1, {{kPunctuator, "..."}, {kIdentifier, "x"}}},
      {"/* /* */ x", 0, {{kComment, "/* /* */"}, {kWhitespace, " "}, {kIdentifier, "x"}}},
  };
  for (const Case& c : cases) {
    std::vector<Lexed> got;
    // The tokens are captured inside the counted call, so the message count and the token list
    // come from the same run.
    EXPECT_EQ(errorsDuring([&] { got = lex(c.input); }), c.messages) << c.input;
    EXPECT_EQ(got, c.expected) << c.input;
  }
}

TEST_F(LexerTest, LineSplices) {
  struct Case {
    std::string input;
    std::vector<Lexed> expected;
    int lines;  // line feeds read, the spliced ones included
  };
  // Traced for the second row: the CR LF splice joins a and b, two splices in a row after the
  // blank add nothing to it, and a fourth joins + and = into one punctuator, which makes 4 line
  // feeds without a kLineEnd token. The trigraph for a backslash splices too. 表 is 95 5C in
  // Shift-JIS, so its second byte equals a backslash but must not be taken for one.
  const Case cases[] = {
      {"ab\\\ncd", {{kIdentifier, "abcd"}}, 1},
      {"a\\\r\nb \\\n\\\n+\\\n=", {{kIdentifier, "ab"}, {kWhitespace, " "}, {kPunctuator, "+="}}, 4},
      {"\"a\\\nb\" 'x\\\n'", {{kString, "\"ab\""}, {kWhitespace, " "}, {kCharacter, "'x'"}}, 2},
      {"\"a\\\\\nb\"", {{kString, "\"a\\b\""}}, 1},  // the second backslash splices
      {"// a \\\n b\nc", {{kComment, "// a  b"}, {kLineEnd, "\n"}, {kIdentifier, "c"}}, 2},
      {"/* a *\\\n/x", {{kComment, "/* a */"}, {kIdentifier, "x"}}, 1},
      {"?\?/\nx", {{kIdentifier, "x"}}, 1},
      {"1\\\n2.\\\n5", {{kNumber, "12.5"}}, 2},
      // Not splices: a blank after the backslash, a trail byte 0x5C.
      {"\\ \n", {{kPunctuator, "\\"}, {kWhitespace, " "}, {kLineEnd, "\n"}}, 1},
      {sjis("表\n"), {{kIdentifier, sjis("表")}, {kLineEnd, "\n"}}, 1},
      {sjis("'表'\n"), {{kCharacter, sjis("'表'")}, {kLineEnd, "\n"}}, 1},
  };
  for (const Case& c : cases) {
    int lines = 0;
    EXPECT_EQ(lex(c.input, &lines), c.expected) << testsupport::hexBytes(c.input);
    // A splice leaves no trace in the tokens, so this count is the check that line numbers after
    // joined lines stay right.
    EXPECT_EQ(lines, c.lines) << testsupport::hexBytes(c.input);
  }
}

TEST_F(LexerTest, CommentOptions) {
  options().nestedComments = 1;
  EXPECT_EQ(lex("/* /* */ x */y"), (std::vector<Lexed>{{kComment, "/* /* */ x */"}, {kIdentifier, "y"}}));
  options().nestedComments = 0;
  options().ansiComments = 1;
  EXPECT_EQ(lex("a//b"), (std::vector<Lexed>{{kIdentifier, "a"}, {kPunctuator, "/"}, {kPunctuator, "/"},
                                             {kIdentifier, "b"}}));
  options().ansiComments = 0;
}

TEST_F(LexerTest, IntegerLiterals) {
  struct Case {
    std::string text;
    uint64_t value;
    int suffix;
    int messages;
  };
  // The prefix 0q means base 4, so 0q33 is 3*4+3 = 15. The two letters of a long long suffix must
  // have the same case: 12lL is read as 12 with suffix l, and the L left over causes the message.
  // 18446744073709551615 is 2^64-1, the largest value that fits; one more is reported.
  const Case cases[] = {
      {"0b101", 5, kSuffixNone, 0},     {"0q33", 15, kSuffixNone, 0},   {"017", 15, kSuffixNone, 0},
      {"0x1F", 31, kSuffixNone, 0},     {"42", 42, kSuffixNone, 0},     {"12lu", 12, kSuffixUnsignedLong, 0},
      {"12UL", 12, kSuffixUnsignedLong, 0}, {"12u", 12, kSuffixUnsigned, 0}, {"12L", 12, kSuffixLong, 0},
      {"09", 0, kSuffixNone, 1},        {"0x", 0, kSuffixNone, 1},      {"12ab", 12, kSuffixNone, 1},
      {"12lx", 12, kSuffixLong, 1},     {"0x100000000", 0x100000000ull, kSuffixNone, 0},
      {"4294967295", 4294967295ull, kSuffixNone, 0},
      {"12ll", 12, kSuffixLongLong, 0}, {"12LL", 12, kSuffixLongLong, 0}, {"12ull", 12, kSuffixUnsignedLongLong, 0},
      {"12LLU", 12, kSuffixUnsignedLongLong, 0}, {"12uLL", 12, kSuffixUnsignedLongLong, 0},
      {"12lL", 12, kSuffixLong, 1}, {"12llul", 12, kSuffixUnsignedLongLong, 1},
      {"0xFFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull, kSuffixNone, 0},
      {"18446744073709551615", 18446744073709551615ull, kSuffixNone, 0},
      {"18446744073709551616", 0, kSuffixNone, 1},
      {"0x10000000000000000", 0, kSuffixNone, 1},
  };
  for (const Case& c : cases) {
    IntegerLiteral v;
    EXPECT_EQ(errorsDuring([&] { v = parseIntegerLiteral(c.text, 1); }), c.messages) << c.text;
    // After an error the result is compared just for texts with an l or L, where the suffix read
    // before the bad character must survive: 12lx still gives 12 and kSuffixLong. Rows such as 09,
    // 0x and 12ab are checked for their message count alone.
    if (c.messages == 0 || c.text.find_first_of("lL") != std::string::npos) {
      EXPECT_EQ(v.value, c.value) << c.text;
      EXPECT_EQ(v.suffix, c.suffix) << c.text;
    }
  }
}

TEST_F(LexerTest, FloatLiterals) {
  struct Case {
    std::string text;
    double value;
    int suffix;
    int messages;
  };
  // Values are compared exactly, not within a tolerance, so the conversion has to round correctly.
  // Unlike the hexadecimal rows, these also fix the value after an error: 1e counts as 1.0, and
  // 1.2.3 skips the second point and gives 1.23.
  const Case cases[] = {
      {"1.5", 1.5, kSuffixNone, 0},  {"0.1", 0.1, kSuffixNone, 0},        {"1e3", 1000.0, kSuffixNone, 0},
      {"2.5f", 2.5, kSuffixFloat, 0}, {"2.0L", 2.0, kSuffixLongDouble, 0}, {".5e-1", 0.05, kSuffixNone, 0},
      {"1e-300", 1e-300, kSuffixNone, 0}, {"123456789012345678901234567890.0", 1.2345678901234568e29, kSuffixNone, 0},
      {"1e", 1.0, kSuffixNone, 1},   {"1.2.3", 1.23, kSuffixNone, 1},     {"1.5x", 1.5, kSuffixNone, 1},
  };
  for (const Case& c : cases) {
    FloatLiteral v;
    EXPECT_EQ(errorsDuring([&] { v = parseFloatLiteral(c.text, 1); }), c.messages) << c.text;
    EXPECT_EQ(v.value, c.value) << c.text << " (correctly rounded)";
    EXPECT_EQ(v.suffix, c.suffix) << c.text;
  }
  // The exponent after p is a power of two written in decimal: 0xA.8P-1 is 10.5/2 = 5.25, and
  // 0x.4p4 is 0.25*16 = 4. The row with the long fraction is 2-2^-53, halfway between two doubles,
  // and goes to the even one, 2.0. The p part is required, so 0x1.8 alone is an error.
  const Case hexCases[] = {
      {"0x1p0", 1.0, kSuffixNone, 0},      {"0x1.8p1", 3.0, kSuffixNone, 0},    {"0xA.8P-1", 5.25, kSuffixNone, 0},
      {"0x.4p4", 4.0, kSuffixNone, 0},     {"0x10p-2f", 4.0, kSuffixFloat, 0},  {"0X1P+3L", 8.0, kSuffixLongDouble, 0},
      {"0x1.fffffffffffff8p0", 2.0, kSuffixNone, 0},  // rounded to even
      {"0x1p-1074", 4.9406564584124654e-324, kSuffixNone, 0},
      {"0x1.8", 0.0, kSuffixNone, 1},      {"0xp1", 0.0, kSuffixNone, 1},       {"0x1p", 0.0, kSuffixNone, 1},
  };
  for (const Case& c : hexCases) {
    FloatLiteral v;
    EXPECT_EQ(errorsDuring([&] { v = parseFloatLiteral(c.text, 1); }), c.messages) << c.text;
    if (c.messages == 0) {
      EXPECT_EQ(v.value, c.value) << c.text;
      EXPECT_EQ(v.suffix, c.suffix) << c.text;
    }
  }
  // Exponents far outside the range of a double must end in infinity or zero.
  EXPECT_TRUE(std::isinf(parseFloatLiteral("0x1p99999", 1).value));
  EXPECT_EQ(parseFloatLiteral("0x1p-99999", 1).value, 0.0);
  EXPECT_TRUE(isFloatingLiteral("0x1p3") && isFloatingLiteral("1e3") && isFloatingLiteral(".5"));
  // In a hexadecimal text e is a digit, so 0x1e3 is the integer 0x1E3; p is what makes such a text
  // floating.
  EXPECT_FALSE(isFloatingLiteral("0x1e3") || isFloatingLiteral("12"));
  FloatLiteral huge;
  EXPECT_EQ(errorsDuring([&] { huge = parseFloatLiteral("1e70000", 1); }), 1);
  EXPECT_TRUE(std::isinf(huge.value));
  EXPECT_TRUE(std::isinf(parseFloatLiteral("1e400", 1).value));
}

// In a narrow string \x4142 gives the two bytes 41 42, "AB". A wide literal gives two bytes per
// character, low byte first: あ is 82 A0 in Shift-JIS and comes out as A0 82. The half-width U+FF71
// stays the single byte B1 here, whereas in an identifier it becomes full-width.
TEST_F(LexerTest, DecodeStringAndDisplayTexts) {
  EXPECT_EQ(decodeString("\"a\\x4142\\n\"", false, 1), "aAB\n");
  EXPECT_EQ(testsupport::hexBytes(decodeString("L'a'", true, 1).view()), "61 00");
  EXPECT_EQ(errorsDuring([] { decodeString("\"\\q\"", false, 1); }), 1);
  // Universal names: Shift-JIS bytes (one unit of a wide literal), an
  // escaped backslash before u kept, $ @ ` as themselves.
  EXPECT_EQ(decodeString("\"\\u3042\\\\u0041\\u0024\\U0000FF71\"", false, 1), sjis("あ") + "\\u0041$\xB1");
  EXPECT_EQ(testsupport::hexBytes(decodeString("L\"\\u3042\"", true, 1).view()), "A0 82");
  EXPECT_EQ(errorsDuring([] { decodeString("\"\\u00E9\\u0041\\uDC00\"", false, 1); }), 1) << "one per line";
  EXPECT_EQ(charDisplayText('x'), "x");
  // A character that cannot be shown is written as its hexadecimal code followed by h, so the line
  // feed, code 10, gives "Ah".
  EXPECT_EQ(charDisplayText('\n'), "Ah");
  EXPECT_EQ(charDisplayText(-1), "0h");
}

TEST_F(LexerTest, ParseNumber) {
  EXPECT_EQ(parseNumber("123", 1), 123);
  EXPECT_EQ(parseNumber("-5", 1), -5);
  int32_t v = 0;
  // The digits before the bad character still count: 12a is reported and gives 12.
  EXPECT_EQ(errorsDuring([&] { v = parseNumber("12a", 1); }), 1);
  EXPECT_EQ(v, 12);
  EXPECT_EQ(errorsDuring([&] { v = parseNumber("4294967297", 1); }), 1);
  EXPECT_EQ(v, 1) << "wraps around in 32 bits";
}

namespace {

// Feeds the evaluator the tokens of a text (whitespace skipped).
class TextTokens : public IfTokenSource {
 public:
  explicit TextTokens(const std::string& text) : text_(text), in_(text_.data(), text_.size()), reader_(in_) {}
  // Gives the evaluator its next token, with ONE playing the part of a macro defined as 1. While
  // noExpand is set the name passes through unchanged; otherwise "defined ONE" would arrive as
  // "defined 1". Whitespace is the one kind skipped, so comments or line feeds in a case text
  // would reach the evaluator.
  void next(Token& t) override {
    do {
      reader_.nextToken(t);
    } while (t.kind == kWhitespace);
    if (!noExpand && t.kind == kIdentifier && t.text == "ONE") t.set(kNumber, "1");
  }
  void setNoExpand(bool on) override { noExpand = on; }
  bool isDefined(std::string_view name) override { return name == "ONE"; }
  bool noExpand = false;

 private:
  // Members are initialized in the order of their declaration, whatever the constructor writes.
  // The stream is built over the bytes of text_ and the reader over the stream, so these three
  // must stay in this order.
  std::string text_;
  BufferedTextStream in_;
  SourceReader reader_;
};

}  // namespace

// Defined down here because it needs TextTokens, which comes after the fixture.
void LexerTest::expectIfValues(const std::vector<IfCase>& cases) {
  for (const IfCase& c : cases) {
    TextTokens tokens(c.text);
    Token end;
    int64_t v = 0;
    EXPECT_EQ(errorsDuring([&] { v = evaluateIfExpression(tokens, end); }), c.messages) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    // The token at which the evaluator stopped must be the end of the text, which proves that the
    // expression was read whole. After an error the stopping place is not checked.
    if (c.messages == 0) {
      EXPECT_EQ(end.kind, kEndOfFile) << c.text;
    }
  }
}

// In the C99 dialect #if computes in 64 bits.
TEST_F(LexerTest, IfExpressionsIn64Bits) {
  // Shift counts are taken modulo 64, so 1 << 65 is 1 << 1 = 2. Signed overflow wraps: the
  // smallest number divided by -1 gives itself, a case that would be undefined if done directly in
  // C++. One unsigned operand makes the operation unsigned, so -1 / 2u is (2^64-1)/2 = INT64_MAX.
  // SetUp does not select the dialect, so this relies on c99 being on.
  expectIfValues({
      {"4294967296 > 0", 1, 0},
      {"65536*65536", 4294967296LL, 0},
      {"2147483647+1", 2147483648LL, 0},
      {"-9223372036854775807-1", INT64_MIN, 0},
      {"(-9223372036854775807-1)/-1", INT64_MIN, 0},
      {"9223372036854775807+1", INT64_MIN, 0},
      {"0xFFFFFFFFFFFFFFFF > 0", 1, 0},
      {"18446744073709551615 == -1", 1, 0},
      {"-1 < 0u", 0, 0},
      {"-1 / 2u", INT64_MAX, 0},
      {"1 << 40", 1LL << 40, 0},
      {"1 << 65", 2, 0},
      {"-1 >> 63", -1, 0},
      {"0x8000000000000000 >> 63", 1, 0},
      {"0x100000000LL + 1ULL + 2ll + 3llu + 4LLU + 5uLL", 4294967311LL, 0},
      {"18446744073709551616", 0, 1},
  });
}

TEST_F(LexerTest, IfExpressions) {
  // The C89 dialect computes in long and unsigned long.
  options().c99 = false;
  using Case = IfCase;
  // Here arithmetic wraps at 32 bits: 65536*65536 is 0, 1<<33 shifts by 33 mod 32 = 1 and gives 2,
  // and 99999999999 is reported and leaves its low 32 bits, 1215752191. Precedence is checked by
  // rows such as 6&3 | 8 ^ 1, which is 2 | 9 = 11. In (0 ? 1u : -1) > 0 the branch not chosen
  // still makes the result unsigned, so -1 becomes the largest number and the comparison holds.
  const Case cases[] = {
      {"1+2*3", 7, 0},
      {"(1+2)*3", 9, 0},
      {"10-4-3", 3, 0},
      {"7/2 + 7%2", 4, 0},
      {"-7/2", -3, 0},
      {"5/0", 0, 1},  // reported; the value is 0
      {"5%0", 0, 1},
      {"0 && 5/0", 0, 0},  // not evaluated: no report
      {"-2147483647-1", INT32_MIN, 0},
      {"(-2147483647-1)/-1", INT32_MIN, 0},
      {"(-2147483647-1)%-1", 0, 0},
      {"2147483647+1", INT32_MIN, 0},
      {"65536*65536", 0, 0},
      {"1<<33", 2, 0},
      {"-8>>1", -4, 0},
      {"3>2>1", 0, 0},
      {"1==1 && 2!=3", 1, 0},
      {"0 || 7", 1, 0},
      {"6&3 | 8 ^ 1", 11, 0},
      {"~0", -1, 0},
      {"!5", 0, 0},
      {"-+-1", 1, 0},
      {"1 ? 2 : 3", 2, 0},
      {"0 ? 2 : 0 ? 3 : 4", 4, 0},
      {"'a'", 97, 0},
      {"'\\377'", -1, 0},
      {"L'a'", 97, 0},
      {"defined ONE + defined(ONE) + defined((ONE)) + defined TWO", 3, 0},
      {"ONE", 1, 0},
      {"16", 16, 0},
      {"0x10 + 010 + 0b11 + 10u + 10L + 0xAul", 57, 0},
      {"FOO", 0, 0},
      {"0xFFFFFFFF > 0", 1, 0},
      {"-1 < 0u", 0, 0},
      {"-1 / 2u", 2147483647, 0},
      {"-1 % 3u", 0, 0},
      {"(0 ? 1u : -1) > 0", 1, 0},
      {"0x80000000 >> 31", 1, 0},
      {"-1 >> 31", -1, 0},
      {"1u << 31 > 0", 1, 0},
      {"4294967295", -1, 0},
      {"~0u > 0 && -0u == 0", 1, 0},
      {"!0u + (1 < 2u)", 2, 0},
      {"0x", 0, 1},
      {"08", 0, 1},
      {"1.0", 1, 1},
      {"(1", 1, 1},
      {"99999999999", 1215752191, 1},
  };
  expectIfValues(std::vector<IfCase>(std::begin(cases), std::end(cases)));
  // SetUp leaves both of these options alone, so they are put back by hand. With plainCharType at
  // 4, '\377' is 255 and not the -1 of the table above.
  options().c99 = true;
  options().plainCharType = 4;
  TextTokens unsignedChar("'\\377'");
  Token end;
  EXPECT_EQ(evaluateIfExpression(unsignedChar, end), 255);
  options().plainCharType = 2;
}
