#pragma once
// Folding of full-width and half-width characters outside literals: some
// full-width forms become their ASCII counterparts, half-width katakana (with
// a following voiced-sound mark where one combines) become full-width.

namespace kcc {

// The ASCII byte a double-byte character folds to, or the code unchanged.
int foldDoubleByte(int code);

// The full-width code of a half-width katakana byte (0xA1-0xDF) followed by
// `next` (a byte or -1). Sets usedNext when the pair formed one character.
int widenKana(int byte, int next, bool& usedNext);

}  // namespace kcc
