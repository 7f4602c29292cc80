#pragma once
// The compiler's one reporting path. Every message of kcc goes through
// report(number, subCode, values...): the number selects the catalogue text
// and its class, the sub-code names the reporting place (distinct between
// places; shown on request, and always for message 1000), and the values fill
// the text's printf-style placeholders (texts and integers of any type).
//
// Classes by number: 1000-1999 fatal error (ends the run with status 2),
// 2000-4999 error, 5000-7999 warning, 8000-9999 confirmation (not counted).
// At most one error is printed per report line, and a warning or confirmation
// only while nothing was printed on the line; see newReportLine().
//
// Sub-code ranges: 1-999 are used by the driver, the tokenizer and the
// preprocessor; other parts of the compiler choose theirs from 1000 up.
//
// Library: kcc_diagnostics (with the option record, options.h).
#include <cstdint>
#include <string>
#include <string_view>

#include "kcc/framework/text_format.h"

namespace kcc {

// The current source position that prefixes each message.
struct SourcePosition {
  std::string file;  // current source or include file; empty when none
  int line = -1;     // current line; -1 at start, 0 when no line applies
};
SourcePosition& sourcePosition();

struct Diagnostics {
  int32_t errorCount = 0;    // errors printed so far (fatal ones included)
  int32_t warningCount = 0;  // warnings printed so far
  // What was printed since the current report line began: 0 nothing,
  // 1 a warning or confirmation, 2 an error. Some checks skip their own work
  // while it is 2.
  int32_t lineLevel = 0;
  std::string detail;        // detail line for the next report
  int32_t reportsSincePause = 0;
  int32_t lastShownLine = 0;
};
Diagnostics& diagnostics();

enum class MessageClass { Fatal, Error, Warning, Confirmation };
MessageClass messageClass(int number);

// Number -> format text; "(unknown error)" for a number it lacks.
class MessageCatalog {
 public:
  static const char* text(int number);
  static bool contains(int number);
};

void reportWith(int number, int subCode, const FormatArg* values, size_t count);

template <typename... Args>
void report(int number, int subCode, const Args&... values) {
  FormatArg list[] = {FormatArg(0), FormatArg(values)...};
  reportWith(number, subCode, list + 1, sizeof...(Args));
}

// Message 2340 "%sの代わりに%sが必要です" with the found text first and the
// expected text second, each written as 「%s」 when its flag is set. (The
// variant taking the found token is in kcc/lex/token.h.)
void reportExpected(int subCode, std::string_view expected, bool expectedQuoted, std::string_view found,
                    bool foundQuoted);

// A warning about a feature of a later standard (C99, C11) than the dialect
// chosen: reported only when the C89 dialect is chosen ("ansi").
void reportLaterFeature(int number, int subCode);

// Appends formatted text to the detail line that the next report prints
// (with the option "errd") and clears.
template <typename... Args>
void addDetail(std::string_view format, const Args&... values) {
  formatAppend(diagnostics().detail, format, {FormatArg(values)...});
}

// The detail texts (Shift-JIS format texts for addDetail).
enum class Detail {
  MacroArgumentCount,     // "(仮引数 %d 個、実引数 %d 個)" with 2490
  IncludeCycle,           // "#include が循環している可能性があります" with 1150
  StorageClassConflict,   // "static、extern、typedef などが複数指定されています"
  TypePair,               // "%s 型と %s 型" with 5030
  Conversion,             // "(%s → %s)" with 2990
  ParameterForm,          // "関数の引数には宣言式または '...' を指定してください" with 2500
  AssignTarget,           // "式、中間結果、配列名、列挙値などに代入しようとしました" with 2690
  LeftNotStruct,          // "左引数が構造体/共用体ではありません%s" with 2170
  InitializersUsed,       // "%d 個の初期化子のうち %d 個しか使用されませんでした" with 2780
  MembersNotInitialized,  // "%d 個のメンバを初期化できませんでした" with 5100
  TooFewArguments,        // "%d 個の引数が必要ですが、%d 個しか指定されていません" with 5060
  TooManyArguments,       // "%d 個の引数が指定されましたが、%d 個しか宣言されていません" with 5070
  DeclarePrototype,       // "プロトタイプを宣言してください" with 5190
  TypeCombination,        // "int、long、float などの組み合わせが不正です" with 2910
  ArrayTooSmall,          // "%d バイトの配列に %d バイトのデータを格納しようとしました" with 2940
  DataSizeNotMultiple,    // "データ サイズ %d が要素のサイズ %d で割り切れません" with 2930
  Count
};
const char* detailText(Detail which);
const char* detailKey(Detail which);

// Starts a new report line: lineLevel becomes 0. With the option "dspcl",
// prints "file(line)" for each new source line.
void newReportLine();

// Reads a decimal integer (sign allowed). Characters left over report 2010
// with the text; a value beyond 32 bits reports 2020 and wraps around.
// Returns the value read.
int32_t parseNumber(std::string_view text, int subCode);

}  // namespace kcc
