/*
 * Turns a token into printable text for messages: the end of the file and a line end get fixed
 * catalogue wording in place of their own text, and both report helpers go through that
 * conversion.
 */
#include "kcc/lex/token.h"

#include "kcc/driver/diagnostics.h"
#include "kcc/lex/lex_texts.h"

namespace kcc {

std::string_view tokenDisplayText(const Token& token) {
  if (token.kind == kEndOfFile) return lexText(LexText::DisplayEof);
  if (token.kind == kLineEnd) return lexText(LexText::DisplayLineEnd);
  return token.text.view();
}

void reportToken(int number, int subCode, const Token& token) { report(number, subCode, tokenDisplayText(token)); }

void reportExpected(int subCode, std::string_view expected, bool expectedQuoted, const Token& found,
                    bool foundQuoted) {
  reportExpected(subCode, expected, expectedQuoted, tokenDisplayText(found), foundQuoted);
}

}  // namespace kcc
