/*
 * Decides whether two neighbouring pieces of expansion text would be read as one token or a
 * comment opener, in which case the caller puts a blank between them. One check sees just the two
 * bytes that meet, so it errs towards a blank; the other also knows the token kinds and can be
 * more exact. For a name ending in e before '+', the first says yes and the second no.
 */
#include "kcc/lex/paste_check.h"

#include "kcc/lex/char_classes.h"

namespace kcc {

namespace {

// Bytes from 0x80 up are accepted first, so the class table is read just for lower ones.
bool isWordByte(unsigned char c) {
  return c >= 0x80 || (kCharClasses[c] & (kClassLetter | kClassDigit | kClassUnderscore)) != 0;
}

// The first two characters of every punctuator longer than one character,
// of the comment openers and of a trigraph.
bool punctuatorPair(unsigned char a, unsigned char b) {
  switch (a) {
    case '+': return b == '+' || b == '=';
    case '-': return b == '-' || b == '=' || b == '>';
    case '*': case '%': case '^': case '!': case '=': return b == '=';
    case '/': return b == '=' || b == '*' || b == '/';
    case '<': return b == '<' || b == '=';
    case '>': return b == '>' || b == '=';
    case '&': return b == '&' || b == '=';
    case '|': return b == '|' || b == '=';
    case '#': return b == '#';
    case '.': return b == '.';
    case '?': return b == '?';
    default: return false;
  }
}

}  // namespace

bool wouldPasteBytes(unsigned char left, unsigned char right) {
  if (isWordByte(left) && isWordByte(right)) return true;
  if (isWordByte(left) && right == '.') return true;
  if (left == '.' && right >= '0' && right <= '9') return true;
  // "1e" followed by '+' would be read as a number with an exponent.
  if ((left == 'e' || left == 'E') && (right == '+' || right == '-')) return true;
  if (left == 'L' && (right == '"' || right == '\'')) return true;
  return punctuatorPair(left, right);
}

bool wouldPasteTokens(uint32_t leftKind, unsigned char leftLast, bool leftIsL, const Token& right) {
  if (right.text.empty()) return false;
  unsigned char first = right.text.byteAt(0);
  // A wide string's text does not carry its L, yet the L is what gets written first.
  if (right.kind == kWideString) first = 'L';
  bool leftWord = (leftKind & (kIdentifier | kKeyword | kNumber)) != 0;
  if (leftWord && isWordByte(first)) return true;
  if (leftKind == kNumber) {
    if (first == '.') return true;
    if ((leftLast == 'e' || leftLast == 'E') && (first == '+' || first == '-')) return true;
  }
  // The name L directly before a quote would turn the literal into a wide one.
  if (leftKind == kIdentifier && leftIsL && (right.kind & (kString | kCharacter))) return true;
  if (leftKind == kPunctuator) {
    if (leftLast == '.' && first >= '0' && first <= '9') return true;
    // A '/' before a comment would form "//" and swallow the rest of the line.
    if (right.kind == kPunctuator || right.kind == kComment) return punctuatorPair(leftLast, first);
    if (right.kind == kNumber && first == '.') return punctuatorPair(leftLast, first);
  }
  return false;
}

}  // namespace kcc
