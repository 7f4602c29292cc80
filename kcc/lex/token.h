#pragma once
// Token: what the tokenizer cuts from the source and the preprocessor hands to
// the parser: the text, the kind (exactly one bit of TokenKind) and the id
// (punctuator or keyword id, otherwise 0). Punctuator and keyword ids share
// one number space, so the parser tests tokens by id alone.
//
// Library: kcc_lex.
#include <cstdint>
#include <string_view>

#include "kcc/framework/byte_string.h"

namespace kcc {

enum TokenKind : uint32_t {
  kEndOfFile = 1,
  kLineEnd = 2,        // text: the line feed
  kWhitespace = 4,     // blanks, tabs, VT, FF, 0x1A (CRs left out)
  kComment = 8,        // the whole comment with its delimiters
  kPunctuator = 16,    // id 0 for a character that starts no token
  kIdentifier = 32,
  kKeyword = 64,       // id: the keyword id
  kNumber = 128,       // the number's characters
  kString = 256,       // from quote to quote; decoded by the preprocessor (below)
  kWideString = 512,   // from quote to quote without the L; decoded as well
  kCharacter = 1024,   // from quote to quote
  kWideCharacter = 2048,  // with its leading L
  kPragma = 4096,      // "#pragma segment" (id 87) and "#pragma asm" (id 88)
  kEmpty = 32768,      // produced by some predefined macros; never reaches the parser
};

// A string or wide string token reaches the parser decoded: its text is the
// bytes the literal stands for, adjacent literals joined, with the terminating
// zero appended (one byte; two for a wide string, whose characters are 16-bit
// units stored low byte first). Character literals keep their source text;
// decodeString() (kcc/lex/literals.h) gives their bytes.

enum TokenId : int32_t {
  kIdNone = 0,
  // punctuators
  kIdHash = 2,             // #
  kIdHashHash = 3,         // ##
  kIdSemicolon = 4,        // ;
  kIdLeftBrace = 5,        // {
  kIdRightBrace = 6,       // }
  kIdLeftParen = 31,       // (
  kIdLeftBracket = 32,     // [
  kIdArrow = 33,           // ->
  kIdDot = 34,             // .
  kIdTilde = 35,           // ~
  kIdPlusPlus = 36,        // ++
  kIdMinusMinus = 37,      // --
  kIdPlus = 38,            // +
  kIdMinus = 39,           // -
  kIdStar = 40,            // *
  kIdAmpersand = 41,       // &
  kIdSlash = 43,           // /
  kIdPercent = 44,         // %
  kIdShiftLeft = 45,       // <<
  kIdShiftRight = 46,      // >>
  kIdCaret = 47,           // ^
  kIdBar = 48,             // |
  kIdExclaim = 49,         // !
  kIdLess = 50,            // <
  kIdLessEqual = 51,       // <=
  kIdGreater = 52,         // >
  kIdGreaterEqual = 53,    // >=
  kIdEqualEqual = 54,      // ==
  kIdNotEqual = 55,        // !=
  kIdAndAnd = 56,          // &&
  kIdOrOr = 57,            // ||
  kIdQuestion = 58,        // ?
  kIdAssign = 59,          // =
  kIdPlusAssign = 60,      // +=
  kIdMinusAssign = 61,     // -=
  kIdStarAssign = 62,      // *=
  kIdSlashAssign = 63,     // /=
  kIdPercentAssign = 64,   // %=
  kIdAndAssign = 65,       // &=
  kIdXorAssign = 66,       // ^=
  kIdOrAssign = 67,        // |=
  kIdShiftLeftAssign = 68,   // <<=
  kIdShiftRightAssign = 69,  // >>=
  kIdComma = 70,           // ,
  kIdColon = 71,           // :
  kIdEllipsis = 72,        // ...
  kIdRightParen = 73,      // )
  kIdRightBracket = 74,    // ]
  // keywords
  kIdAuto = 7,
  kIdRegister = 8,
  kIdStatic = 9,
  kIdExtern = 10,
  kIdTypedef = 11,
  kIdSigned = 12,
  kIdUnsigned = 13,
  kIdVoid = 14,
  kIdInt = 15,
  kIdChar = 16,
  kIdShort = 17,
  kIdLong = 18,
  kIdFloat = 19,
  kIdDouble = 20,
  kIdStruct = 21,
  kIdUnion = 22,
  kIdEnum = 23,
  kIdConst = 24,
  kIdVolatile = 25,
  kIdFar = 26,       // _far (and far unless -ansi)
  kIdNear = 27,      // _near, near
  kIdSyscall = 28,   // _syscall, syscall
  kIdStdcall = 29,   // _stdcall, stdcall
  kIdPascal = 30,    // _pascal, pascal
  kIdSizeof = 42,
  kIdIf = 75,
  kIdElse = 76,
  kIdWhile = 77,
  kIdDo = 78,
  kIdFor = 79,
  kIdSwitch = 80,
  kIdCase = 81,
  kIdDefault = 82,
  kIdBreak = 83,
  kIdContinue = 84,
  kIdReturn = 85,
  kIdGoto = 86,
  // pragma tokens
  kIdPragmaSegment = 87,  // text: "name,name" (the second may be missing)
  kIdPragmaAsm = 88,      // text: the rest of the line as written
  // keywords of C99 and C11
  kIdBool = 89,           // _Bool
  kIdInline = 90,         // inline, __inline
  kIdRestrict = 91,       // restrict, __restrict
  kIdStaticAssert = 92,   // _Static_assert
  // calling conventions written explicitly
  kIdFastcall = 93,       // _fastcall, __fastcall: arguments in registers
  kIdCdecl = 94,          // _cdecl, __cdecl: arguments on the stack
};

struct Token {
  ByteString text;
  uint32_t kind = kEndOfFile;
  int32_t id = kIdNone;

  bool is(uint32_t kinds) const { return (kind & kinds) != 0; }
  void set(uint32_t k, std::string_view t, int32_t i = kIdNone) {
    kind = k;
    text.assign(t);
    id = i;
  }
};

// The punctuator with that id.
inline bool isPunctuator(const Token& t, int32_t id) { return t.kind == kPunctuator && t.id == id; }
// The end of a directive line: its line end, or the end of the file.
inline bool isLineEnd(const Token& t) { return t.kind == kLineEnd || t.kind == kEndOfFile; }
// Whitespace or a comment.
inline bool isBlank(const Token& t) { return t.kind == kWhitespace || t.kind == kComment; }

// The text of a token in messages: "(EOF)" for the end of the file,
// "(改行文字)" for a line end, else the token's text.
std::string_view tokenDisplayText(const Token& token);

// report() with the token's display text as its one value.
void reportToken(int number, int subCode, const Token& token);

// Message 2340 with the found token's display text (see reportExpected in
// kcc/driver/diagnostics.h).
void reportExpected(int subCode, std::string_view expected, bool expectedQuoted, const Token& found,
                    bool foundQuoted);

}  // namespace kcc
