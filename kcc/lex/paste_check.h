#pragma once
// Whether two pieces of text, written one right after the other, would be
// read back as different tokens than they were (for instance '-' and '-1'
// would become "--" and "1"). Where that is so, a blank must separate them.
#include <cstdint>
#include <string_view>

#include "kcc/lex/token.h"

namespace kcc {

// By the bytes at the boundary only (the left text's last byte, the right
// text's first byte); errs on the side of a blank.
bool wouldPasteBytes(unsigned char left, unsigned char right);

// For a token of kind leftKind whose text ended in leftLast (leftIsL: the
// text was exactly "L") followed by the token `right`. Exact: tokens that
// were next to each other in a source never need a blank.
bool wouldPasteTokens(uint32_t leftKind, unsigned char leftLast, bool leftIsL, const Token& right);

}  // namespace kcc
