/*
 * Sorts the pairs of texts::foldTable into arrays indexed by byte on first use, so that folding a
 * character is one lookup. The lengths and lead or mark bytes of a pair decide which array it
 * enters. A zero entry stands for "no pair", and both folding functions then hand the character
 * back unchanged.
 */
#include "kcc/lex/character_folding.h"

#include <cstring>

#include "foldTable.h"

namespace kcc {

namespace {

struct FoldTables {
  // Full-width code -> ASCII byte, by code (row 0x81 and 0x82 only).
  unsigned char toAscii[2][256] = {};
  int kana[256] = {};
  int voiced[256] = {};      // with 0xDE following
  int semiVoiced[256] = {};  // with 0xDF following

  FoldTables() {
    for (size_t i = 0; i < texts::foldTable_count; ++i) {
      const unsigned char* from = reinterpret_cast<const unsigned char*>(texts::foldTable[i].f[0]);
      const unsigned char* to = reinterpret_cast<const unsigned char*>(texts::foldTable[i].f[1]);
      size_t fromLength = std::strlen(texts::foldTable[i].f[0]);
      size_t toLength = std::strlen(texts::foldTable[i].f[1]);
      if (fromLength == 2 && toLength == 1 && (from[0] == 0x81 || from[0] == 0x82)) {
        toAscii[from[0] - 0x81][from[1]] = to[0];
      } else if (fromLength == 1 && toLength == 2) {
        kana[from[0]] = to[0] * 256 + to[1];
      } else if (fromLength == 2 && toLength == 2 && from[1] == 0xDE) {
        voiced[from[0]] = to[0] * 256 + to[1];
      } else if (fromLength == 2 && toLength == 2 && from[1] == 0xDF) {
        semiVoiced[from[0]] = to[0] * 256 + to[1];
      }
    }
  }
};

const FoldTables& tables() {
  // Built on the first call and never freed, so it stays usable while other static objects are
  // being destroyed.
  static const FoldTables* t = new FoldTables;
  return *t;
}

}  // namespace

int foldDoubleByte(int code) {
  int lead = code >> 8;
  if (lead != 0x81 && lead != 0x82) return code;
  unsigned char a = tables().toAscii[lead - 0x81][code & 0xFF];
  return a ? a : code;
}

int widenKana(int byte, int next, bool& usedNext) {
  const FoldTables& t = tables();
  usedNext = false;
  if (byte < 0 || byte > 0xFF) return byte;
  // The combined form is tried first. A byte that has none for this mark falls through to its
  // plain form, with usedNext false, and the mark remains for the caller.
  if (next == 0xDE && t.voiced[byte]) {
    usedNext = true;
    return t.voiced[byte];
  }
  if (next == 0xDF && t.semiVoiced[byte]) {
    usedNext = true;
    return t.semiVoiced[byte];
  }
  return t.kana[byte] ? t.kana[byte] : byte;
}

}  // namespace kcc
