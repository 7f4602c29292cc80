#pragma once
// The evaluator of #if and #elif expressions, by precedence climbing, in the
// intmax_t and uintmax_t arithmetic of C99 (64 bits), or in the 32-bit long
// and unsigned long arithmetic of C89 when the C99 dialect is off: integer
// constants in every base with their suffixes, character constants,
// "defined", and names left after macro expansion, which stand for 0. Every
// operation has a defined result: arithmetic wraps around, division and
// remainder by zero give 0, the most negative value / -1 gives itself, shift
// counts are taken modulo the width.
#include <cstdint>
#include <string_view>

#include "kcc/lex/token.h"

namespace kcc {

// Where the evaluator takes its tokens from (macros already expanded,
// whitespace skipped; a line end or the end of the file ends the line).
class IfTokenSource {
 public:
  virtual ~IfTokenSource() = default;
  virtual void next(Token& token) = 0;
  // While set, identifiers are not expanded (the operand of "defined").
  virtual void setNoExpand(bool on) = 0;
  virtual bool isDefined(std::string_view name) = 0;
};

// Evaluates one expression; the result as a signed value. `end`
// receives the first token after it, which the caller checks for the end of
// the line.
int64_t evaluateIfExpression(IfTokenSource& source, Token& end);

// The value of a character or wide character literal token: the code of its
// character (a plain char sign-extended unless char is unsigned; a Shift-JIS
// pair as lead * 256 + trail).
int32_t characterLiteralValue(const Token& token, int subCode);

}  // namespace kcc
